#pragma once
// A text canvas: rows of character cells, the frame that the terminal
// presentation draws.
//
// drawText() never puts a control or an invisible character into the
// canvas: they are written as escapes ("\x1b", "\u200b"), and every
// character takes the cells a terminal gives it (core/DisplayText.h). Text
// is cut at the edges of the canvas and of the current clip rectangle.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DisplayText.h"
#include "platform/ui/Color.h"

namespace ui {

class Canvas {
 public:
  struct CellRect {
    long x = 0, y = 0;
    long width = 0, height = 0;
  };

  Canvas(std::size_t width, std::size_t height);

  std::size_t width() const { return width_; }
  std::size_t height() const { return height_; }

  // Draws from column x of row y; at most maxWidth cells when given.
  // Answers the number of cells written.
  std::size_t drawText(long x, long y, std::string_view text,
                       std::optional<std::size_t> maxWidth = std::nullopt);
  void clear();

  // Texts drawn from now on take this colour (nothing: the terminal's own).
  void setColor(std::optional<Color> color);
  // The colour of a cell, or nothing for the terminal's own.
  std::optional<Color> colorAt(std::size_t x, std::size_t y) const;
  // What cell (x, y) holds: one character, a blank, or nothing for the right
  // half of a wide character.
  const std::string& cellText(std::size_t x, std::size_t y) const { return cells_[y][x]; }

  // Drawing is limited to the intersection of the clip rectangles pushed.
  void pushClip(const CellRect& rect);
  void popClip();

  // Row y as exactly width() cells.
  std::string line(std::size_t y) const;
  std::vector<std::string> lines() const;
  // The rows, each without trailing blanks, joined by "\n".
  std::string toString() const;

  // The text as drawText() shows it, and how many cells it takes.
  static std::string displayText(std::string_view text);
  static std::size_t displayWidth(std::string_view text);

 private:
  void put(long x, long y, const core::DisplayCharacter& unit);

  std::size_t width_;
  std::size_t height_;
  // A cell holds one character; the right half of a wide one is empty.
  std::vector<std::vector<std::string>> cells_;
  // Per cell an index into palette_, or -1.
  std::vector<std::vector<int>> colors_;
  std::vector<Color> palette_;
  int pen_ = -1;
  std::vector<CellRect> clips_;
};

}  // namespace ui
