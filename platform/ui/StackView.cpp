/*
 * Lays out the arranged views that are not hidden, in list order along the axis. layoutSubviews()
 * first settles their lengths and the spacing from the distribution, then walks along the axis and
 * sizes and offsets each one across it by the alignment.
 */
#include "platform/ui/StackView.h"

#include <algorithm>

namespace ui {

StackView::StackView(Rect frame) : View(frame) {}

void StackView::setAxis(LayoutConstraintAxis axis) {
  axis_ = axis;
  setNeedsLayout();
}
void StackView::setAlignment(StackViewAlignment alignment) {
  alignment_ = alignment;
  setNeedsLayout();
}
void StackView::setDistribution(StackViewDistribution distribution) {
  distribution_ = distribution;
  setNeedsLayout();
}
void StackView::setSpacing(CGFloat spacing) {
  spacing_ = spacing;
  setNeedsLayout();
}

void StackView::addArrangedSubview(const std::shared_ptr<View>& view) {
  if (!view) return;
  // Drops an earlier entry first, so that a view is not listed twice.
  removeArrangedSubview(view.get());
  arranged_.push_back(view);
  addSubview(view);
  setNeedsLayout();
}

// Ends the arranging alone; the view stays a subview. The pointer is compared and never followed.
void StackView::removeArrangedSubview(const View* view) {
  arranged_.erase(std::remove_if(arranged_.begin(), arranged_.end(),
                                 [view](const auto& v) { return v.get() == view; }),
                  arranged_.end());
  setNeedsLayout();
}

// Keeps the list in step when a view leaves by the ordinary route, so layout does not place a view
// that has gone.
void StackView::willRemoveSubview(View& view) {
  removeArrangedSubview(&view);
}

void StackView::layoutSubviews() {
  std::vector<View*> shown;
  for (const auto& v : arranged_) {
    if (!v->isHidden()) shown.push_back(v.get());
  }
  if (shown.empty()) return;
  bool horizontal = axis_ == LayoutConstraintAxis::Horizontal;
  Size b = bounds().size;
  CGFloat length = horizontal ? b.width : b.height;
  CGFloat cross = horizontal ? b.height : b.width;
  auto n = static_cast<CGFloat>(shown.size());
  CGFloat gaps = spacing_ * (n - 1);
  std::vector<CGFloat> lengths;
  for (View* v : shown) {
    Size s = v->intrinsicContentSize();
    CGFloat natural = horizontal ? s.width : s.height;
    // A negative size means the view has no natural one and counts as zero.
    lengths.push_back(natural >= 0 ? natural : 0);
  }
  CGFloat spacing = spacing_;
  if (distribution_ == StackViewDistribution::FillEqually) {
    // With length 100, spacing 5 and three views, each gets (100 - 10) / 3 = 30.
    std::fill(lengths.begin(), lengths.end(), std::max(0.0, (length - gaps) / n));
  } else {
    CGFloat used = gaps;
    for (CGFloat l : lengths) used += l;
    if (distribution_ == StackViewDistribution::EqualSpacing && shown.size() > 1) {
      // Lengths 20, 20 and 30 with spacing 5 use 80 of 100, so the two gaps grow to 15. They never
      // shrink below the set spacing; content that is too long runs past the end.
      spacing = std::max(spacing_, spacing_ + (length - used) / (n - 1));
    } else {
      // The last view absorbs the difference: that 30 becomes 50 at length 100, or 10 at length
      // 60.
      lengths.back() = std::max(0.0, lengths.back() + length - used);
    }
  }
  CGFloat pos = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    Size s = shown[i]->intrinsicContentSize();
    CGFloat natural = horizontal ? s.height : s.width;
    // A view without a natural size across the axis is stretched even when the alignment is not
    // Fill.
    CGFloat c =
        alignment_ == StackViewAlignment::Fill || natural < 0 ? cross : std::min(natural, cross);
    CGFloat offset = alignment_ == StackViewAlignment::Center     ? (cross - c) / 2
                     : alignment_ == StackViewAlignment::Trailing ? cross - c
                                                                  : 0;
    shown[i]->setFrame(horizontal ? Rect{pos, offset, lengths[i], c}
                                  : Rect{offset, pos, c, lengths[i]});
    pos += lengths[i] + spacing;
  }
}

}  // namespace ui
