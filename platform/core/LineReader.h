#pragma once
// Splits a text into lines at LF, CR LF or a lone CR, so that a file
// written on any system reads as the same lines.

#include <cstddef>
#include <optional>
#include <string_view>

namespace core {

class LineReader {
 public:
  explicit LineReader(std::string_view text) : rest_(text) {}

  // The next line without its end; nothing once the text is used up. A
  // text that ends in a line end has no empty line after it.
  std::optional<std::string_view> next();

  // The 1-based number of the line that next() answered last.
  std::size_t lineNumber() const { return lineNumber_; }

 private:
  std::string_view rest_;
  std::size_t lineNumber_ = 0;
};

}  // namespace core
