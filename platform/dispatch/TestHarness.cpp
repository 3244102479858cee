/*
 * Installs a manual-clock loop and the MainLoop mode; member order makes the loop exist before
 * setMain() swaps it in, and saves the old mode before the body replaces it.
 */
#include "platform/dispatch/TestHarness.h"

namespace dispatch {

TestHarness::TestHarness(std::int64_t wallMilliseconds)
    : clock_(std::make_shared<ManualClock>(wallMilliseconds)),
      loop_(std::make_shared<RunLoop>(clock_)),
      previousLoop_(RunLoop::setMain(loop_)),
      previousMode_(SerialQueue::defaultMode()) {
  SerialQueue::setDefaultMode(SerialQueue::Mode::MainLoop);
}

TestHarness::~TestHarness() {
  SerialQueue::setDefaultMode(previousMode_);
  RunLoop::setMain(std::move(previousLoop_));
}

}  // namespace dispatch
