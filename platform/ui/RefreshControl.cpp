/*
 * Holds the refreshing flag and the title and asks for a redraw when either is set. simulatePull()
 * begins refreshing before it sends value changed, so a handler already sees isRefreshing() as
 * true.
 */
#include "platform/ui/RefreshControl.h"

namespace ui {

RefreshControl::RefreshControl() : Control({0, -kHeight, 0, kHeight}) {}

void RefreshControl::beginRefreshing() {
  refreshing_ = true;
  setNeedsDisplay();
}

void RefreshControl::endRefreshing() {
  refreshing_ = false;
  setNeedsDisplay();
}

void RefreshControl::setAttributedTitle(std::optional<AttributedString> title) {
  attributedTitle_ = std::move(title);
  setNeedsDisplay();
}

bool RefreshControl::simulatePull() {
  if (refreshing_ || !isEnabled()) return false;
  beginRefreshing();
  sendActionsForControlEvents(ControlEventValueChanged);
  return true;
}

}  // namespace ui
