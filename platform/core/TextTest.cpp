#include "platform/core/Text.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(TextTest, CountsUserPerceivedCharacters) {
  struct {
    const char* text;
    std::size_t count;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"e\u0301", 1},                                     // e + combining acute
      {"a\u0308\u0323b", 2},                              // two marks on one base
      {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 1},  // family
      {"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA", 2},    // two flags
      {"\U0001F1EB\U0001F1F7\U0001F1E9", 2},              // a flag and a lone indicator
      {"\u2764\uFE0F", 1},                                // heart + variation selector
      {"\U0001F44D\U0001F3FD", 1},                        // thumbs up + skin tone
      {"a\u200D\U0001F469", 2},                           // ZWJ joins pictographs only
      {"\r\n", 1},
      {"\n\r", 2},
      {"\u1112\u1161\u11AB", 1},  // Hangul jamo L V T
      {"\uD55C\uAD6D", 2},        // two precomposed syllables
      {"\u0915\u093F", 1},        // Devanagari consonant + spacing vowel sign
      {"a\xFF"
       "b",
       3},
      {"\xE2\x82", 2},      // cut-off sequence: each byte alone
      {"\xC0\xAF", 2},      // overlong form
      {"\xED\xA0\x80", 3},  // surrogate
      {"\xFF\u0301", 2},    // a mark does not join a bad byte
  };
  for (const auto& c : cases) EXPECT_EQ(characterCount(c.text), c.count) << c.text;
}

TEST(TextTest, CharacterAtOffset) {
  const std::string text = "a\U0001F44D\U0001F3FDe\u0301";
  EXPECT_EQ(characterAt(text, 0), "a");
  EXPECT_EQ(characterAt(text, 1), "\U0001F44D\U0001F3FD");
  EXPECT_EQ(characterAt(text, 2), "e\u0301");
  EXPECT_EQ(characterAt(text, 3), std::nullopt);
  EXPECT_EQ(characterAt(text, -1), std::nullopt);
  EXPECT_EQ(characterAt("12.34", 2), ".");
  EXPECT_EQ(characters("x\r\ny"), (std::vector<std::string_view>{"x", "\r\n", "y"}));
}

}  // namespace
}  // namespace core
