/*
 * Turns UTF-8 text into the pieces a terminal is given, each with its width in cells.
 * displayCharacters does the work: it takes the text one grapheme cluster at a time and keeps a
 * cluster whole unless a byte or code point in it must be escaped, when addSplit takes it apart.
 * displayWidth and escapedText both run over that list, so the width and the text they give agree.
 */
#include "platform/core/DisplayText.h"

#include <unicode/uchar.h>

#include <cstdio>

#include "platform/core/Text.h"
#include "platform/core/Utf8.h"

namespace core {

namespace {

constexpr char32_t kEmojiPresentation = 0xFE0F;

// `first` says that the code point has nothing before it to shape. A zero width joiner (U+200D) is
// escaped there but kept further in, while U+200B is escaped in both places, as its break class is
// neither Extend nor ZWJ.
bool mustEscape(char32_t cp, bool first) {
  auto c = static_cast<UChar32>(cp);
  std::int8_t type = u_charType(c);
  if (type == U_CONTROL_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR)
    return true;
  if (u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL)) return true;
  if (!u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) return false;
  if (first) return true;
  auto gcb =
      static_cast<UGraphemeClusterBreak>(u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK));
  return gcb != U_GCB_EXTEND && gcb != U_GCB_ZWJ;
}

std::string escape(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, cp < 0x100 ? "\\x%02x" : "\\u%04x", static_cast<unsigned>(cp));
  return buf;
}

bool isWide(char32_t cp) {
  auto eaw = static_cast<UEastAsianWidth>(
      u_getIntPropertyValue(static_cast<UChar32>(cp), UCHAR_EAST_ASIAN_WIDTH));
  return eaw == U_EA_WIDE || eaw == U_EA_FULLWIDTH;
}

bool isBaselessMark(char32_t cp) {
  std::int8_t type = u_charType(static_cast<UChar32>(cp));
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK;
}

// Needs a character whose bytes all decode: a decoded length of 0 would keep the loop at the same
// place for ever.
std::size_t characterWidth(char32_t first, std::string_view character) {
  auto c = static_cast<UChar32>(first);
  if (isWide(first)) return 2;
  if (u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION)) return 2;
  bool emoji = false;
  for (std::size_t i = 0; i < character.size() && !emoji;) {
    utf8::Decoded d = utf8::decode(character, i);
    emoji = d.codePoint == kEmojiPresentation;
    i += d.length;
  }
  // The selector widens only emoji: U+2764 followed by it takes 2 cells, a Latin letter followed
  // by it 1.
  return emoji && u_hasBinaryProperty(c, UCHAR_EMOJI) ? 2 : 1;
}

// A character with an escaped code point in it is shown code point by
// code point, so that what is kept keeps its place around the escape.
void addSplit(std::string_view character, std::vector<DisplayCharacter>& out) {
  for (std::size_t i = 0; i < character.size();) {
    utf8::Decoded d = utf8::decode(character, i);
    if (d.length == 0) {
      // Nothing decodes here, so the byte itself is shown and passed over alone: 0xFF becomes
      // \xff, 4 cells.
      std::string e = escape(static_cast<unsigned char>(character[i]));
      std::size_t w = e.size();
      out.push_back({std::move(e), w, true});
      ++i;
      continue;
    }
    // Passed as first because each code point stands alone now, so a joiner in a split character
    // is escaped as well.
    if (mustEscape(d.codePoint, true)) {
      std::string e = escape(d.codePoint);
      std::size_t w = e.size();
      out.push_back({std::move(e), w, true});
    } else {
      std::string_view one = character.substr(i, d.length);
      std::string shown = isBaselessMark(d.codePoint) ? " " + std::string(one) : std::string(one);
      out.push_back({std::move(shown), characterWidth(d.codePoint, one), false});
    }
    i += d.length;
  }
}

}  // namespace

std::vector<DisplayCharacter> displayCharacters(std::string_view text) {
  std::vector<DisplayCharacter> out;
  for (std::string_view character : characters(text)) {
    utf8::Decoded first = utf8::decode(character, 0);
    bool split = first.length == 0;
    for (std::size_t i = 0; i < character.size() && !split;) {
      utf8::Decoded d = utf8::decode(character, i);
      split = d.length == 0 || mustEscape(d.codePoint, i == 0);
      i += d.length == 0 ? 1 : d.length;
    }
    if (split) {
      addSplit(character, out);
      continue;
    }
    std::string shown(character);
    if (isBaselessMark(first.codePoint)) shown.insert(0, " ");
    out.push_back({std::move(shown), characterWidth(first.codePoint, character), false});
  }
  return out;
}

std::size_t displayWidth(std::string_view text) {
  std::size_t width = 0;
  for (const DisplayCharacter& c : displayCharacters(text)) width += c.width;
  return width;
}

std::string escapedText(std::string_view text) {
  std::string out;
  for (const DisplayCharacter& c : displayCharacters(text)) out += c.text;
  return out;
}

}  // namespace core
