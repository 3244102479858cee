#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace ui {

ScrollView::ScrollView(Rect frame) : View(frame) {
  setClipsToBounds(true);
}

void ScrollView::setContentOffset(Point offset) {
  setContentOffset(offset, false);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
  // Setting the current offset again reports no scrolling, but an animated call still schedules
  // the end callback.
  bool moved = offset != contentOffset();
  if (moved) setBounds({offset, frame().size});
  if (moved) {
    if (ScrollViewDelegate* d = scrollViewDelegate()) d->scrollViewDidScroll(*this);
  }
  if (!animated) return;
  // Replaces the pending callback: animated calls at 0 s and 0.1 s give one end, at 0.4 s.
  scrollAnimationEnd_.cancel();
  // The timer may outlive the view, so it holds no owning pointer.
  WeakRef<View> self(this);
  scrollAnimationEnd_ =
      dispatch::RunLoop::main().after(dispatch::seconds(kScrollAnimationDuration), [self] {
        auto* sv = static_cast<ScrollView*>(self.get());
        if (sv == nullptr) return;
        if (ScrollViewDelegate* d = sv->scrollViewDelegate()) {
          d->scrollViewDidEndScrollingAnimation(*sv);
        }
      });
}

void ScrollView::setContentSize(Size size) {
  contentSize_ = size;
  setNeedsDisplay();
}

void ScrollView::setContentInset(const EdgeInsets& insets) {
  contentInset_ = insets;
  setNeedsLayout();
}

Rect ScrollView::visibleContentRect() const {
  Rect visible = bounds();
  if (shownHeight_) visible.size.height = std::max(0.0, *shownHeight_);
  return visible;
}

void ScrollView::setShownHeight(std::optional<CGFloat> height) {
  if (height == shownHeight_) return;
  shownHeight_ = height;
  setNeedsLayout();
}

void ScrollView::setRefreshControl(std::shared_ptr<RefreshControl> control) {
  if (refreshControl_) refreshControl_->removeFromSuperview();
  refreshControl_ = std::move(control);
  if (refreshControl_) insertSubviewAtIndex(refreshControl_, 0);
}

void ScrollView::simulateDrag(Point offset) {
  if (ScrollViewDelegate* d = scrollViewDelegate()) d->scrollViewWillBeginDragging(*this);
  setContentOffset(offset);
  if (ScrollViewDelegate* d = scrollViewDelegate()) d->scrollViewDidEndDragging(*this, false);
}

bool ScrollView::simulatePullToRefresh() {
  // This copy keeps the control alive if a handler replaces it during the pull.
  std::shared_ptr<RefreshControl> control = refreshControl_;
  if (!control) {
    for (const auto& v : subviews()) {
      if (auto rc = std::dynamic_pointer_cast<RefreshControl>(v)) {
        control = rc;
        break;
      }
    }
  }
  return control && control->simulatePull();
}

void ScrollView::layoutSubviews() {
  for (const auto& v : subviews()) {
    if (auto* rc = dynamic_cast<RefreshControl*>(v.get())) {
      // The frame ends at y = 0, just above the content, so it is out of sight at offset zero.
      rc->setFrame({0, -RefreshControl::kHeight, bounds().size.width, RefreshControl::kHeight});
    }
  }
}

}  // namespace ui
