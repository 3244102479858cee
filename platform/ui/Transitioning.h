#pragma once
// Custom presentation animations: a presented controller whose modal style
// is Custom asks its transitioning delegate for an animator; the animator
// gets a context with the container view and the views going away and
// coming in, animates, and tells the context when it is done.

#include <memory>

#include "platform/ui/Referenceable.h"

namespace ui {

class View;
class ViewController;

enum class TransitionContextViewKey { From, To };

class ViewControllerContextTransitioning {
 public:
  virtual ~ViewControllerContextTransitioning() = default;
  virtual View& containerView() = 0;
  virtual std::shared_ptr<View> viewForKey(TransitionContextViewKey key) = 0;
  virtual bool isAnimated() const = 0;
  virtual void completeTransition(bool didComplete) = 0;
};

class ViewControllerAnimatedTransitioning : public virtual Referenceable {
 public:
  ~ViewControllerAnimatedTransitioning() override = default;
  virtual double transitionDuration(ViewControllerContextTransitioning* context) = 0;
  virtual void animateTransition(ViewControllerContextTransitioning& context) = 0;
};

class ViewControllerTransitioningDelegate : public virtual Referenceable {
 public:
  ~ViewControllerTransitioningDelegate() override = default;
  virtual std::shared_ptr<ViewControllerAnimatedTransitioning>
  animationControllerForPresentedController(ViewController& /*presented*/,
                                            ViewController& /*presenting*/,
                                            ViewController& /*source*/) {
    return nullptr;
  }
  virtual std::shared_ptr<ViewControllerAnimatedTransitioning>
  animationControllerForDismissedController(ViewController& /*dismissed*/) {
    return nullptr;
  }
};

}  // namespace ui
