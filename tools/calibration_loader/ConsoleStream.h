#pragma once

#include <iosfwd>

#include "tools/calibration_loader/InputStream.h"

namespace loader {

// The tool's standard input; its length is not known.
class console_stream : public input_stream {
 public:
  explicit console_stream(std::istream& in) : in_(in) {}
  std::size_t read(void* buffer, std::size_t n) override;

 private:
  std::istream& in_;
};

}  // namespace loader
