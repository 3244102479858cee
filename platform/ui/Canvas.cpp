#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/DisplayText.h"

namespace ui {

Canvas::Canvas(std::size_t width, std::size_t height)
    : width_(width),
      height_(height),
      cells_(height, std::vector<std::string>(width, " ")),
      colors_(height, std::vector<int>(width, -1)) {}

void Canvas::setColor(std::optional<Color> color) {
  if (!color) {
    pen_ = -1;
    return;
  }
  auto known = std::find(palette_.begin(), palette_.end(), *color);
  // insert() returns a valid iterator even when the vector moves its storage. The indices held in
  // colors_ stay valid because the palette is only appended to until clear() empties both.
  if (known == palette_.end()) known = palette_.insert(palette_.end(), *color);
  pen_ = static_cast<int>(known - palette_.begin());
}

std::optional<Color> Canvas::colorAt(std::size_t x, std::size_t y) const {
  if (y >= height_ || x >= width_ || colors_[y][x] < 0) return std::nullopt;
  return palette_[static_cast<std::size_t>(colors_[y][x])];
}

std::string Canvas::displayText(std::string_view text) {
  return core::escapedText(text);
}

std::size_t Canvas::displayWidth(std::string_view text) {
  return core::displayWidth(text);
}

void Canvas::put(long x, long y, const core::DisplayCharacter& unit) {
  auto& row = cells_[static_cast<std::size_t>(y)];
  auto& colors = colors_[static_cast<std::size_t>(y)];
  for (long k = x; k < x + static_cast<long>(unit.width) && k < static_cast<long>(width_); ++k)
    colors[static_cast<std::size_t>(k)] = pen_;
  auto at = [&](long c) -> std::string& { return row[static_cast<std::size_t>(c)]; };
  long width = static_cast<long>(unit.width);
  long last = x + width - 1;
  // Never leave half of a wide character behind.
  if (at(x).empty() && x > 0) at(x - 1) = " ";
  // An empty cell after the last one is the right half of a wide character that is about to lose
  // its left half. With a wide character in columns 2 and 3, a narrow one written at 2 blanks 3,
  // and one written at 3 blanks 2. Both checks must come before the writes below, which change the
  // cells they look at.
  if (last + 1 < static_cast<long>(width_) && at(last + 1).empty()) at(last + 1) = " ";
  // An escape such as \x1b is ordinary text, one byte in each of its cells.
  if (unit.escaped) {
    for (long k = 0; k < width; ++k)
      at(x + k) = std::string(1, unit.text[static_cast<std::size_t>(k)]);
    return;
  }
  at(x) = unit.text;
  if (unit.width == 2) at(x + 1).clear();
}

std::size_t Canvas::drawText(long x, long y, std::string_view text,
                             std::optional<std::size_t> maxWidth) {
  long left = 0, top = 0, right = static_cast<long>(width_), bottom = static_cast<long>(height_);
  // Starts from the canvas and only shrinks, so no clip can lead put() outside the grid. Clips
  // that do not overlap leave no room to draw.
  for (const auto& c : clips_) {
    left = std::max(left, c.x);
    top = std::max(top, c.y);
    right = std::min(right, c.x + c.width);
    bottom = std::min(bottom, c.y + c.height);
  }
  if (y < top || y >= bottom) return 0;
  std::size_t consumed = 0, drawn = 0;
  long col = x;
  for (const auto& unit : core::displayCharacters(text)) {
    std::size_t w = unit.width;
    auto cells = static_cast<long>(w);
    if (maxWidth && consumed + w > *maxWidth) break;
    // A wide character that would cross the right edge is left out whole and ends the text.
    if (col + cells > right) break;
    // A character that starts left of the area is skipped but still counts against maxWidth.
    // "abcde" at x = -2 with maxWidth 4 and no clips puts c and d in columns 0 and 1 and returns
    // 2.
    if (col >= left) {
      put(col, y, unit);
      drawn += w;
    }
    consumed += w;
    col += cells;
  }
  return drawn;
}

void Canvas::clear() {
  for (auto& row : cells_) std::fill(row.begin(), row.end(), " ");
  for (auto& row : colors_) std::fill(row.begin(), row.end(), -1);
  palette_.clear();
  // The pen is an index into the palette just emptied, so it has to be reset with it. The clips
  // stay in force.
  pen_ = -1;
}

void Canvas::pushClip(const CellRect& rect) {
  clips_.push_back(rect);
}

void Canvas::popClip() {
  if (!clips_.empty()) clips_.pop_back();
}

std::string Canvas::line(std::size_t y) const {
  std::string out;
  if (y >= height_) return out;
  for (const auto& cell : cells_[y]) out += cell;
  return out;
}

std::vector<std::string> Canvas::lines() const {
  std::vector<std::string> out;
  for (std::size_t y = 0; y < height_; ++y) out.push_back(line(y));
  return out;
}

std::string Canvas::toString() const {
  std::string out;
  for (std::size_t y = 0; y < height_; ++y) {
    std::string l = line(y);
    // For a blank row find_last_not_of() gives npos, and npos + 1 is 0, so the whole row is
    // erased.
    l.erase(l.find_last_not_of(' ') + 1);
    if (y > 0) out += '\n';
    out += l;
  }
  return out;
}

}  // namespace ui
