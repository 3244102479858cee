#pragma once
// User-perceived characters (extended grapheme clusters) of UTF-8 texts.
//
// The clusters are ICU's character break iterator's, so they follow the
// Unicode version of the installed ICU: CR LF stays together, controls stand
// alone, Hangul syllable sequences, marks, variation selectors, emoji
// modifiers, prepended marks, zero-width-joiner emoji sequences and
// regional-indicator pairs (flags) each make one character. A byte that does
// not begin a valid UTF-8 sequence is one character of its own and never
// joins its neighbours.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The byte offset where the character that starts at byte `from` ends
// (`from` itself when it is at or past the end).
std::size_t characterEnd(std::string_view text, std::size_t from);

// The characters of the text, in order.
std::vector<std::string_view> characters(std::string_view text);

std::size_t characterCount(std::string_view text);

// The character at `offset` (counted in characters from the start), or
// nothing when the offset lies outside the text.
std::optional<std::string> characterAt(std::string_view text, std::int64_t offset);

}  // namespace core
