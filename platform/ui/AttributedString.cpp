/*
 * Keeps attributes as a growing list of runs over byte ranges and answers queries by scanning it.
 * Runs may overlap and are not merged.
 */
#include "platform/ui/AttributedString.h"

#include <algorithm>

namespace ui {

std::optional<TextRange> AttributedString::clip(TextRange range) const {
  // Covers the empty text too, and keeps the subtraction below from wrapping. In a 10-byte text
  // {7, 5} becomes {7, 3} and {10, 1} is dropped.
  if (range.location >= string_.size()) return std::nullopt;
  range.length = std::min(range.length, string_.size() - range.location);
  if (range.length == 0) return std::nullopt;
  return range;
}

void AttributedString::addForegroundColor(Color color, TextRange range) {
  if (auto r = clip(range)) runs_.push_back({*r, std::move(color), std::nullopt});
}

void AttributedString::addFont(Font font, TextRange range) {
  if (auto r = clip(range)) runs_.push_back({*r, std::nullopt, font});
}

std::optional<Color> AttributedString::foregroundColorAt(std::size_t index) const {
  std::optional<Color> found;
  // There is no early exit, because a later run replaces an earlier match. Runs that carry just a
  // font are passed over.
  for (const auto& run : runs_) {
    if (run.foregroundColor && index >= run.range.location &&
        index < run.range.location + run.range.length) {
      found = run.foregroundColor;
    }
  }
  return found;
}

}  // namespace ui
