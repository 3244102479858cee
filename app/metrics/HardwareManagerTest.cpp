/*
 * Checks how the profile follows from faked device answers, and that the shared profile is read
 * once. Each test sets the answers first and then builds a profile, because the constructor is
 * what reads them; later changes to the answers do not reach an existing profile.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/metrics/HardwareManager.h"
#include "platform/device/DeviceSettings.h"

namespace {

using core::Number;
using metrics::HardwareManager;

// Resets on both sides of a test, so neither faked answers nor a shared profile made from them
// carry over to the next one.
class HardwareManagerTest : public ::testing::Test {
 protected:
  HardwareManagerTest() { reset(); }
  ~HardwareManagerTest() override { reset(); }

  static void reset() {
    device::resetForTesting();
    HardwareManager::resetSharedForTesting();
  }
  static void setDevice(int radio, bool internal, bool carrier) {
    device::setRadioForTesting(radio);
    device::setAnswerForTesting("InternalBuild", Number::fromBool(internal));
    device::setAnswerForTesting("CarrierInstallCapability", Number::fromBool(carrier));
  }
};

TEST_F(HardwareManagerTest, RadioTypeChoosesTheFamily) {
  struct Case {
    int radio;
    bool yolt;
  };
  // Covers the four accepted types, their neighbours and values unfit as a shift count. 0x1005 has
  // 5 in its low five bits, so it would pass as type 5 if the range check were dropped and the
  // shift count wrapped at 32. The lowest int is written as a subtraction because 2147483648 does
  // not fit an int.
  const Case cases[] = {{5, true},
                        {9, true},
                        {10, true},
                        {11, true},
                        {4, false},
                        {6, false},
                        {8, false},
                        {12, false},
                        {0, false},
                        {-1, false},
                        {-2147483647 - 1, false},
                        {0x1005, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio);
    setDevice(c.radio, false, false);
    // Built directly rather than through shared(), which would keep the first case's answers for
    // the whole loop.
    HardwareManager profile;
    EXPECT_EQ(profile.isYoltDevice, c.yolt);
    EXPECT_EQ(profile.deviceConfigFileName, c.yolt ? "QVS1" : "QVS2");
    EXPECT_EQ(profile.metricTriggerID, c.yolt ? 0x7F0013 : 0x4F605B);
    EXPECT_EQ(profile.yoltDevice, "yolt");
  }
}

TEST_F(HardwareManagerTest, BuildKinds) {
  struct Case {
    bool internal, carrier, either;
  };
  for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true},
                        Case{true, true, true}}) {
    setDevice(4, c.internal, c.carrier);
    HardwareManager profile;
    EXPECT_EQ(profile.isInternalBuild, c.internal);
    EXPECT_EQ(profile.isCarrierBuild, c.carrier);
    EXPECT_EQ(profile.isInternalOrCarrierBuild, c.either);
  }
}

TEST_F(HardwareManagerTest, SharedProfileAsksTheDeviceOnce) {
  setDevice(9, false, true);
  auto shared = HardwareManager::shared();
  // The answers now contradict the profile already made, so the checks below hold only if shared()
  // does not ask again.
  setDevice(4, true, false);
  EXPECT_EQ(HardwareManager::shared(), shared);
  EXPECT_TRUE(HardwareManager::shared()->isYoltDevice);
  EXPECT_FALSE(HardwareManager::shared()->isInternalBuild);

  HardwareManager::resetSharedForTesting();
  EXPECT_FALSE(HardwareManager::shared()->isYoltDevice);
  EXPECT_TRUE(HardwareManager::shared()->isInternalBuild);
}

}  // namespace
