/*
 * Puts tasks, delays and timers into a shared LoopCore and executes them one at a time on the
 * thread that drives the loop. run() waits for items in real time, runUntilIdle() takes what is
 * due by now, and advanceTo() steps a manual clock from one due time to the next. A mutex-guarded
 * slot holds the process-wide loop.
 */
#include "platform/dispatch/RunLoop.h"

#include <mutex>
#include <stdexcept>

#include "platform/dispatch/LoopCore.h"
#include "platform/dispatch/ManualClock.h"

namespace dispatch {

namespace {

std::mutex& mainMutex() {
  static std::mutex mutex;
  return mutex;
}

// Never destroyed: worker threads may still post to the main loop while the
// process exits.
std::shared_ptr<RunLoop>& mainSlot() {
  static auto* slot = new std::shared_ptr<RunLoop>();
  return *slot;
}

// Marks the loop as driven and clears the mark even when a task throws. If beginDriving() refuses,
// the constructor fails and the destructor does not run, so the outer driver's mark survives.
class DrivingScope {
 public:
  explicit DrivingScope(detail::LoopCore& core) : core_(core) { core_.beginDriving(); }
  ~DrivingScope() { core_.endDriving(); }
  DrivingScope(const DrivingScope&) = delete;
  DrivingScope& operator=(const DrivingScope&) = delete;

 private:
  detail::LoopCore& core_;
};

}  // namespace

void DelayHandle::cancel() {
  if (auto core = core_.lock()) core->cancel({due_, sequence_});
}

// Already false while the task itself runs, since items leave the schedule first.
bool DelayHandle::isPending() const {
  auto core = core_.lock();
  return core && core->isPending({due_, sequence_});
}

RunLoop::RunLoop(std::shared_ptr<Clock> clock)
    : core_(std::make_shared<detail::LoopCore>(std::move(clock))) {
  // The clock keeps a raw pointer to this loop, so the destructor has to detach it.
  if (ManualClock* manual = core_->manualClock()) manual->attach(this);
}

RunLoop::~RunLoop() {
  if (ManualClock* manual = core_->manualClock()) manual->detach(this);
  auto items = core_->takeAll();
  for (auto& [key, item] : items) {
    // Others may still hold the timer, so it has to be told that it will not fire again.
    if (item.timer) item.timer->invalidate();
  }
}

// Creation happens under the lock, so threads that race here get the same loop. The reference does
// not keep the loop alive.
RunLoop& RunLoop::main() {
  std::lock_guard lock(mainMutex());
  auto& slot = mainSlot();
  if (!slot) slot = std::make_shared<RunLoop>(std::make_shared<SystemClock>());
  return *slot;
}

std::shared_ptr<RunLoop> RunLoop::setMain(std::shared_ptr<RunLoop> loop) {
  std::lock_guard lock(mainMutex());
  // The old loop goes to the caller, so if it is destroyed, that happens outside the lock.
  return std::exchange(mainSlot(), std::move(loop));
}

Clock& RunLoop::clock() const {
  return core_->clock();
}

void RunLoop::async(Task task) {
  // Due now, so items that are already overdue still go first.
  core_->schedule(clock().now(), {std::move(task), nullptr});
}

DelayHandle RunLoop::after(Duration delay, Task task) {
  // A negative delay counts as zero: the task is due at once.
  TimePoint due = clock().now() + (delay > Duration::zero() ? delay : Duration::zero());
  detail::Key key = core_->schedule(due, {std::move(task), nullptr});
  return DelayHandle(core_, key.first, key.second);
}

std::shared_ptr<Timer> RunLoop::scheduledTimer(Duration interval, bool repeats,
                                               Timer::Block block) {
  // A repeating timer needs an interval that moves its due time forward, so zero and below are
  // raised to the minimum.
  if (interval <= Duration::zero()) interval = Timer::kMinimumInterval;
  auto timer = std::make_shared<Timer>(Timer::Passkey{}, core_, interval, repeats, std::move(block),
                                       clock().now(), core_->nextSequence());
  {
    // nextDue_ is set before the timer is scheduled, because a loop running on another thread may
    // fire it right after that.
    std::lock_guard lock(timer->mutex_);
    timer->nextDue_ = timer->firstFire();
  }
  core_->schedule({timer->firstFire(), timer->sequence_}, {nullptr, timer});
  return timer;
}

// A task that calls stop() still finishes; the request is noticed when the next item is asked for.
void RunLoop::run() {
  DrivingScope scope(*core_);
  while (auto next = core_->waitForNext()) runItem(next->second.task, next->second.timer);
}

void RunLoop::stop() {
  core_->requestStop();
}

std::size_t RunLoop::runUntilIdle() {
  DrivingScope scope(*core_);
  std::size_t count = 0;
  // The clock is read again on each pass, so items that fall due while another runs are included.
  while (auto next = core_->takeDue(clock().now())) {
    runItem(next->second.task, next->second.timer);
    ++count;
  }
  return count;
}

void RunLoop::advanceTo(TimePoint t) {
  ManualClock* manual = core_->manualClock();
  if (manual == nullptr) throw std::logic_error("only a run loop on a manual clock can advance");
  DrivingScope scope(*core_);
  while (auto next = core_->takeDue(t)) {
    // Each item sees its own due time as now. Items it posts up to t are found by the next
    // takeDue().
    manual->moveTo(next->first.first);
    runItem(next->second.task, next->second.timer);
  }
  // Covers the rest of the way: with t at 1500 ms and the last item at 1000 ms, the clock still
  // ends at 1500.
  manual->moveTo(t);
}

std::size_t RunLoop::pendingCount() const {
  return core_->pendingCount();
}

// An empty task is skipped, as calling an empty std::function would throw.
void RunLoop::runItem(std::function<void()>& task, const std::shared_ptr<Timer>& timer) {
  if (timer) {
    Timer::fire(timer);
  } else if (task) {
    task();
  }
}

}  // namespace dispatch
