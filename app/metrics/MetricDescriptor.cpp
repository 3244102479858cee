/*
 * Hands out six fixed metric descriptors by reference, each a function-local static, so concurrent
 * first calls are safe and no static initialization order matters.
 */
#include "app/metrics/MetricDescriptor.h"

namespace metrics {

const MetricDescriptor& MetricDescriptor::lteRrcStateMetric() {
  static const MetricDescriptor d{"LTE", "RRC State", 0x3C4E04};
  return d;
}

const MetricDescriptor& MetricDescriptor::lteServingCellInfoMetric() {
  static const MetricDescriptor d{"LTE", "Serving Cell Info", 0x3C40C2};
  return d;
}

const MetricDescriptor& MetricDescriptor::lteServingCellMeasMetric() {
  static const MetricDescriptor d{"LTE", "Serving Cell Meas", 0x3C4F6A};
  return d;
}

const MetricDescriptor& MetricDescriptor::lteCaStatusMetric() {
  static const MetricDescriptor d{"LTE", "CA Status", 0x3CD313};
  return d;
}

// The group title holds a blank itself, so metricKey() gives "Device Info SIM Files"; a key can't
// be split back into its titles at the first blank.
const MetricDescriptor& MetricDescriptor::simFilesMetric() {
  static const MetricDescriptor d{"Device Info", "SIM Files", 0x3C0013};
  return d;
}

const MetricDescriptor& MetricDescriptor::lteCdrxMetric() {
  static const MetricDescriptor d{"LTE", "C-DRX", 0x3C4E18};
  return d;
}

}  // namespace metrics
