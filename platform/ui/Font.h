#pragma once
// System fonts by size and weight.

#include "platform/ui/Geometry.h"

namespace ui {

enum class FontWeight { UltraLight, Thin, Light, Regular, Medium, Semibold, Bold, Heavy, Black };

struct Font {
  CGFloat pointSize = 17;
  FontWeight weight = FontWeight::Regular;

  static Font systemFont(CGFloat size, FontWeight weight = FontWeight::Regular) {
    return {size, weight};
  }
  static Font boldSystemFont(CGFloat size) { return {size, FontWeight::Bold}; }
  // The size labels and buttons start with.
  static constexpr CGFloat kDefaultSize = 17;

  friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace ui
