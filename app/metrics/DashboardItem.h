#pragma once
// One row of the Dashboard, as its list and the archive "dashboardMetricsV3"
// hold it.

#include <memory>
#include <vector>

#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/SecureCoding.h"
#include "platform/core/Value.h"

namespace metrics {

class DashboardItem : public archive::SecureCodable<DashboardItem> {
 public:
  // Its name inside archives.
  static constexpr const char* kArchiveClassName = "QVSInternal_4.DashboardItem";

  DashboardItem(core::Text groupTitle, core::Text subGroupTitle, core::Text metricTitle,
                core::Text metricValue, core::Text metricKey, core::Text timestamp);

  core::Text groupTitle;     // group of the MetricItem that feeds the row
  core::Text subGroupTitle;  // its subgroup
  core::Text metricTitle;    // the row's title
  core::Text metricValue;    // last value shown; "" until the Dashboard fills it
  core::Text metricKey;      // key looked up in the MetricItem's content dictionaries
  core::Text timestamp;      // time text of the last value; "" until filled

  // Writes the six texts under their own names, in field order.
  void encodeWithCoder(archive::KeyedArchiver& coder) const override;
  // Nothing unless all six keys are present and hold texts.
  static std::shared_ptr<DashboardItem> initWithCoder(archive::KeyedUnarchiver& coder);

  friend bool operator==(const DashboardItem& a, const DashboardItem& b);
};

// The Dashboard's rows and the root of "dashboardMetricsV3".
using DashboardItemList = std::vector<std::shared_ptr<DashboardItem>>;

}  // namespace metrics
