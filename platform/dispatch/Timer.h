#pragma once
// A run-loop timer. It fires at start + n * interval, counted from the moment
// it was scheduled, so repeats never drift; when the loop was busy past one
// or more fire times the timer fires once, late, and goes on at the next
// multiple of its interval (no burst of catch-up fires).
//
// The loop holds a scheduled timer, and the timer holds its block (and so
// whatever target the block captured) strongly until it is invalidated. A
// one-shot timer invalidates itself after its fire. Invalidating from inside
// the block is fine: the block is released once that fire returns.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/dispatch/Clock.h"

namespace dispatch {

namespace detail {
class LoopCore;
}

class Timer {
 public:
  using Block = std::function<void(Timer&)>;

  // Like the platform, an interval of zero or less is taken as 0.1 ms.
  static constexpr Duration kMinimumInterval = std::chrono::microseconds(100);

  // A timer scheduled on the main run loop.
  static std::shared_ptr<Timer> scheduledTimer(Duration interval, bool repeats, Block block);

  void invalidate();
  bool isValid() const;
  Duration timeInterval() const { return interval_; }

  struct Passkey {
   private:
    friend class RunLoop;
    Passkey() = default;
  };
  Timer(Passkey, std::weak_ptr<detail::LoopCore> core, Duration interval, bool repeats, Block block,
        TimePoint start, std::uint64_t sequence);

 private:
  friend class RunLoop;

  TimePoint firstFire() const { return start_ + interval_; }
  TimePoint nextFireAfter(TimePoint lastDue, TimePoint now) const;
  static void fire(const std::shared_ptr<Timer>& self);

  const std::weak_ptr<detail::LoopCore> core_;
  const Duration interval_;
  const bool repeats_;
  const TimePoint start_;
  const std::uint64_t sequence_;  // one per timer: its fires keep its place among equal due times

  mutable std::mutex mutex_;
  bool valid_ = true;
  std::shared_ptr<const Block> block_;
  TimePoint nextDue_;
};

}  // namespace dispatch
