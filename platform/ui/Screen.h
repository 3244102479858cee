#pragma once
// The main screen: its bounds in points and the insets its edges take from
// the safe area. The terminal presentation (or a test) may set them.

#include "platform/ui/Geometry.h"

namespace ui {

class Screen {
 public:
  static Screen& mainScreen();

  Rect bounds() const { return bounds_; }
  void setBounds(Rect bounds) { bounds_ = bounds; }
  const EdgeInsets& safeAreaInsets() const { return safeAreaInsets_; }
  void setSafeAreaInsets(const EdgeInsets& insets) { safeAreaInsets_ = insets; }
  CGFloat scale() const { return 3; }

  static constexpr Rect kDefaultBounds{0, 0, 390, 844};
  void resetForTesting();

 private:
  Rect bounds_ = kDefaultBounds;
  EdgeInsets safeAreaInsets_;
};

inline Screen& Screen::mainScreen() {
  static Screen screen;
  return screen;
}

inline void Screen::resetForTesting() {
  bounds_ = kDefaultBounds;
  safeAreaInsets_ = {};
}

}  // namespace ui
