#pragma once
// Private to platform/dispatch: the state a run loop shares with its timers
// and delay handles. They hold it weakly, so a handle or a timer that
// outlives its loop simply finds nothing to cancel.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/dispatch/Clock.h"

namespace dispatch {

class ManualClock;
class Timer;

namespace detail {

// Items run by due time, then by the order in which they were scheduled.
using Key = std::pair<TimePoint, std::uint64_t>;

struct Item {
  std::function<void()> task;    // a posted task, or empty for a timer fire
  std::shared_ptr<Timer> timer;  // the loop holds a scheduled timer strongly
};

class LoopCore {
 public:
  explicit LoopCore(std::shared_ptr<Clock> clock);

  Clock& clock() const { return *clock_; }
  ManualClock* manualClock() const { return manual_; }

  std::uint64_t nextSequence();
  Key schedule(TimePoint due, Item item);
  void schedule(Key key, Item item);
  bool cancel(Key key);
  bool isPending(Key key) const;
  std::size_t pendingCount() const;

  // The first item due at or before limit, taken out of the schedule.
  std::optional<std::pair<Key, Item>> takeDue(TimePoint limit);
  std::map<Key, Item> takeAll();

  // run(): waits for the next item and hands it over, or returns nothing
  // once stop() was asked for.
  std::optional<std::pair<Key, Item>> waitForNext();
  void requestStop();

  // Only one caller drives the loop at a time; a task that tries to drive
  // it again would run other items in the middle of itself.
  void beginDriving();
  void endDriving();

 private:
  std::shared_ptr<Clock> clock_;
  ManualClock* manual_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::map<Key, Item> items_;
  std::uint64_t sequence_ = 0;
  bool stopRequested_ = false;
  bool driving_ = false;
};

}  // namespace detail
}  // namespace dispatch
