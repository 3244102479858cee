#pragma once

#include "tools/calibration_loader/InputStream.h"

namespace loader {

// A read-only stream over a byte range: a read copies what is left of the
// range, up to the bytes asked for; at the end it reads nothing.
class memory_stream : public input_stream {
 public:
  memory_stream(const std::uint8_t* begin, const std::uint8_t* end) : cursor_(begin), end_(end) {}
  std::size_t read(void* buffer, std::size_t n) override;
  std::optional<std::uint64_t> remaining() const override {
    return static_cast<std::uint64_t>(end_ - cursor_);
  }

 private:
  const std::uint8_t* cursor_;
  const std::uint8_t* end_;
};

}  // namespace loader
