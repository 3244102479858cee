#pragma once
// The main run loop, which is also the main queue: posted tasks, one-shot
// delays and timers all run on it, one at a time, ordered by due time and
// then by the order in which they were scheduled (so async() work runs after
// the current task, first in first out).
//
// In a program the main thread calls run(), which sleeps until the next item
// is due or until work is posted; any thread may post, cancel or stop. In
// tests the loop sits on a ManualClock and the test drives it with
// ManualClock::advance() or runUntilIdle() (see TestHarness.h), so that
// nothing runs on another thread or by real time.
//
// RunLoop::main() is the process-wide loop: made on first use with the
// system clock, or the one a test installed with setMain().

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Timer.h"

namespace dispatch {

namespace detail {
class LoopCore;
}

// Names one scheduled delay. Cancelling drops the task (and what it holds)
// at once; a task that has started or finished is not affected.
class DelayHandle {
 public:
  DelayHandle() = default;

  void cancel();
  bool isPending() const;

 private:
  friend class RunLoop;
  DelayHandle(std::weak_ptr<detail::LoopCore> core, TimePoint due, std::uint64_t sequence)
      : core_(std::move(core)), due_(due), sequence_(sequence) {}

  std::weak_ptr<detail::LoopCore> core_;
  TimePoint due_{};
  std::uint64_t sequence_ = 0;
};

class RunLoop {
 public:
  using Task = std::function<void()>;

  explicit RunLoop(std::shared_ptr<Clock> clock);
  // Drops every pending task and invalidates every timer still scheduled.
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  static RunLoop& main();
  // Installs loop as the process-wide main loop (nullptr: a system-clock
  // loop is made again on next use) and returns the one it replaces. For
  // tests, while no other thread posts to the main loop.
  static std::shared_ptr<RunLoop> setMain(std::shared_ptr<RunLoop> loop);

  Clock& clock() const;

  void async(Task task);
  DelayHandle after(Duration delay, Task task);
  // A timer that first fires one interval from now; see Timer.h.
  std::shared_ptr<Timer> scheduledTimer(Duration interval, bool repeats, Timer::Block block);

  // Runs items as they fall due until stop(). A stop() asked for while the
  // loop is not running ends the next run() at once.
  void run();
  void stop();

  // Runs every item due by now, including those that they post for now;
  // returns how many ran.
  std::size_t runUntilIdle();
  // Manual clock only: runs every item due up to t in order, moving the
  // clock to each item's due time before it runs, then moves it to t.
  void advanceTo(TimePoint t);

  std::size_t pendingCount() const;

 private:
  void runItem(std::function<void()>& task, const std::shared_ptr<Timer>& timer);

  std::shared_ptr<detail::LoopCore> core_;
};

}  // namespace dispatch
