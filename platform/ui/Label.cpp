/*
 * Stores the text and its style and estimates the label's size from character and line counts.
 * Setters that affect the size invalidate the intrinsic size and ask for a redraw, while colour
 * and alignment ask for a redraw only. text_ holds the plain string in both modes, so measuring
 * needs no attributed text.
 */
#include "platform/ui/Label.h"

#include <algorithm>

#include "platform/core/Text.h"

namespace ui {

CGFloat measuredTextWidth(const std::string& text, CGFloat fontSize) {
  std::size_t longest = 0;
  std::size_t start = 0;
  // The <= gives an empty text or an empty last line a turn with length 0. For "ab\ncde" the
  // longest line is 3, so at size 17 the width is 3 * 17 * 0.55 = 28.05.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    longest =
        std::max(longest, core::characterCount(std::string_view(text).substr(start, end - start)));
    start = end + 1;
  }
  return static_cast<CGFloat>(longest) * fontSize * 0.55;
}

Label::Label(Rect frame) : View(frame) {}

void Label::setText(std::optional<std::string> text) {
  attributedText_.reset();
  if (text == text_) return;
  text_ = std::move(text);
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
  if (text) {
    text_ = text->string();
  } else {
    text_.reset();
  }
  attributedText_ = std::move(text);
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void Label::setFont(const Font& font) {
  if (font == font_) return;
  font_ = font;
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void Label::setTextColor(std::optional<Color> color) {
  textColor_ = std::move(color);
  setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
  textAlignment_ = alignment;
  setNeedsDisplay();
}

void Label::setNumberOfLines(long lines) {
  numberOfLines_ = lines;
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

Size Label::intrinsicContentSize() const {
  if (!text_ || text_->empty()) return {0, 0};
  std::size_t lines = 1;
  if (numberOfLines_ != 1)
    lines += static_cast<std::size_t>(std::count(text_->begin(), text_->end(), '\n'));
  // Zero or less means no limit. Five lines with a limit of 3 at size 17 are 3 * 17 * 1.2 = 61.2
  // high.
  if (numberOfLines_ > 0) lines = std::min(lines, static_cast<std::size_t>(numberOfLines_));
  return {measuredTextWidth(*text_, font_.pointSize),
          static_cast<CGFloat>(lines) * font_.pointSize * 1.2};
}

}  // namespace ui
