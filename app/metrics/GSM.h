#pragma once
// The processor's GSM working tables: the neighbours that a GSM cell
// measures, per radio technology. Each starts with one empty dictionary.

#include "app/metrics/MetricConversions.h"

namespace metrics {

struct GSM {
  MetricRows eUtraNbrMeas{core::Dictionary()};
  MetricRows utraNbrMeas{core::Dictionary()};
  MetricRows geraNbrMeas{core::Dictionary()};
};

}  // namespace metrics
