/*
 * Keeps the schedule of a run loop in a map ordered by due time and sequence number, so the next
 * item is the first entry. Items are moved out under the mutex and run by the caller after its
 * release, which lets a running task post or cancel. Each post or stop request wakes the thread
 * sleeping in waitForNext().
 */
#include "platform/dispatch/LoopCore.h"

#include <stdexcept>

#include "platform/dispatch/ManualClock.h"
#include "platform/dispatch/Timer.h"

namespace dispatch::detail {

// manual_ is taken from clock_, not from the parameter, which has been moved from by then; clock_
// must stay declared first. A null clock passes the cast as null and is then refused.
LoopCore::LoopCore(std::shared_ptr<Clock> clock)
    : clock_(std::move(clock)), manual_(dynamic_cast<ManualClock*>(clock_.get())) {
  if (!clock_) throw std::invalid_argument("run loop needs a clock");
}

// Reserves a place in the order for a timer, from the same counter that schedule() uses, so keys
// stay distinct.
std::uint64_t LoopCore::nextSequence() {
  std::lock_guard lock(mutex_);
  return sequence_++;
}

Key LoopCore::schedule(TimePoint due, Item item) {
  Key key;
  {
    std::lock_guard lock(mutex_);
    key = Key{due, sequence_++};
    items_.emplace(key, std::move(item));
  }
  wake_.notify_one();
  return key;
}

// Takes a key made by the caller, as for a timer with a reserved number. An entry already under
// that key is kept, since emplace does not overwrite.
void LoopCore::schedule(Key key, Item item) {
  {
    std::lock_guard lock(mutex_);
    items_.emplace(key, std::move(item));
  }
  wake_.notify_one();
}

bool LoopCore::cancel(Key key) {
  std::optional<Item> removed;  // destroyed after the lock, its captures may post again
  {
    std::lock_guard lock(mutex_);
    auto it = items_.find(key);
    // An item already taken out to run is no longer in the map, so cancelling it reports false.
    if (it == items_.end()) return false;
    removed = std::move(it->second);
    items_.erase(it);
  }
  return true;
}

bool LoopCore::isPending(Key key) const {
  std::lock_guard lock(mutex_);
  return items_.count(key) != 0;
}

std::size_t LoopCore::pendingCount() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

std::optional<std::pair<Key, Item>> LoopCore::takeDue(TimePoint limit) {
  std::lock_guard lock(mutex_);
  auto it = items_.begin();
  if (it == items_.end() || it->first.first > limit) return std::nullopt;
  std::pair<Key, Item> taken{it->first, std::move(it->second)};
  items_.erase(it);
  return taken;
}

// Empties the schedule in one step, so the caller destroys the items without holding the mutex.
std::map<Key, Item> LoopCore::takeAll() {
  std::lock_guard lock(mutex_);
  return std::exchange(items_, {});
}

std::optional<std::pair<Key, Item>> LoopCore::waitForNext() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Looked at before the items, so a stop wins over work that is already due. Clearing the flag
    // makes one request end one run.
    if (stopRequested_) {
      stopRequested_ = false;
      return std::nullopt;
    }
    auto it = items_.begin();
    if (it == items_.end()) {
      wake_.wait(lock);
      continue;
    }
    TimePoint due = it->first.first;
    if (due > clock_->now()) {
      // A manual clock only moves by the test, which posts nothing while
      // we sleep: wait for a post or a stop instead of for time.
      if (manual_ != nullptr) {
        wake_.wait(lock);
      } else {
        wake_.wait_until(lock, due);
      }
      // Starts over after each wake, which may be spurious, or due to a stop or a newly posted
      // earlier item.
      continue;
    }
    std::pair<Key, Item> taken{it->first, std::move(it->second)};
    items_.erase(it);
    return taken;
  }
}

void LoopCore::requestStop() {
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
  }
  wake_.notify_all();
}

void LoopCore::beginDriving() {
  std::lock_guard lock(mutex_);
  if (driving_) throw std::logic_error("run loop driven again from inside one of its tasks");
  driving_ = true;
}

void LoopCore::endDriving() {
  std::lock_guard lock(mutex_);
  driving_ = false;
}

}  // namespace dispatch::detail
