/*
 * Derives the device profile from the radio type and two build answers, and keeps one shared
 * instance of it. Creation and reset take the same mutex; a caller that still holds the earlier
 * pointer keeps that profile alive after a reset.
 */
#include "app/metrics/HardwareManager.h"

#include <mutex>

#include "platform/device/Morlix.h"
#include "platform/device/Zelvane.h"

namespace metrics {

namespace {

// Radio types 5, 9, 10 and 11 are the Yolt baseband family.
constexpr unsigned kYoltRadioMask = 0xE20;
constexpr unsigned kHighestYoltRadio = 11;

std::string radioFamily(int radioType) {
  // A negative type becomes a huge unsigned number, so the one comparison rejects it before the
  // shift, whose count thus stays within 0 to 11. Type 9 shifts 0xE20 to 7, low bit set; type 8
  // gives 14, low bit clear.
  const unsigned type = static_cast<unsigned>(radioType);
  if (type <= kHighestYoltRadio && ((kYoltRadioMask >> type) & 1U) != 0) return "yolt";
  return "unknown";
}

std::mutex& sharedMutex() {
  static std::mutex mutex;
  return mutex;
}

// Never destroyed: the profile lives as long as the process.
std::shared_ptr<HardwareManager>& sharedSlot() {
  static auto* slot = new std::shared_ptr<HardwareManager>();
  return *slot;
}

}  // namespace

std::shared_ptr<HardwareManager> HardwareManager::shared() {
  std::lock_guard lock(sharedMutex());
  std::shared_ptr<HardwareManager>& slot = sharedSlot();
  if (!slot) slot = std::make_shared<HardwareManager>();
  return slot;
}

void HardwareManager::resetSharedForTesting() {
  std::lock_guard lock(sharedMutex());
  sharedSlot().reset();
}

HardwareManager::HardwareManager() {
  const std::string family = radioFamily(TelephonyRadiosGetRadio());
  isInternalBuild = ZLGetBoolAnswer("InternalBuild");
  isCarrierBuild = ZLGetBoolAnswer("CarrierInstallCapability");
  // Member initialisers run before this body, so yoltDevice already holds "yolt".
  isYoltDevice = family == yoltDevice;
  isInternalOrCarrierBuild = isInternalBuild || isCarrierBuild;
  deviceConfigFileName = isYoltDevice ? "QVS1" : "QVS2";
  metricTriggerID = isYoltDevice ? 0x7F0013 : 0x4F605B;
}

}  // namespace metrics
