/*
 * Reads the text line by line into sections and entries, and gives up at the first damaged line,
 * returning its number and the reason without a partial file. Each entry takes the section name in
 * force when it is read.
 */
#include "platform/display/KeyValueFile.h"

#include "platform/device/DeviceSettings.h"

namespace display {

namespace {

std::string_view trim(std::string_view s) {
  return device::trimBlanks(s);
}

KeyValueParse failure(std::size_t line, const std::string& reason) {
  return {std::nullopt, "line " + std::to_string(line) + ": " + reason};
}

}  // namespace

KeyValueParse parseKeyValueFile(std::string_view text) {
  KeyValueFile file;
  std::string section;
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    auto end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    // A last line without a newline uses up the rest, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) return failure(number, "damaged section line");
      section = std::string(trim(line.substr(1, line.size() - 2)));
      // Kept even if no entry follows; sections and sectionLines share their index.
      file.sections.push_back(section);
      file.sectionLines.push_back(number);
      continue;
    }
    // Only the first sign splits, so "a = b=c" gives key "a" and value "b=c".
    auto equals = line.find('=');
    if (equals == std::string_view::npos) return failure(number, "no \"=\" in line");
    auto key = trim(line.substr(0, equals));
    if (key.empty()) return failure(number, "empty key");
    // Repeated keys all stay, in file order, and a value may be empty.
    file.entries.push_back(
        {number, section, std::string(key), std::string(trim(line.substr(equals + 1)))});
  }
  return {std::move(file), {}};
}

}  // namespace display
