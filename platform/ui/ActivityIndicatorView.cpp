/*
 * Keeps a spinner's style, colour and run state and turns changes to them into visibility, redraws
 * and a preferred size.
 */
#include "platform/ui/ActivityIndicatorView.h"

namespace ui {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style) : style_(style) {
  setHidden(true);
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style) {
  style_ = style;
  // The preferred size follows the style: going from Medium to Large changes it from 20 to 37 on
  // each side.
  invalidateIntrinsicContentSize();
}

void ActivityIndicatorView::setColor(std::optional<Color> color) {
  color_ = std::move(color);
  setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  // A running spinner stays visible; a stopped one follows the new setting at once.
  if (!animating_) setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
  animating_ = true;
  setHidden(false);
  setNeedsDisplay();
}

void ActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
  setNeedsDisplay();
}

Size ActivityIndicatorView::intrinsicContentSize() const {
  bool large = style_ == ActivityIndicatorViewStyle::Large ||
               style_ == ActivityIndicatorViewStyle::WhiteLarge;
  return large ? Size{37, 37} : Size{20, 20};
}

}  // namespace ui
