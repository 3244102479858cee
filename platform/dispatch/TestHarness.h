#pragma once
// For tests: a fresh manual clock and main run loop for the lifetime of one
// object. While it lives, RunLoop::main() is its loop and serial queues made
// with the default mode run on that loop; its destructor puts back the
// previous main loop and mode, and drops whatever was left scheduled.
//
//   dispatch::TestHarness harness;
//   screen->viewDidLoad();
//   harness.advance(std::chrono::seconds(45));

#include <cstddef>
#include <memory>

#include "platform/dispatch/ManualClock.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/SerialQueue.h"

namespace dispatch {

class TestHarness {
 public:
  explicit TestHarness(std::int64_t wallMilliseconds = ManualClock::kDefaultWallMilliseconds);
  ~TestHarness();
  TestHarness(const TestHarness&) = delete;
  TestHarness& operator=(const TestHarness&) = delete;

  ManualClock& clock() { return *clock_; }
  const ManualClock& clock() const { return *clock_; }
  const std::shared_ptr<ManualClock>& sharedClock() const { return clock_; }
  RunLoop& loop() { return *loop_; }

  void advance(Duration d) { clock_->advance(d); }
  std::size_t runUntilIdle() { return loop_->runUntilIdle(); }

 private:
  std::shared_ptr<ManualClock> clock_;
  std::shared_ptr<RunLoop> loop_;
  std::shared_ptr<RunLoop> previousLoop_;
  SerialQueue::Mode previousMode_;
};

}  // namespace dispatch
