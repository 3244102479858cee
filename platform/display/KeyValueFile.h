#pragma once
// The plain text form of the device folder's files: `key = value` lines,
// optionally grouped under `[section]` lines. Blanks around keys and values
// are dropped; `#` begins a comment line; blank lines are allowed.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace display {

struct KeyValueLine {
  std::size_t line = 0;  // from 1
  std::string section;   // the last `[section]` above it, or empty
  std::string key;
  std::string value;
};

struct KeyValueFile {
  std::vector<KeyValueLine> entries;
  std::vector<std::string> sections;  // in file order
  std::vector<std::size_t> sectionLines;
};

struct KeyValueParse {
  std::optional<KeyValueFile> file;
  std::string error;  // "line N: reason" when there is no file
};
KeyValueParse parseKeyValueFile(std::string_view text);

}  // namespace display
