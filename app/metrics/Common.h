#pragma once
// The processor's working tables shared by every technology: the active
// bearers and the SIM files. Each starts with one empty dictionary.

#include "app/metrics/MetricConversions.h"

namespace metrics {

struct Common {
  MetricRows activeBearer{core::Dictionary()};
  MetricRows simContents{core::Dictionary()};
};

}  // namespace metrics
