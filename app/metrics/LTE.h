#pragma once
// The processor's LTE working tables. Lists of dictionaries start with one
// empty dictionary, so an item filed before the first report that carries
// its list shows that one empty row.

#include <string>
#include <vector>

#include "app/metrics/MetricConversions.h"
#include "platform/core/Value.h"

namespace metrics {

struct LTE {
  // The report's own keys that the "LTE Sel Resel Parameters" item shows, in
  // the order the report lists them.
  static const std::vector<std::string>& selReselTemplateKeys();

  core::Dictionary SelReselCellInfo = emptyTemplate(selReselTemplateKeys());
  MetricRows EutraNbrs{core::Dictionary()};
  MetricRows RsrpRsrqSinr{core::Dictionary()};
  MetricRows TxPower{core::Dictionary()};
  MetricRows EutraNbrsMeas{core::Dictionary()};
  MetricRows UtraNbrsMeas{core::Dictionary()};
  MetricRows GeraNbrsMeas{core::Dictionary()};
  MetricRows CAStatusList{core::Dictionary()};
  MetricRows MMCommonInfo{core::Dictionary()};
  core::Value IMSI = core::Value("");
};

}  // namespace metrics
