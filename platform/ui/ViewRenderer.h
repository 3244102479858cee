#pragma once
// Renders a view tree as text: every visible label's text at its frame,
// scaled from points to character cells (buttons show their title labels,
// image views their system symbol, running spinners a "*", refreshing
// refresh controls their title). Hidden and fully transparent views are
// skipped with their subviews, and views that clip to their bounds clip
// their subviews. Later views draw over earlier ones.
//
// Screens with a rendering of their own subclass it and override drawView
// for the views they draw differently.

#include <string>

#include "platform/ui/Canvas.h"
#include "platform/ui/Geometry.h"

namespace ui {

class View;

struct RenderScale {
  CGFloat pointsPerColumn = 6;
  CGFloat pointsPerRow = 16;

  // The scale that fits the size into the canvas.
  static RenderScale fitting(Size points, std::size_t columns, std::size_t rows);
};

class ViewRenderer {
 public:
  explicit ViewRenderer(RenderScale scale) : scale_(scale) {}
  virtual ~ViewRenderer() = default;

  void render(const View& root, Canvas& canvas);
  // With the scale that fits the root's bounds into the canvas.
  static void renderFitting(const View& root, Canvas& canvas);

  const RenderScale& scale() const { return scale_; }
  // The cells that cover a rectangle of the root's coordinates.
  Canvas::CellRect cells(const Rect& rootRect) const;

 protected:
  // Draws one view (not its subviews) whose frame in the root's
  // coordinates is `frame`. Answers false to skip its subviews.
  virtual bool drawView(const View& view, const Rect& frame, Canvas& canvas);
  // The glyph of a system symbol.
  virtual std::string symbolGlyph(const std::string& name) const;

 private:
  void renderTree(const View& view, const View& root, Canvas& canvas);

  RenderScale scale_;
};

}  // namespace ui
