#pragma once
// A row (table views) or item (collection views) within a section.

#include <compare>
#include <cstddef>

namespace ui {

struct IndexPath {
  std::size_t section = 0;
  std::size_t row = 0;

  static constexpr IndexPath forRow(std::size_t row, std::size_t section) { return {section, row}; }
  static constexpr IndexPath forItem(std::size_t item, std::size_t section) {
    return {section, item};
  }
  std::size_t item() const { return row; }

  friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

}  // namespace ui
