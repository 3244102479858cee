#pragma once
// The decoded contents of one metric group, as the store, the archive
// "AllMetricsV3" and the screens hold them.

#include <map>
#include <memory>
#include <vector>

#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/SecureCoding.h"
#include "platform/core/Value.h"

namespace metrics {

class MetricItem : public archive::SecureCodable<MetricItem> {
 public:
  // Its name inside archives.
  static constexpr const char* kArchiveClassName = "QVSInternal_4.MetricItem";

  MetricItem(core::Text groupTitle, core::Text subGroupTitle, core::Text timestamp,
             std::vector<core::Dictionary> metricContents);

  static std::shared_ptr<MetricItem> init(core::Text groupTitle, core::Text subGroupTitle,
                                          core::Text timestamp,
                                          std::vector<core::Dictionary> metricContents);

  core::Text groupTitle;                         // "LTE", "UMTS", "GSM", "Device Info", "MISC"
  core::Text subGroupTitle;                      // "Serving Cell Info"
  core::Text timestamp;                          // a date text, "" when there is none
  std::vector<core::Dictionary> metricContents;  // one dictionary per row or repeated element

  // Writes "groupTitle", "subGroupTitle", "timestamp", "metricContents".
  void encodeWithCoder(archive::KeyedArchiver& coder) const override;
  // Nothing unless every key is present with a value of its field's type.
  static std::shared_ptr<MetricItem> initWithCoder(archive::KeyedUnarchiver& coder);

  friend bool operator==(const MetricItem& a, const MetricItem& b);
};

// The store and the root of "AllMetricsV3": metric key -> item.
using MetricItemDictionary = std::map<core::Text, std::shared_ptr<MetricItem>, std::less<>>;

}  // namespace metrics
