#pragma once
// Text with attribute runs (foreground colour, font) over byte ranges.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

namespace ui {

// A byte range of a UTF-8 text.
struct TextRange {
  std::size_t location = 0;
  std::size_t length = 0;

  friend bool operator==(const TextRange&, const TextRange&) = default;
};

class AttributedString {
 public:
  struct Run {
    TextRange range;
    std::optional<Color> foregroundColor;
    std::optional<Font> font;

    friend bool operator==(const Run&, const Run&) = default;
  };

  AttributedString() = default;
  explicit AttributedString(std::string string) : string_(std::move(string)) {}

  const std::string& string() const { return string_; }
  const std::vector<Run>& runs() const { return runs_; }

  // Ranges that reach past the end are cut at the end; empty ones are
  // dropped.
  void addForegroundColor(Color color, TextRange range);
  void addFont(Font font, TextRange range);
  // The foreground colour that covers the byte at `index`, if any (the last
  // run added wins).
  std::optional<Color> foregroundColorAt(std::size_t index) const;

  friend bool operator==(const AttributedString&, const AttributedString&) = default;

 private:
  std::optional<TextRange> clip(TextRange range) const;

  std::string string_;
  std::vector<Run> runs_;
};

}  // namespace ui
