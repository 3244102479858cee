#pragma once
// A clock for tests: it stands still until the test moves it, so a 5 s timer
// or a 45 s delay runs in microseconds and always in the same order.
//
// advance(d) drives the run loop built on this clock: every item due up to
// now + d runs, in due order, and each sees its own due time as now (items
// that those items schedule within the window run in the same advance).
// stall(d) moves time without running anything, as a task that takes d
// would; what became due then runs late at the next runUntilIdle() or
// advance().
//
// Wall time moves along with monotonic time; setWallMilliseconds() puts the
// wall clock at a given instant without touching monotonic time.

#include <cstdint>
#include <mutex>

#include "platform/dispatch/Clock.h"

namespace dispatch {

class RunLoop;

class ManualClock final : public Clock {
 public:
  // 14 November 2023 22:13:20 UTC: a fixed, recent instant so that texts
  // made from the wall time are the same on every run.
  static constexpr std::int64_t kDefaultWallMilliseconds = 1'700'000'000'000;

  explicit ManualClock(std::int64_t wallMilliseconds = kDefaultWallMilliseconds);

  TimePoint now() const override;
  std::int64_t wallMilliseconds() const override;
  bool isManual() const override { return true; }

  void setWallMilliseconds(std::int64_t ms);
  void advance(Duration d);
  void stall(Duration d);

 private:
  friend class RunLoop;

  // Moves to t (never back); wall time moves by the same amount.
  void moveTo(TimePoint t);
  void attach(RunLoop* loop);
  void detach(RunLoop* loop);

  mutable std::mutex mutex_;
  TimePoint now_{};
  std::int64_t wallNanoseconds_;
  RunLoop* loop_ = nullptr;  // the loop built on this clock; it detaches itself
};

}  // namespace dispatch
