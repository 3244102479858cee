#pragma once
// What the browser's and the details screen's tests share: a fresh device
// profile, processor and baseband service over a Documents directory of the
// test's own, a manual clock, and a window whose navigation controller
// shows the screen under test.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/metrics/ArchiveStore.h"
#include "app/metrics/HardwareManager.h"
#include "app/metrics/MetricItem.h"
#include "app/metrics/MetricValidator.h"
#include "app/metrics/TBMWrapper.h"
#include "platform/baseband/BasebandService.h"
#include "platform/core/Value.h"
#include "platform/device/DeviceSettings.h"
#include "platform/dispatch/TestHarness.h"
#include "platform/log/Capture.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestSupport.h"
#include "platform/ui/Window.h"

namespace qvs::screens::testing {

// The manual clock's first instant, as the screens write it with TZ=UTC.
inline constexpr const char* kStartText = "11/14/2023 22:13:20 UTC";

enum class Radio { Yolt = 5, Vesk = 4 };

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() {
    const char* documents = std::getenv("QVS_DOCUMENTS_DIR");
    if (documents != nullptr) savedDocuments_ = documents;
    root_ = std::filesystem::temp_directory_path() /
            ("browser-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter()));
    std::filesystem::create_directories(root_ / "Documents");
    setenv("QVS_DOCUMENTS_DIR", (root_ / "Documents").c_str(), 1);
    // No feed records: the tests decide what the archive holds.
    const auto feed = root_ / "empty.feed";
    std::ofstream(feed).put('\n');
    ui::resetForTesting();
    service().resetForTesting();
    service().setFeedPathForTesting(feed.string());
    setProfile(Radio::Yolt, true);
  }

  ~ScreenTest() override {
    window_.reset();
    navigation_.reset();
    metrics::MetricValidator::resetSharedForTesting();
    metrics::TBMWrapper::resetSharedInstanceForTesting();
    metrics::HardwareManager::resetSharedForTesting();
    device::resetForTesting();
    service().resetForTesting();
    ui::resetForTesting();
    if (savedDocuments_) {
      setenv("QVS_DOCUMENTS_DIR", savedDocuments_->c_str(), 1);
    } else {
      unsetenv("QVS_DOCUMENTS_DIR");
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  static tbm::sim::BasebandService& service() { return tbm::sim::BasebandService::shared(); }

  // A new device profile; the shared instances are made again from it.
  void setProfile(Radio radio, bool internalBuild) {
    device::resetForTesting();
    device::setRadioForTesting(static_cast<int>(radio));
    device::setAnswerForTesting("InternalBuild", core::Number::fromBool(internalBuild));
    device::setAnswerForTesting("CarrierInstallCapability", core::Number::fromBool(false));
    metrics::MetricValidator::resetSharedForTesting();
    metrics::TBMWrapper::resetSharedInstanceForTesting();
    metrics::HardwareManager::resetSharedForTesting();
  }

  static void writeArchive(const metrics::MetricItemDictionary& items) {
    ASSERT_TRUE(metrics::saveObject(metrics::kAllMetricsArchiveKey, items));
  }

  // Shows the controller as the root of a navigation controller in a key
  // window and runs the display pass.
  void show(const std::shared_ptr<ui::ViewController>& controller) {
    navigation_ = std::make_shared<ui::NavigationController>(controller);
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    harness.runUntilIdle();
  }

  void advance(double seconds) {
    harness.advance(
        std::chrono::duration_cast<dispatch::Duration>(std::chrono::duration<double>(seconds)));
  }

  std::size_t queryCount() const {
    std::size_t n = 0;
    for (const auto& c : service().commands()) {
      if (c.command == tbm::kCommandQueryMetric) ++n;
    }
    return n;
  }

  dispatch::TestHarness harness;
  oslog::Capture capture;
  std::shared_ptr<ui::NavigationController> navigation_;
  std::shared_ptr<ui::Window> window_;

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }

  std::filesystem::path root_;
  std::optional<std::string> savedDocuments_;
};

inline core::Value i32(std::int32_t v) {
  return core::Number::fromInt32(v);
}

}  // namespace qvs::screens::testing
