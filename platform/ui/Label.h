#pragma once
// A text label. The text is optional: a label with no text and one whose
// text is "" are different states (the app's cells rely on it).

#include <optional>
#include <string>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace ui {

enum class TextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };

class Label : public View {
 public:
  explicit Label(Rect frame = {});

  const std::optional<std::string>& text() const { return text_; }
  // Setting a text drops an attributed text.
  void setText(std::optional<std::string> text);
  const std::optional<AttributedString>& attributedText() const { return attributedText_; }
  void setAttributedText(std::optional<AttributedString> text);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  // Nothing: the platform's default text colour.
  const std::optional<Color>& textColor() const { return textColor_; }
  void setTextColor(std::optional<Color> color);
  TextAlignment textAlignment() const { return textAlignment_; }
  void setTextAlignment(TextAlignment alignment);
  long numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(long lines);

  // Width from the number of characters and the font size; one line high
  // per text line.
  Size intrinsicContentSize() const override;

 private:
  std::optional<std::string> text_;
  std::optional<AttributedString> attributedText_;
  Font font_ = Font::systemFont(Font::kDefaultSize);
  std::optional<Color> textColor_;
  TextAlignment textAlignment_ = TextAlignment::Natural;
  long numberOfLines_ = 1;
};

// The width of a text in points at a font size, as the stand-in measures
// it: every character is 0.55 of the size wide.
CGFloat measuredTextWidth(const std::string& text, CGFloat fontSize);

}  // namespace ui
