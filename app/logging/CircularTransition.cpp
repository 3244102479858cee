/*
 * Animates a view out of or into a single point, with a round backdrop. The mode picks the path:
 * presenting builds a new circle and grows it with the incoming view, while the other modes shrink
 * the circle already held. With a view to animate, both paths size the circle through the same
 * helper and end the transition from the animation's completion, so the context, captured by
 * reference, must outlive the animation.
 */
#include "app/logging/CircularTransition.h"

#include <algorithm>
#include <cmath>

namespace qvs::logging {

namespace {

// Kept above zero because a zero scale has no inverse; a circle with a side of 500 shrinks to 0.5.
constexpr ui::CGFloat kCollapsedScale = 0.001;

ui::Transform collapsed() {
  return ui::Transform::makeScale(kCollapsedScale, kCollapsedScale);
}

// Puts the view into the container directly below the other subview (on
// top when that is not in the container).
void placeBelow(ui::View& container, const std::shared_ptr<ui::View>& view, const ui::View& above) {
  // Removal comes before the search because it shifts the indices: with the view at 0 and the
  // other at 1, the other moves to 0, and the view goes back in at 0.
  if (view->superview() == &container) view->removeFromSuperview();
  const auto& subviews = container.subviews();
  std::size_t index = subviews.size();
  for (std::size_t i = 0; i < subviews.size(); ++i) {
    if (subviews[i].get() == &above) index = i;
  }
  container.insertSubviewAtIndex(view, index);
}

}  // namespace

CircularTransition::CircularTransition() : circle(std::make_shared<ui::View>()) {}

double CircularTransition::transitionDuration(ui::ViewControllerContextTransitioning*) {
  return duration;
}

ui::Rect CircularTransition::frameForCircle(ui::Point, ui::Size size, ui::Point startPoint) {
  // The larger distance on each axis leads to the farthest corner: from (0, 200) in a 300 x 400
  // view, x is 300 and y is 200, so the side is about 721.1.
  ui::CGFloat x = std::max(startPoint.x, size.width - startPoint.x);
  ui::CGFloat y = std::max(startPoint.y, size.height - startPoint.y);
  ui::CGFloat side = 2 * std::sqrt(x * x + y * y);
  return {{0, 0}, {side, side}};
}

void CircularTransition::animateTransition(ui::ViewControllerContextTransitioning& context) {
  if (transitionMode == CircularTransitionMode::present) {
    present(context);
  } else {
    dismissOrPop(context);
  }
}

void CircularTransition::shapeCircle(ui::Point viewCenter, ui::Size viewSize) {
  circle->setFrame(frameForCircle(viewCenter, viewSize, startingPoint));
  // Half the side of the frame just set makes the square round. The centre follows, since the
  // frame itself sits at the origin.
  circle->layer()->setCornerRadius(circle->frame().height() / 2);
  circle->setCenter(startingPoint);
}

void CircularTransition::present(ui::ViewControllerContextTransitioning& context) {
  std::shared_ptr<ui::View> presented = context.viewForKey(ui::TransitionContextViewKey::To);
  // Without a view nothing is animated, but the presentation must still end.
  if (!presented) {
    context.completeTransition(true);
    return;
  }
  ui::Point originalCenter = presented->center();
  ui::Size originalSize = presented->frame().size;

  // A dismissal leaves its circle collapsed, so a presentation starts with a fresh one and sizes
  // it before scaling it down.
  circle = std::make_shared<ui::View>();
  shapeCircle(originalCenter, originalSize);
  circle->setBackgroundColor(circleColor);
  circle->setTransform(collapsed());
  context.containerView().addSubview(circle);

  presented->setCenter(startingPoint);
  presented->setTransform(collapsed());
  presented->setAlpha(0);
  context.containerView().addSubview(presented);

  ui::View::animate(
      duration,
      [this, presented, originalCenter] {
        circle->setTransform(ui::Transform::identity());
        presented->setTransform(ui::Transform::identity());
        presented->setAlpha(1);
        presented->setCenter(originalCenter);
      },
      [&context](bool finished) { context.completeTransition(finished); });
}

void CircularTransition::dismissOrPop(ui::ViewControllerContextTransitioning& context) {
  const bool pop = transitionMode == CircularTransitionMode::pop;
  std::shared_ptr<ui::View> returning = context.viewForKey(
      pop ? ui::TransitionContextViewKey::To : ui::TransitionContextViewKey::From);
  if (!returning) {
    context.completeTransition(true);
    return;
  }
  ui::Point originalCenter = returning->center();
  ui::Size originalSize = returning->frame().size;
  shapeCircle(originalCenter, originalSize);

  ui::View::animate(
      duration,
      [this, returning, pop, &context] {
        circle->setTransform(collapsed());
        returning->setTransform(collapsed());
        returning->setCenter(startingPoint);
        returning->setAlpha(0);
        if (pop) placeBelow(context.containerView(), circle, *returning);
      },
      [shrunk = circle, returning, originalCenter, &context](bool finished) {
        // The completion holds the circle it shrank, so it still removes that one if a
        // presentation has replaced the member meanwhile.
        returning->setCenter(originalCenter);
        returning->removeFromSuperview();
        shrunk->removeFromSuperview();
        context.completeTransition(finished);
      });
}

}  // namespace qvs::logging
