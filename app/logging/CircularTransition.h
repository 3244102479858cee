#pragma once
// Presents a controller as a coloured circle that grows out of a point
// until it covers the presented view, which grows from the same point and
// fades in; dismissal shrinks both back into the point. One object serves
// every presentation and dismissal of its user, who sets the mode, the
// point and the colour before handing it out.

#include <memory>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Transitioning.h"
#include "platform/ui/View.h"

namespace qvs::logging {

enum class CircularTransitionMode { present = 0, dismiss = 1, pop = 2 };

class CircularTransition : public ui::ViewControllerAnimatedTransitioning {
 public:
  CircularTransition();

  std::shared_ptr<ui::View> circle;
  ui::Point startingPoint{0, 0};
  ui::Color circleColor = ui::Color::white();
  double duration = 0.3;
  CircularTransitionMode transitionMode = CircularTransitionMode::present;

  double transitionDuration(ui::ViewControllerContextTransitioning* context) override;
  void animateTransition(ui::ViewControllerContextTransitioning& context) override;

  // The circle's frame for a view of that size: a square at the origin
  // whose side is twice the distance from the point to the view's farthest
  // corner.
  static ui::Rect frameForCircle(ui::Point center, ui::Size size, ui::Point startPoint);

 private:
  void present(ui::ViewControllerContextTransitioning& context);
  void dismissOrPop(ui::ViewControllerContextTransitioning& context);
  void shapeCircle(ui::Point viewCenter, ui::Size viewSize);
};

}  // namespace qvs::logging
