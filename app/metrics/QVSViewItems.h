#pragma once
// The section and item names of the All Metrics browser, per baseband family
// and build kind. Every item name is the subgroup under which the processor
// files that report, so section + " " + item is a metric key.

#include <string>
#include <vector>

namespace metrics {

struct QVSViewItems {
  QVSViewItems();

  // Section names.
  std::vector<std::string> yoltLaunchViewItemNames;
  std::vector<std::string> publicYoltLaunchViewItemNames;
  std::vector<std::string> publicVeskLaunchViewItemNames;
  // Item names, one list per section, in section order.
  const std::vector<std::vector<std::string>> yoltFirstLevelViewItems;
  const std::vector<std::vector<std::string>> yoltPublicFirstLevelViewItems;
  const std::vector<std::vector<std::string>> veskPublicFirstLevelViewItems;
};

}  // namespace metrics
