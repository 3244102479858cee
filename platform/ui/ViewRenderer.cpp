/*
 * Walks a view tree depth first and prints it into a canvas of character cells. Each view's
 * rectangle is converted to the root's visible coordinates, scaled to cells, and passed to
 * drawView, which chooses what to print by the view's type. Subviews follow, inside the parent's
 * clip if it has one.
 */
#include "platform/ui/ViewRenderer.h"

#include <cmath>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/View.h"

namespace ui {

RenderScale RenderScale::fitting(Size points, std::size_t columns, std::size_t rows) {
  // An empty size or canvas keeps the default scale, so cells() gets no zero divisor from here. A
  // width of 390 points over 65 columns gives 6 points per column.
  RenderScale s;
  if (columns > 0 && points.width > 0)
    s.pointsPerColumn = points.width / static_cast<CGFloat>(columns);
  if (rows > 0 && points.height > 0) s.pointsPerRow = points.height / static_cast<CGFloat>(rows);
  return s;
}

void ViewRenderer::renderFitting(const View& root, Canvas& canvas) {
  ViewRenderer(RenderScale::fitting(root.bounds().size, canvas.width(), canvas.height()))
      .render(root, canvas);
}

// Rounds outward, so a partly covered cell counts. At 6 points per column, x from 10 to 20 gives
// columns 1 up to 4, a width of 3.
Canvas::CellRect ViewRenderer::cells(const Rect& r) const {
  auto x0 = static_cast<long>(std::floor(r.minX() / scale_.pointsPerColumn));
  auto y0 = static_cast<long>(std::floor(r.minY() / scale_.pointsPerRow));
  auto x1 = static_cast<long>(std::ceil(r.maxX() / scale_.pointsPerColumn));
  auto y1 = static_cast<long>(std::ceil(r.maxY() / scale_.pointsPerRow));
  return {x0, y0, std::max(0L, x1 - x0), std::max(0L, y1 - y0)};
}

void ViewRenderer::render(const View& root, Canvas& canvas) {
  renderTree(root, root, canvas);
}

void ViewRenderer::renderTree(const View& view, const View& root, Canvas& canvas) {
  if (view.isHidden() || view.alpha() <= 0.01) return;
  // In the root's visible coordinates: its top-left corner is (0, 0).
  Rect frame = &view == &root
                   ? Rect{{0, 0}, view.bounds().size}
                   : view.convertRect(Rect{view.bounds().origin, view.bounds().size}, &root)
                         .offsetBy(-root.bounds().origin.x, -root.bounds().origin.y);
  if (!drawView(view, frame, canvas)) return;
  bool clips = view.clipsToBounds();
  // Pushed after the view has drawn itself, so it limits only the subviews, and after the early
  // return, so each push meets its pop.
  if (clips) canvas.pushClip(cells(frame));
  for (const auto& child : view.subviews()) renderTree(*child, root, canvas);
  if (clips) canvas.popClip();
}

std::string ViewRenderer::symbolGlyph(const std::string& name) const {
  if (name == "house") return "\xE2\x8C\x82";      // ⌂
  if (name == "list.dash") return "\xE2\x89\xA1";  // ≡
  if (name == "xmark") return "x";
  return "[" + name + "]";
}

bool ViewRenderer::drawView(const View& view, const Rect& frame, Canvas& canvas) {
  Canvas::CellRect c = cells(frame);
  // The row through the frame's middle: at 16 points per row, y from 10 to 30 has its middle at
  // 20, which is row 1.
  auto row = static_cast<long>(std::floor(frame.midY() / scale_.pointsPerRow));
  if (const auto* label = dynamic_cast<const Label*>(&view)) {
    if (!label->text() || label->text()->empty()) return true;
    const std::string& text = *label->text();
    std::vector<std::string> lines;
    if (label->numberOfLines() == 1) {
      lines.push_back(text);
    } else {
      std::size_t start = 0;
      // The <= keeps an empty last line: "a\n" gives "a" and "". A line limit of 0 means no limit.
      while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
      }
      if (label->numberOfLines() > 0 &&
          lines.size() > static_cast<std::size_t>(label->numberOfLines())) {
        lines.resize(static_cast<std::size_t>(label->numberOfLines()));
      }
      // Several lines start at the top row of the frame; a single line stays on the middle row.
      row = c.y;
    }
    for (const auto& line : lines) {
      std::size_t w = Canvas::displayWidth(line);
      long x = c.x;
      // Only text narrower than the frame is shifted. Centred text 4 cells wide in 10 starts 3
      // cells in; wider text starts at the left edge.
      if (c.width > 0 && static_cast<long>(w) < c.width) {
        if (label->textAlignment() == TextAlignment::Right)
          x = c.x + c.width - static_cast<long>(w);
        if (label->textAlignment() == TextAlignment::Center)
          x = c.x + (c.width - static_cast<long>(w)) / 2;
      }
      std::optional<std::size_t> max;
      // A frame without width sets no limit, so a label that has not been sized is not cut to
      // nothing.
      if (frame.size.width > 0) max = static_cast<std::size_t>(std::max(1L, c.width));
      canvas.drawText(x, row++, line, max);
    }
    return true;
  }
  if (const auto* image = dynamic_cast<const ImageView*>(&view)) {
    if (image->image() && image->image()->systemName()) {
      std::string glyph = symbolGlyph(*image->image()->systemName());
      long x = c.x + (c.width - static_cast<long>(Canvas::displayWidth(glyph))) / 2;
      // A glyph wider than the frame would start left of it; it is held at the left edge instead.
      canvas.drawText(std::max(c.x, x), row, glyph);
    }
    return true;
  }
  if (const auto* spinner = dynamic_cast<const ActivityIndicatorView*>(&view)) {
    if (spinner->isAnimating()) canvas.drawText(c.x + c.width / 2, row, "*");
    return true;
  }
  if (const auto* refresh = dynamic_cast<const RefreshControl*>(&view)) {
    if (refresh->isRefreshing() && refresh->attributedTitle()) {
      canvas.drawText(c.x, row, refresh->attributedTitle()->string());
    }
    return true;
  }
  // Other views print nothing themselves, but their subviews are still visited.
  return true;
}

}  // namespace ui
