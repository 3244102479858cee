#pragma once
// The device profile, read once per process: baseband family, build kind,
// the metric configuration resource and the trigger ID of metric queries.

#include <cstdint>
#include <memory>
#include <string>

namespace metrics {

class HardwareManager {
 public:
  // The single profile, made on first use (safe from any thread).
  static std::shared_ptr<HardwareManager> shared();
  // Tests: the next shared() asks the device again.
  static void resetSharedForTesting();

  // Asks the device.
  HardwareManager();

  bool isInternalBuild = false;
  bool isCarrierBuild = false;
  std::string deviceConfigFileName = "QVS2";  // resource of type "deviceconfig"
  std::int32_t metricTriggerID = 0x4F605B;
  const std::string yoltDevice = "yolt";
  bool isYoltDevice = false;
  bool isInternalOrCarrierBuild = false;
};

}  // namespace metrics
