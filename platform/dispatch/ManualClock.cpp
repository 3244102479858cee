/*
 * Holds monotonic and wall time under one mutex and moves both by the same step. With a loop
 * attached, advance() passes it the target and the loop calls back moveTo() before each item;
 * without one the time simply moves.
 */
#include "platform/dispatch/ManualClock.h"

#include "platform/dispatch/RunLoop.h"

namespace dispatch {

ManualClock::ManualClock(std::int64_t wallMilliseconds)
    : wallNanoseconds_(wallMilliseconds * 1'000'000) {}

TimePoint ManualClock::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

std::int64_t ManualClock::wallMilliseconds() const {
  std::lock_guard lock(mutex_);
  // Floor, so that an instant before a whole millisecond never rounds up to it.
  std::int64_t ms = wallNanoseconds_ / 1'000'000;
  // Division truncates toward zero: -1 ns gives 0, which this lowers to -1 ms.
  if (wallNanoseconds_ % 1'000'000 < 0) --ms;
  return ms;
}

void ManualClock::setWallMilliseconds(std::int64_t ms) {
  std::lock_guard lock(mutex_);
  wallNanoseconds_ = ms * 1'000'000;
}

void ManualClock::advance(Duration d) {
  RunLoop* loop;
  TimePoint target;
  {
    std::lock_guard lock(mutex_);
    loop = loop_;
    target = now_ + (d > Duration::zero() ? d : Duration::zero());
  }
  // The mutex is released by now, because advanceTo() comes back through now() and moveTo(), which
  // lock it.
  if (loop != nullptr) {
    loop->advanceTo(target);
  } else {
    moveTo(target);
  }
}

void ManualClock::stall(Duration d) {
  if (d > Duration::zero()) moveTo(now() + d);
}

void ManualClock::moveTo(TimePoint t) {
  std::lock_guard lock(mutex_);
  // Overdue items ask for a past time: one due at 5 s with the clock at 12 s runs at 12 s.
  if (t <= now_) return;
  wallNanoseconds_ += (t - now_).count();
  now_ = t;
}

void ManualClock::attach(RunLoop* loop) {
  std::lock_guard lock(mutex_);
  loop_ = loop;
}

void ManualClock::detach(RunLoop* loop) {
  std::lock_guard lock(mutex_);
  // If another loop has attached since, its pointer is left in place.
  if (loop_ == loop) loop_ = nullptr;
}

}  // namespace dispatch
