/*
 * Runs animation blocks and reports when they end. While a block runs, its context is on top of a
 * shared stack, and property setters note their key paths there through noteAnimatableChange.
 * Afterwards run() logs the record, adds one layer animation per noted change and starts a timer
 * on the main run loop. Either the timer finishes the animation or a layer callback interrupts it,
 * whichever comes first, and the completion is called once.
 */
#include "platform/ui/ViewAnimation.h"

#include <deque>
#include <utility>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/View.h"

namespace ui {

namespace {

struct Context {
  std::shared_ptr<ViewAnimationRecord> record;
  // Weak, because the block or a nested call may destroy a view after its change was noted.
  std::vector<WeakRef<View>> views;  // parallel to record->changes
};

// One animation between its block and its completion.
struct Running {
  std::shared_ptr<ViewAnimationRecord> record;
  View::Completion completion;
  dispatch::DelayHandle end;
  bool done = false;
};

struct State {
  std::vector<Context*> contexts;
  // A count rather than a flag, so that leaving an inner performWithoutAnimation does not end the
  // outer one.
  int withoutAnimation = 0;
  std::deque<std::shared_ptr<const ViewAnimationRecord>> log;
  std::uint64_t nextId = 1;
};

State& state() {
  static State s;
  return s;
}

void finish(const std::shared_ptr<Running>& r) {
  if (r->done) return;
  r->done = true;
  r->record->state = ViewAnimationRecord::State::Finished;
  if (r->completion) r->completion(true);
}

void interrupt(const std::shared_ptr<Running>& r) {
  if (r->done) return;
  r->done = true;
  r->record->state = ViewAnimationRecord::State::Interrupted;
  r->end.cancel();
  if (r->completion) {
    // Posted to the run loop, so the completion does not run inside the layer's callback, where it
    // could start new animations.
    dispatch::RunLoop::main().async([completion = std::move(r->completion)] { completion(false); });
  }
}

void run(double duration, double delay, ViewAnimationOptions options, std::optional<double> damping,
         std::optional<double> velocity, const View::Animations& animations,
         View::Completion completion) {
  State& s = state();
  auto record = std::make_shared<ViewAnimationRecord>();
  record->id = s.nextId++;
  record->duration = duration;
  record->delay = delay;
  record->options = options;
  record->springDamping = damping;
  record->springVelocity = velocity;

  Context context{record, {}};
  // Points to a local, so it must be popped on every way out, including a throw.
  s.contexts.push_back(&context);
  try {
    if (animations) animations();
  } catch (...) {
    s.contexts.pop_back();
    throw;
  }
  s.contexts.pop_back();

  // Logged after the block, so a nested animation comes before its outer one: ids 1 (outer) and 2
  // (inner) are logged as 2, 1. A block that throws is not logged.
  s.log.push_back(record);
  while (s.log.size() > kMaxRecordedAnimations) s.log.pop_front();

  auto running = std::make_shared<Running>();
  running->record = record;
  running->completion = std::move(completion);
  if (duration > 0) {
    std::weak_ptr<Running> weak = running;
    for (std::size_t i = 0; i < record->changes.size(); ++i) {
      View* view = context.views[i].get();
      if (view == nullptr) continue;
      auto animation = BasicAnimation::animationWithKeyPath(record->changes[i].keyPath);
      animation->duration = duration;
      animation->beginTime = delay;
      // The weak reference keeps layers from prolonging the animation's life. A single layer
      // animation cut short interrupts the whole group.
      view->layer()->addAnimation(animation, record->changes[i].keyPath, [weak](bool finished) {
        if (finished) return;
        if (auto r = weak.lock()) interrupt(r);
      });
    }
  }
  // The timer owns the running animation. Even with zero duration the completion comes through the
  // run loop, not from within animate. Negative times count as zero.
  running->end = dispatch::RunLoop::main().after(
      dispatch::seconds(std::max(0.0, delay) + std::max(0.0, duration)),
      [running] { finish(running); });
}

}  // namespace

std::vector<std::shared_ptr<const ViewAnimationRecord>> recordedViewAnimations() {
  // A copy, oldest first, but the records are shared, so their state still changes as animations
  // end.
  const auto& log = state().log;
  return {log.begin(), log.end()};
}

void clearRecordedViewAnimations() {
  state().log.clear();
}

void View::noteAnimatableChange(const char* keyPath) {
  State& s = state();
  if (s.contexts.empty() || s.withoutAnimation > 0) return;
  // The innermost block gets the change; outer ones do not see it.
  Context& c = *s.contexts.back();
  // A key path is noted once per view, so setting a frame twice in a block gives one layer
  // animation.
  if (c.record->changed(this, keyPath)) return;
  c.record->changes.push_back({this, keyPath});
  c.views.emplace_back(this);
}

void View::animate(double duration, Animations animations, Completion completion) {
  run(duration, 0, ViewAnimationOptionCurveEaseInOut, std::nullopt, std::nullopt, animations,
      std::move(completion));
}

void View::animate(double duration, double delay, ViewAnimationOptions options,
                   Animations animations, Completion completion) {
  run(duration, delay, options, std::nullopt, std::nullopt, animations, std::move(completion));
}

void View::animate(double duration, double delay, double dampingRatio, double initialVelocity,
                   ViewAnimationOptions options, Animations animations, Completion completion) {
  run(duration, delay, options, dampingRatio, initialVelocity, animations, std::move(completion));
}

// An animate call made inside still runs its block and completion, but notes no changes.
void View::performWithoutAnimation(const Animations& actions) {
  State& s = state();
  ++s.withoutAnimation;
  try {
    if (actions) actions();
  } catch (...) {
    --s.withoutAnimation;
    throw;
  }
  --s.withoutAnimation;
}

}  // namespace ui
