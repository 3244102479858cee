/*
 * Works out how long an animation runs and makes animation objects on the heap. clone() copies
 * every field into a separate object, so changing the copy leaves the source as it was.
 */
#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>

namespace ui {

// With duration 0, autoreverses on, repeatCount 3 and beginTime 1 this gives 1 + 0.25 * 2 * 3 =
// 2.5. A negative beginTime counts as 0.
double Animation::activeDuration() const {
  double cycle = duration > 0 ? duration : kDefaultDuration;
  if (autoreverses) cycle *= 2;
  double cycles = repeatCount > 0 ? repeatCount : 1;
  return std::max(0.0, beginTime) + cycle * cycles;
}

bool Animation::isEndless() const {
  return std::isinf(repeatCount);
}

std::shared_ptr<BasicAnimation> BasicAnimation::animationWithKeyPath(std::string keyPath) {
  auto a = std::make_shared<BasicAnimation>();
  a->keyPath = std::move(keyPath);
  return a;
}

std::shared_ptr<Animation> BasicAnimation::clone() const {
  return std::make_shared<BasicAnimation>(*this);
}

std::shared_ptr<Transition> Transition::animation() {
  return std::make_shared<Transition>();
}

std::shared_ptr<Animation> Transition::clone() const {
  return std::make_shared<Transition>(*this);
}

}  // namespace ui
