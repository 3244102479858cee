#pragma once
// How a terminal shows a UTF-8 text: character by character (grapheme
// clusters, Text.h), each in one or two cells, by Unicode's tables as ICU
// holds them.
//
// - Two cells: a character whose first code point is East Asian wide or
//   fullwidth, or has emoji presentation (flags, "🚀", "☕", "⌚"), or is an
//   emoji made to show as one by U+FE0F ("❤️").
//   Every other character takes one cell.
// - Escaped, so that nothing invisible or steering reaches the terminal:
//   controls (C0, DEL, C1) and bytes that are not UTF-8 as "\x1b" and
//   "\xff"; line and paragraph separators, bidirectional format
//   characters and default-ignorable code points ("\u200b", "\ufeff",
//   "\u00ad" as "\xad", "\u200f", "\u061c") as "\u200b". The joiners,
//   variation selectors and tags inside an emoji or after a letter are kept:
//   they shape the character they belong to. An escape takes one cell per
//   character of it.
// - A mark with nothing before it to sit on is shown on a blank.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct DisplayCharacter {
  std::string text;   // what goes to the terminal
  std::size_t width;  // cells it takes
  bool escaped;       // an escape: one ASCII character per cell
};

std::vector<DisplayCharacter> displayCharacters(std::string_view text);
std::size_t displayWidth(std::string_view text);
// The text as the terminal is given it: its characters joined, escapes in
// place, so that a newline or a control sequence never reaches the terminal.
std::string escapedText(std::string_view text);

}  // namespace core
