#pragma once
// What the screens' tests share: one harness that owns a fresh set of the
// process-wide instances (baseband wrapper, metric processor, device
// profile) over a manual clock, a Documents directory of its own, TZ=UTC,
// an empty metric feed unless the test names one, and every log line
// captured. Declare it first in a fixture so that it outlives the screens.
//
//   ScreenHarness h;                 // a Yolt device, internal build
//   auto screen = std::make_shared<DashboardViewControllerV2>();
//   screen->view();
//   h.advance(5);

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/metrics/HardwareManager.h"
#include "app/metrics/MetricValidator.h"
#include "app/metrics/TBMWrapper.h"
#include "platform/baseband/BasebandService.h"
#include "platform/core/Value.h"
#include "platform/device/DeviceSettings.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/TestHarness.h"
#include "platform/log/Capture.h"
#include "platform/ui/TestSupport.h"

namespace qvs::screens::testing {

// The wrapper's serial queue is made once per process, in the mode the
// dispatch layer picks at that moment; making it under a harness puts it on
// the main loop for every test of the binary.
class WrapperQueueEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    dispatch::TestHarness harness;
    metrics::TBMWrapper::queue();
  }
};
inline ::testing::Environment* const kWrapperQueueEnvironment =
    ::testing::AddGlobalTestEnvironment(new WrapperQueueEnvironment);

enum class DeviceFamily { Yolt, Vesk };

class ScreenHarness {
 public:
  explicit ScreenHarness(DeviceFamily family = DeviceFamily::Yolt) {
    for (const char* name : {"QVS_DOCUMENTS_DIR", "QVS_RESOURCES_DIR", "TZ"}) {
      const char* value = std::getenv(name);
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    static int counter = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("qvs-screens-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(root_ / "Documents");
    setenv("QVS_DOCUMENTS_DIR", (root_ / "Documents").c_str(), 1);
    setenv("TZ", "UTC", 1);

    ui::resetForTesting();
    device::resetForTesting();
    device::setRadioForTesting(family == DeviceFamily::Yolt ? 5 : 4);
    device::setAnswerForTesting("InternalBuild", core::Number::fromBool(true));
    device::setAnswerForTesting("CarrierInstallCapability", core::Number::fromBool(false));

    baseband().resetForTesting();
    useFeed("");
    resetSharedInstances();
  }

  ~ScreenHarness() {
    resetSharedInstances();
    baseband().resetForTesting();
    device::resetForTesting();
    ui::resetForTesting();
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  ScreenHarness(const ScreenHarness&) = delete;
  ScreenHarness& operator=(const ScreenHarness&) = delete;

  // Moves the manual clock on, running everything that falls due.
  void advance(double seconds) { loop_.advance(dispatch::seconds(seconds)); }
  void runUntilIdle() { loop_.runUntilIdle(); }
  dispatch::TestHarness& loop() { return loop_; }

  tbm::sim::BasebandService& baseband() { return tbm::sim::BasebandService::shared(); }
  // The baseband manager's commands so far, by name.
  std::vector<std::string> commandNames() const {
    std::vector<std::string> names;
    for (const auto& c : tbm::sim::BasebandService::shared().commands()) {
      names.push_back(c.command);
    }
    return names;
  }
  // Queries are answered with the records of this feed text.
  void useFeed(const std::string& text) {
    const auto path = root_ / ("feed-" + std::to_string(++feeds_) + ".feed");
    std::ofstream(path) << text;
    baseband().setFeedPathForTesting(path.string());
  }
  // Bundle resources come from an empty folder of the test's own.
  void useEmptyResources() {
    std::filesystem::create_directories(root_ / "resources");
    setenv("QVS_RESOURCES_DIR", (root_ / "resources").c_str(), 1);
  }
  std::filesystem::path documents() const { return root_ / "Documents"; }

  std::shared_ptr<metrics::MetricValidator> validator() const {
    return metrics::MetricValidator::shared();
  }
  const oslog::Capture& log() const { return capture_; }
  oslog::Capture& log() { return capture_; }

 private:
  static void resetSharedInstances() {
    metrics::MetricValidator::resetSharedForTesting();
    metrics::TBMWrapper::resetSharedInstanceForTesting();
    metrics::HardwareManager::resetSharedForTesting();
  }

  std::map<std::string, std::optional<std::string>> saved_;
  std::filesystem::path root_;
  int feeds_ = 0;
  dispatch::TestHarness loop_;
  oslog::Capture capture_;
};

}  // namespace qvs::screens::testing
