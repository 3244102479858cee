/*
 * Exercises the run loop, timers, delay handles, manual clock and serial queue together. The
 * fixture cases run on a manual clock, so they can compare the exact millisecond at which each
 * item ran. The two program cases at the end use the system clock instead, one with a real worker
 * thread and one with a real sleep.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/dispatch/TestHarness.h"
#include "platform/dispatch/Timer.h"

namespace dispatch {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class DispatchTest : public ::testing::Test {
 protected:
  // Milliseconds since the harness started, as the running item sees it.
  long long at() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(harness.clock().now() - start)
        .count();
  }
  std::function<void()> record(std::string name) {
    // The time is read when the closure runs, not when record() is called, so the entry shows when
    // the loop got to the item.
    return [this, name] { events.push_back(name + "@" + std::to_string(at())); };
  }

  TestHarness harness;
  // Reads the harness clock, so it must stay declared after harness: members are initialised in
  // declaration order.
  TimePoint start = harness.clock().now();
  std::vector<std::string> events;
};

// Equal due times fall back to scheduling order: "a" was posted before the timer, both for 1000
// ms, and "b" before "c", both for 2000 ms. "late" was posted last but is due at 500 ms, so it
// overtakes them.
TEST_F(DispatchTest, ItemsRunByDueTimeThenSchedulingOrderEachAtItsOwnTime) {
  RunLoop& loop = RunLoop::main();
  ASSERT_EQ(&loop, &harness.loop());
  loop.after(2s, record("b"));
  loop.after(1s, record("a"));
  loop.async(record("now1"));
  loop.scheduledTimer(1s, false, [this](Timer&) { record("timer")(); });
  loop.after(2s, record("c"));
  loop.async(record("now2"));
  loop.after(500ms, record("late"));

  harness.advance(1500ms);
  EXPECT_THAT(events, ElementsAre("now1@0", "now2@0", "late@500", "a@1000", "timer@1000"));
  EXPECT_EQ(at(), 1500);
  // Ends at exactly 2000 ms; the limit is inclusive, so "b" and "c" run.
  harness.advance(500ms);
  EXPECT_THAT(events, ElementsAre("now1@0", "now2@0", "late@500", "a@1000", "timer@1000", "b@2000",
                                  "c@2000"));
  EXPECT_EQ(loop.pendingCount(), 0u);
}

// "first" posts "async" for the same instant, 1000 ms, but "sameTime" already has a lower sequence
// number and goes ahead of it. "inside" is due at 1000 + 1000 = 2000 ms, within the 3 s window.
// "outside" is due at 6000 ms and remains as the one pending item.
TEST_F(DispatchTest, WorkScheduledDuringAnAdvanceRunsWhenDueInTheSameAdvance) {
  RunLoop& loop = harness.loop();
  loop.after(1s, [&] {
    record("first")();
    loop.async(record("async"));
    loop.after(1s, record("inside"));
    loop.after(5s, record("outside"));
  });
  loop.after(1s, record("sameTime"));
  loop.after(1500ms, record("between"));

  harness.advance(3s);
  EXPECT_THAT(events, ElementsAre("first@1000", "sameTime@1000", "async@1000", "between@1500",
                                  "inside@2000"));
  EXPECT_EQ(loop.pendingCount(), 1u);
  EXPECT_EQ(at(), 3000);
}

TEST_F(DispatchTest, RepeatingTimerFiresOnMultiplesOfItsIntervalWithoutDrift) {
  // Leaves zero first, to show that fire times count from the moment of scheduling: 2 s + 5 s
  // gives 7000, not 5000.
  harness.advance(2s);
  std::vector<long long> fives, tens;
  harness.loop().scheduledTimer(5s, true, [&](Timer&) { fives.push_back(at()); });
  Timer::scheduledTimer(seconds(10.0), true, [&](Timer&) { tens.push_back(at()); });

  // Odd steps that never land on a fire time change nothing.
  for (int i = 0; i < 15; ++i) harness.advance(3s);
  // Fifteen steps of 3 s from 2 s end at 47 s, so the ninth fire falls on the very end of the last
  // advance and still runs.
  EXPECT_THAT(fives, ElementsAre(7000, 12000, 17000, 22000, 27000, 32000, 37000, 42000, 47000));
  EXPECT_THAT(tens, ElementsAre(12000, 22000, 32000, 42000));
}

TEST_F(DispatchTest, LateRepeatingTimerFiresOnceThenKeepsItsSchedule) {
  std::vector<long long> fires;
  auto timer = harness.loop().scheduledTimer(5s, true, [&](Timer&) {
    fires.push_back(at());
    if (fires.size() == 2) harness.clock().stall(7s);  // a fire that takes 7 s
  });

  harness.clock().stall(12s);  // the loop was busy past the fires at 5 s and 10 s
  // Two fires were missed but one runs, at 12 s. The next stays on the 5 s grid at 15 s, instead
  // of moving to 12 + 5 = 17 s.
  harness.runUntilIdle();
  EXPECT_THAT(fires, ElementsAre(12000));
  // The target is fixed at 12 + 10 = 22 s before the fire at 15 s stalls the clock to that same 22
  // s. The next fire, at 25 s, is therefore left for the following advance.
  harness.advance(10s);  // at 15 s the fire itself overruns to 22 s; 20 s is skipped
  EXPECT_THAT(fires, ElementsAre(12000, 15000));
  harness.advance(3s);
  EXPECT_THAT(fires, ElementsAre(12000, 15000, 25000));
  EXPECT_TRUE(timer->isValid());
}

TEST_F(DispatchTest, CancelledDelayNeverRunsAndReleasesWhatItHeld) {
  auto target = std::make_shared<int>(7);
  std::weak_ptr<int> watch = target;
  bool ran = false;
  DelayHandle handle = harness.loop().after(300ms, [&ran, target] { ran = *target == 7; });
  // From here the scheduled closure holds the sole strong reference, so watch shows whether the
  // loop still keeps the task.
  target.reset();
  EXPECT_TRUE(handle.isPending());
  EXPECT_FALSE(watch.expired());

  handle.cancel();
  EXPECT_FALSE(handle.isPending());
  // Checked before time moves: cancelling itself must free the captures, not the later passing of
  // the due time.
  EXPECT_TRUE(watch.expired());
  harness.advance(1s);
  EXPECT_FALSE(ran);

  DelayHandle done = harness.loop().after(1s, [&ran] { ran = true; });
  harness.advance(1s);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(done.isPending());
  done.cancel();  // after the fact: no effect
  // A default handle refers to no loop, so cancelling it does nothing.
  DelayHandle().cancel();
}

// Fires at 10, 20 and 30 s give the three updates. The block owns the Screen, and invalidate()
// must release it even though the test still holds the timer object.
TEST_F(DispatchTest, TimerHoldsItsTargetUntilInvalidated) {
  struct Screen {
    int updates = 0;
  };
  auto screen = std::make_shared<Screen>();
  std::weak_ptr<Screen> watch = screen;
  std::shared_ptr<Timer> timer =
      Timer::scheduledTimer(10s, true, [screen](Timer&) { ++screen->updates; });
  screen.reset();

  harness.advance(30s);
  ASSERT_FALSE(watch.expired());
  EXPECT_EQ(watch.lock()->updates, 3);
  EXPECT_TRUE(timer->isValid());

  timer->invalidate();
  EXPECT_FALSE(timer->isValid());
  EXPECT_TRUE(watch.expired());
  harness.advance(30s);
  EXPECT_EQ(harness.loop().pendingCount(), 0u);
}

// The third fire, at 15 s, ends the timer, so the rest of the 30 s adds nothing and the counter is
// released.
TEST_F(DispatchTest, TimerInvalidatedFromItsOwnBlockAndOneShotTimer) {
  auto counter = std::make_shared<int>(0);
  std::weak_ptr<int> watch = counter;
  // The loop is the only owner of this timer, as for a screen that keeps no reference.
  harness.loop().scheduledTimer(5s, true, [counter](Timer& self) {
    if (++*counter == 3) self.invalidate();
    // Expects true on fires 1 and 2 and false on 3, within the same call that invalidates. It
    // reads counter after invalidate(), so the running block's captures must live until it
    // returns.
    EXPECT_EQ(self.isValid(), *counter < 3);
  });
  counter.reset();
  harness.advance(30s);
  EXPECT_TRUE(watch.expired());

  int oneShot = 0;
  // Keeping the returned pointer lets the test ask isValid() after the loop has let the timer go.
  auto timer = harness.loop().scheduledTimer(1s, false, [&](Timer&) { ++oneShot; });
  EXPECT_TRUE(timer->isValid());
  harness.advance(10s);
  EXPECT_EQ(oneShot, 1);
  EXPECT_FALSE(timer->isValid());
  EXPECT_EQ(harness.loop().pendingCount(), 0u);
}

// One millisecond after ...000'999 the wall clock reaches the next whole second, hence
// "1600000001" in the task. The full 2500 ms gives 999 + 2500 = 3499 ms past the starting second.
// Setting the wall time leaves at() alone, so it still reads 2500.
TEST_F(DispatchTest, ManualClockKeepsWallTimeInStep) {
  ManualClock& clock = harness.clock();
  EXPECT_EQ(clock.wallMilliseconds(), ManualClock::kDefaultWallMilliseconds);
  clock.setWallMilliseconds(1'600'000'000'999);
  EXPECT_EQ(clock.wallSeconds(), 1'600'000'000);
  harness.loop().after(1ms, [&] { events.push_back(std::to_string(clock.wallSeconds())); });
  harness.advance(2500ms);
  EXPECT_THAT(events, ElementsAre("1600000001"));
  EXPECT_EQ(clock.wallMilliseconds(), 1'600'000'003'499);
  EXPECT_EQ(at(), 2500);
}

// The outer runUntilIdle() is already driving the loop, so both inner calls must throw. The outer
// call then finishes normally and counts its single item.
TEST_F(DispatchTest, DrivingTheLoopFromOneOfItsTasksIsRefused) {
  harness.loop().async([&] {
    EXPECT_THROW(harness.advance(1s), std::logic_error);
    EXPECT_THROW(harness.runUntilIdle(), std::logic_error);
  });
  EXPECT_EQ(harness.runUntilIdle(), 1u);
}

TEST_F(DispatchTest, SerialQueueInTestModeRunsOnTheMainLoopInOrder) {
  // No mode is given, so the queue takes the default, which has to be MainLoop while the harness
  // is in place.
  SerialQueue queue("com.example.queue");
  ASSERT_EQ(queue.mode(), SerialQueue::Mode::MainLoop);
  const auto testThread = std::this_thread::get_id();
  for (std::string name : {"e1", "e2"}) {
    queue.async([&, name] {
      EXPECT_EQ(std::this_thread::get_id(), testThread);
      RunLoop::main().async(record("main-" + name));
    });
  }
  harness.loop().async(record("main-0"));
  // Posting alone runs nothing, even in main-loop mode.
  EXPECT_TRUE(events.empty());
  harness.runUntilIdle();
  // The queue's two tasks and "main-0" are posted first. The "main-e" records are posted only once
  // the queue's tasks run, so they line up behind "main-0".
  EXPECT_THAT(events, ElementsAre("main-0@0", "main-e1@0", "main-e2@0"));
}

TEST(DispatchProgramTest, SerialQueueThreadHandsResultsToTheMainLoop) {
  auto loop = std::make_shared<RunLoop>(std::make_shared<SystemClock>());
  // Installed before the queue exists, because its tasks look up RunLoop::main() from the worker
  // thread.
  auto previous = RunLoop::setMain(loop);
  const auto mainThread = std::this_thread::get_id();
  std::vector<int> results;
  std::vector<std::thread::id> workerThreads;
  {
    // The inner scope destroys the queue, joining its thread, before the previous main loop is put
    // back and workerThreads is read.
    SerialQueue queue("com.example.events", SerialQueue::Mode::Thread);
    for (int i = 1; i <= 3; ++i) {
      queue.async([&workerThreads, &results, mainThread, i] {
        workerThreads.push_back(std::this_thread::get_id());
        // results is touched only on the main thread and workerThreads only by the worker until
        // the join, so neither needs a lock.
        RunLoop::main().async([&results, mainThread, i] {
          EXPECT_EQ(std::this_thread::get_id(), mainThread);
          results.push_back(i);
          // The results arrive in posting order, so the third is the last and run() may end after
          // it.
          if (i == 3) RunLoop::main().stop();
        });
      });
    }
    loop->run();
  }
  RunLoop::setMain(previous);
  EXPECT_THAT(results, ElementsAre(1, 2, 3));
  // An assertion that ends the test, since the checks below index the vector.
  ASSERT_EQ(workerThreads.size(), 3u);
  EXPECT_NE(workerThreads[0], mainThread);
  EXPECT_THAT(workerThreads,
              ElementsAreArray({workerThreads[0], workerThreads[0], workerThreads[0]}));
}

// Only a lower bound is checked, as a real sleep may last longer. begin is read before the delay
// is scheduled, so the elapsed time cannot come out below 30 ms.
TEST(DispatchProgramTest, RunSleepsUntilTheNextDelayIsDue) {
  RunLoop loop(std::make_shared<SystemClock>());
  const auto begin = std::chrono::steady_clock::now();
  loop.after(30ms, [&] { loop.stop(); });
  loop.run();
  EXPECT_GE(std::chrono::steady_clock::now() - begin, 30ms);
}

}  // namespace
}  // namespace dispatch
