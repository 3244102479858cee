#pragma once
// Points, sizes, rectangles, edge insets and affine transforms in points, as
// the toolkit measures everything. Rectangles keep a top-left origin (y grows
// downwards), like the screen.

#include <algorithm>
#include <cmath>

namespace ui {

using CGFloat = double;

struct Point {
  CGFloat x = 0;
  CGFloat y = 0;

  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  CGFloat width = 0;
  CGFloat height = 0;

  friend bool operator==(const Size&, const Size&) = default;
};

struct EdgeInsets {
  CGFloat top = 0;
  CGFloat left = 0;
  CGFloat bottom = 0;
  CGFloat right = 0;

  friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

struct Rect {
  Point origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(Point o, Size s) : origin(o), size(s) {}
  constexpr Rect(CGFloat x, CGFloat y, CGFloat width, CGFloat height)
      : origin{x, y}, size{width, height} {}

  static constexpr Rect zero() { return {}; }

  CGFloat minX() const { return std::min(origin.x, origin.x + size.width); }
  CGFloat maxX() const { return std::max(origin.x, origin.x + size.width); }
  CGFloat midX() const { return origin.x + size.width / 2; }
  CGFloat minY() const { return std::min(origin.y, origin.y + size.height); }
  CGFloat maxY() const { return std::max(origin.y, origin.y + size.height); }
  CGFloat midY() const { return origin.y + size.height / 2; }
  CGFloat width() const { return std::abs(size.width); }
  CGFloat height() const { return std::abs(size.height); }
  bool isEmpty() const { return size.width == 0 || size.height == 0; }

  // Closed intersection: an empty rectangle that lies on or inside the other
  // one still counts, so that zero-sized items are laid out like any other.
  bool intersects(const Rect& o) const {
    if (isEmpty() || o.isEmpty()) {
      return minX() <= o.maxX() && o.minX() <= maxX() && minY() <= o.maxY() && o.minY() <= maxY();
    }
    return minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() && o.minY() < maxY();
  }
  bool contains(Point p) const {
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
  }
  Rect offsetBy(CGFloat dx, CGFloat dy) const {
    return {origin.x + dx, origin.y + dy, size.width, size.height};
  }
  Rect inset(const EdgeInsets& i) const {
    return {origin.x + i.left, origin.y + i.top, size.width - i.left - i.right,
            size.height - i.top - i.bottom};
  }

  friend bool operator==(const Rect&, const Rect&) = default;
};

// An affine transform [a b 0; c d 0; tx ty 1].
struct Transform {
  CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr Transform identity() { return {}; }
  static constexpr Transform makeScale(CGFloat sx, CGFloat sy) { return {sx, 0, 0, sy, 0, 0}; }
  static constexpr Transform makeTranslation(CGFloat x, CGFloat y) { return {1, 0, 0, 1, x, y}; }
  bool isIdentity() const { return *this == identity(); }

  friend bool operator==(const Transform&, const Transform&) = default;
};

}  // namespace ui
