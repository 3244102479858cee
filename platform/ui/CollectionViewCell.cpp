/*
 * Gives cells a content view that layoutSubviews keeps at the cell's full bounds, and selection
 * and highlight flags whose setters ask for a redraw.
 */
#include "platform/ui/CollectionViewCell.h"

namespace ui {

CollectionReusableView::CollectionReusableView(Rect frame) : View(frame) {}

CollectionViewCell::CollectionViewCell(Rect frame)
    : CollectionReusableView(frame),
      contentView_(std::make_shared<View>(Rect{0, 0, frame.size.width, frame.size.height})) {
  addSubview(contentView_);
}

void CollectionViewCell::setSelected(bool selected) {
  selected_ = selected;
  setNeedsDisplay();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  setNeedsDisplay();
}

void CollectionViewCell::prepareForReuse() {
  CollectionReusableView::prepareForReuse();
  // Clears through the virtual setters, so a subclass that overrides them sees the reset too, but
  // only for a flag that is set.
  if (selected_) setSelected(false);
  if (highlighted_) setHighlighted(false);
}

void CollectionViewCell::layoutSubviews() {
  contentView_->setFrame({0, 0, bounds().size.width, bounds().size.height});
}

}  // namespace ui
