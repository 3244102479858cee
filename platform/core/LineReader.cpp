/*
 * Each call cuts one line off the front of the unread rest.
 */
#include "platform/core/LineReader.h"

namespace core {

std::optional<std::string_view> LineReader::next() {
  if (rest_.empty()) return std::nullopt;
  ++lineNumber_;
  std::size_t end = rest_.find_first_of("\r\n");
  std::string_view line = rest_.substr(0, end);
  if (end == std::string_view::npos) {
    rest_ = {};
    return line;
  }
  // compare stops at the text's end, so a final lone CR counts 1.
  std::size_t endLength = rest_.compare(end, 2, "\r\n") == 0 ? 2 : 1;
  rest_.remove_prefix(end + endLength);
  return line;
}

}  // namespace core
