/*
 * Calls a timer's block when the loop fires it, then either invalidates the timer or works out the
 * next due time and schedules it again. The mutex guards valid_, block_ and nextDue_, and is
 * released before the block runs and before the core's schedule() or cancel(), so a block may
 * invalidate its own timer. The core is held weakly, so a timer may outlive its loop.
 */
#include "platform/dispatch/Timer.h"

#include "platform/dispatch/LoopCore.h"
#include "platform/dispatch/RunLoop.h"

namespace dispatch {

std::shared_ptr<Timer> Timer::scheduledTimer(Duration interval, bool repeats, Block block) {
  return RunLoop::main().scheduledTimer(interval, repeats, std::move(block));
}

Timer::Timer(Passkey, std::weak_ptr<detail::LoopCore> core, Duration interval, bool repeats,
             Block block, TimePoint start, std::uint64_t sequence)
    : core_(std::move(core)),
      interval_(interval),
      repeats_(repeats),
      start_(start),
      sequence_(sequence),
      block_(std::make_shared<const Block>(std::move(block))) {}

void Timer::invalidate() {
  std::shared_ptr<const Block> released;  // dropped after the lock: it may own this timer's owner
  TimePoint due;
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    valid_ = false;
    released = std::move(block_);
    due = nextDue_;
  }
  if (auto core = core_.lock()) core->cancel({due, sequence_});
}

bool Timer::isValid() const {
  std::lock_guard lock(mutex_);
  return valid_;
}

// With start 0, interval 10 and last due 10, now 35 divides down to 30 and moves on to 40, while
// now 30 gives 30 itself.
TimePoint Timer::nextFireAfter(TimePoint lastDue, TimePoint now) const {
  TimePoint next = lastDue + interval_;
  if (next >= now) return next;
  // Late: skip the fire times that passed, to the first multiple at or after now.
  next = start_ + interval_ * ((now - start_) / interval_);
  if (next < now) next += interval_;
  return next;
}

void Timer::fire(const std::shared_ptr<Timer>& self) {
  std::shared_ptr<const Block> block;
  {
    std::lock_guard lock(self->mutex_);
    if (!self->valid_) return;
    // The copy keeps the block alive through the call even if invalidate() drops block_ meanwhile.
    block = self->block_;
  }
  if (*block) (*block)(*self);
  if (!self->repeats_) {
    self->invalidate();
    return;
  }
  auto core = self->core_.lock();
  if (!core) return;
  TimePoint next;
  {
    std::lock_guard lock(self->mutex_);
    if (!self->valid_) return;
    next = self->nextFireAfter(self->nextDue_, core->clock().now());
    self->nextDue_ = next;
  }
  core->schedule({next, self->sequence_}, {nullptr, self});
}

}  // namespace dispatch
