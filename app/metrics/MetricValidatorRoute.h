#pragma once
// One row of the processor's dispatch table. Internal to the processor.

#include <cstdint>
#include <string_view>

#include "app/metrics/MetricValidator.h"

namespace metrics {

struct MetricValidator::Route {
  std::int64_t metricID;
  std::string_view className;  // the message class that decodes the payload
  Branch branch;
  std::string_view group;  // of the generic branches' items
  std::string_view subGroup;

  std::string metricKey() const { return std::string(group) + " " + std::string(subGroup); }
};

}  // namespace metrics
