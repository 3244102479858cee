#pragma once
// The processor's UMTS working tables; lists start with one empty
// dictionary, the reselection template with every key holding "".

#include <string>
#include <vector>

#include "app/metrics/MetricConversions.h"
#include "platform/core/Value.h"

namespace metrics {

struct UMTS {
  // The report's own keys that the "UMTS Sel Resel Parameters" item shows.
  static const std::vector<std::string>& selReselTemplateKeys();

  MetricRows rXInfo{core::Dictionary()};
  MetricRows TxPower{core::Dictionary()};
  core::Dictionary SelReselCellInfo = emptyTemplate(selReselTemplateKeys());
  MetricRows eUtraNbrs{core::Dictionary()};
  MetricRows utraNbrs{core::Dictionary()};
  MetricRows geraNbrs{core::Dictionary()};
  MetricRows eUtraNbrMeas{core::Dictionary()};
  MetricRows utraNbrMeas{core::Dictionary()};
  MetricRows geraNbrMeas{core::Dictionary()};
};

}  // namespace metrics
