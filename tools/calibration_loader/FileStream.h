#pragma once

#include <cstdio>

#include "tools/calibration_loader/InputStream.h"

namespace loader {

// An open file, closed with the stream.
class file_stream : public input_stream {
 public:
  explicit file_stream(std::FILE* file) : file_(file) {}
  ~file_stream() override;
  file_stream(const file_stream&) = delete;
  file_stream& operator=(const file_stream&) = delete;
  std::size_t read(void* buffer, std::size_t n) override;
  // Known for regular files.
  std::optional<std::uint64_t> remaining() const override;

 private:
  std::FILE* file_;
};

}  // namespace loader
