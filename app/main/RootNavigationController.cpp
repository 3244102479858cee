/*
 * Replaces the app's metric configuration with the one bundled for this device when the view
 * loads, then starts listening and sends one query, stopping early if the resource is missing or
 * the configuration is refused.
 */
#include "app/main/RootNavigationController.h"

#include <optional>
#include <string>
#include <utility>

#include "app/metrics/Loggers.h"
#include "platform/core/Bundle.h"
#include "platform/ui/Color.h"

namespace qvs {

RootNavigationController::RootNavigationController(
    std::shared_ptr<ui::ViewController> rootViewController)
    : RootNavigationSharedInstances(), ui::NavigationController(std::move(rootViewController)) {}

void RootNavigationController::viewDidLoad() {
  ui::NavigationController::viewDidLoad();
  navigationBar()->setTintColor(ui::Color::named("ButtonSelected"));
  navigationBar()->setBarTintColor(ui::Color::named("Background"));

  // An earlier launch may have left a configuration behind.
  if (myTBMWrapper) myTBMWrapper->removeZOQConfigForAppid(metrics::kTBMClientName);

  std::optional<std::string> path = core::Bundle::main().pathForResource(
      hardwareManager->deviceConfigFileName, kConfigurationResourceType);
  if (!path) {
    metrics::metricLog().error("Metric Log File path doesn't exist");
    return;
  }
  // A missing wrapper and a refused configuration both end here, before listening or querying
  // starts.
  if (!myTBMWrapper || !myTBMWrapper->addZOQConfigForAppId(metrics::kTBMClientName, *path)) return;

  if (const auto& wrapper = myMetricValidator->mySharedTBMInstance) wrapper->listen();
  // 9999 goes out as the trigger reference and metricTriggerID as the trigger ID; the other fields
  // are 0.
  myTBMWrapper->querySpecificMetric(metrics::kTBMClientName, 9999, 0,
                                    hardwareManager->metricTriggerID, 0, 0);
}

void RootNavigationController::didReceiveMemoryWarning() {
  ui::NavigationController::didReceiveMemoryWarning();
}

}  // namespace qvs
