// Character breaks and widths checked on lines of Unicode's own data files
// (the unicode-data package): a few test lines of each grapheme break rule,
// and a sample of the width and emoji property tables.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/DisplayText.h"
#include "platform/core/Text.h"
#include "platform/core/Utf8.h"

namespace core {
namespace {

constexpr const char* kUnicodeData = "/usr/share/unicode";
constexpr std::size_t kLinesPerRule = 3;

std::string utf8Of(char32_t cp) {
  std::string out;
  utf8::append(out, cp);
  return out;
}

std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct BreakCase {
  std::string text;
  std::vector<std::string> characters;
  std::string line;
};

// "÷ 0020 × 0308 ÷ 0020 ÷  # ÷ [0.2] SPACE ... × [9.0] ..." as the text, its
// characters and the rules it exercises.
BreakCase parseBreakLine(const std::string& line, std::set<std::string>& rules) {
  BreakCase out;
  out.line = line;
  std::istringstream fields(line.substr(0, line.find('#')));
  std::string current;
  for (std::string token; fields >> token;) {
    if (token == "\xC3\xB7") {  // ÷
      if (!current.empty()) out.characters.push_back(current);
      current.clear();
    } else if (token != "\xC3\x97") {  // ×
      std::string cp = utf8Of(static_cast<char32_t>(std::stoul(token, nullptr, 16)));
      current += cp;
      out.text += cp;
    }
  }
  std::string comment = line.substr(line.find('#') + 1);
  for (std::size_t at = comment.find('['); at != std::string::npos;
       at = comment.find('[', at + 1)) {
    std::string rule = comment.substr(at + 1, comment.find(']', at) - at - 1);
    if (rule != "0.2" && rule != "0.3") rules.insert(rule);
  }
  return out;
}

TEST(UnicodeTablesTest, GraphemeBreaksOfUnicodesTestLinesForEachRule) {
  std::vector<std::string> lines =
      readLines(std::string(kUnicodeData) + "/auxiliary/GraphemeBreakTest.txt");
  ASSERT_FALSE(lines.empty()) << "Unicode's GraphemeBreakTest.txt is missing (unicode-data)";
  std::map<std::string, std::size_t> perRule;
  std::size_t checked = 0;
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == '#') continue;
    std::set<std::string> rules;
    BreakCase c = parseBreakLine(line, rules);
    bool wanted = false;
    for (const auto& rule : rules) wanted = wanted || perRule[rule] < kLinesPerRule;
    if (!wanted) continue;
    for (const auto& rule : rules) ++perRule[rule];
    std::vector<std::string> got;
    for (std::string_view g : characters(c.text)) got.emplace_back(g);
    EXPECT_EQ(got, c.characters) << c.line;
    EXPECT_EQ(characterCount(c.text), c.characters.size()) << c.line;
    ++checked;
  }
  // Every rule of the file had its lines (GB3 to GB13 and the default).
  EXPECT_GE(perRule.size(), 13u);
  EXPECT_GT(checked, 20u);
}

// The first code point of a data line ("1F680..1F6C5 ; ..." or "231A;W").
char32_t firstCodePoint(const std::string& line) {
  return static_cast<char32_t>(std::stoul(line.substr(0, line.find_first_of(".; ")), nullptr, 16));
}

TEST(UnicodeTablesTest, WidthsFollowEastAsianWidthAndEmojiPresentation) {
  struct Sample {
    std::string file;
    std::string marker;  // what the line holds after the code points
    std::size_t width;
  } samples[] = {
      {"/EastAsianWidth.txt", ";W ", 2},
      {"/EastAsianWidth.txt", ";F ", 2},
      {"/EastAsianWidth.txt", ";Na ", 1},
      {"/emoji/emoji-data.txt", "; Emoji_Presentation ", 2},
  };
  for (const auto& sample : samples) {
    std::vector<std::string> lines = readLines(kUnicodeData + sample.file);
    ASSERT_FALSE(lines.empty()) << sample.file << " is missing (unicode-data)";
    std::size_t seen = 0, checked = 0;
    for (const std::string& line : lines) {
      if (line.empty() || line[0] == '#' || line.find(sample.marker) == std::string::npos) continue;
      // Unassigned and mark code points are no characters of their own.
      if (line.find("# Cn") != std::string::npos || line.find("# Mn") != std::string::npos ||
          line.find("# Cc") != std::string::npos)
        continue;
      if (seen++ % 7 != 0) continue;  // a sample: every seventh line
      std::string text = utf8Of(firstCodePoint(line));
      EXPECT_EQ(displayWidth(text), sample.width) << sample.file << ": " << line;
      ++checked;
    }
    EXPECT_GT(checked, 3u) << sample.file;
  }
}

TEST(UnicodeTablesTest, TerminalTextOfEachWidthClassAndInvisibleCharacter) {
  struct Case {
    const char* text;
    const char* shown;
    std::size_t width;
  } cases[] = {
      {"abc", "abc", 3},
      {"\U0001F680", "\U0001F680", 2},                      // rocket
      {"\u2615", "\u2615", 2},                              // hot beverage
      {"\u231A", "\u231A", 2},                              // watch
      {"\U0001F1E9\U0001F1EA", "\U0001F1E9\U0001F1EA", 2},  // a flag
      {"\u2764\uFE0F", "\u2764\uFE0F", 2},                  // emoji by FE0F
      {"\u2764", "\u2764", 1},                              // text style
      {"\u231A\uFE0E", "\u231A\uFE0E", 2},                  // wide whatever FE0E
      {"\U0001F468\u200D\U0001F469\u200D\U0001F467", "\U0001F468\u200D\U0001F469\u200D\U0001F467",
       2},                                       // ZWJ kept
      {"\u4E2D\u6587", "\u4E2D\u6587", 4},       // wide
      {"\uFF21", "\uFF21", 2},                   // fullwidth A
      {"e\u0301", "e\u0301", 1},                 // mark on a base
      {"\u0301x", " \u0301x", 2},                // mark alone: on a blank
      {"a\u200Bb", "a\\u200bb", 8},              // zero width space
      {"\uFEFFx", "\\ufeffx", 7},                // byte order mark
      {"co\u00ADop", "co\\xadop", 8},            // soft hyphen
      {"\u200Fx", "\\u200fx", 7},                // right-to-left mark
      {"\u061Cx", "\\u061cx", 7},                // Arabic letter mark
      {"\u202Eevil", "\\u202eevil", 10},         // bidi override
      {"\u2066x\u2069", "\\u2066x\\u2069", 13},  // bidi isolates
      {"\x1b[2J", "\\x1b[2J", 7},                // ESC
      {"a\xFF", "a\\xff", 5},                    // not UTF-8
      {"\u2028", "\\u2028", 6},                  // line separator
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& d : displayCharacters(c.text)) shown += d.text;
    EXPECT_EQ(shown, c.shown) << c.text;
    EXPECT_EQ(displayWidth(c.text), c.width) << c.text;
  }
}

}  // namespace
}  // namespace core
