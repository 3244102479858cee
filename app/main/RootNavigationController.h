#pragma once
// The navigation controller at the window's root. It holds the three
// process-wide instances of the metric side and, when its view loads,
// registers the app's metric configuration and asks for the first report.

#include <memory>

#include "app/metrics/HardwareManager.h"
#include "app/metrics/MetricValidator.h"
#include "app/metrics/TBMWrapper.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace qvs {

// Filled before the navigation controller itself is made, in this order:
// the wrapper with its manager handle, the metric processor (which listens
// on that wrapper), then the device profile.
struct RootNavigationSharedInstances {
  std::shared_ptr<metrics::TBMWrapper> myTBMWrapper = metrics::TBMWrapper::sharedInstance();
  std::shared_ptr<metrics::MetricValidator> myMetricValidator = metrics::MetricValidator::shared();
  std::shared_ptr<metrics::HardwareManager> hardwareManager = metrics::HardwareManager::shared();
};

class RootNavigationController : public RootNavigationSharedInstances,
                                 public ui::NavigationController {
 public:
  static constexpr const char* kConfigurationResourceType = "deviceconfig";

  explicit RootNavigationController(
      std::shared_ptr<ui::ViewController> rootViewController = nullptr);

  // Registers the metric configuration (once, when the view first loads).
  void viewDidLoad() override;
  void didReceiveMemoryWarning() override;
};

}  // namespace qvs
