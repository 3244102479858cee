#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/core/HostileFilesTestSupport.h"
#include "platform/device/DeviceSettings.h"
#include "platform/device/Morlix.h"
#include "platform/device/Zelvane.h"
#include "platform/log/Capture.h"

namespace {

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override {
    clear();
    for (const auto& p : files_) std::filesystem::remove(p);
  }
  static void clear() {
    for (const char* name :
         {"QVS_DEVICE_PROFILE", "QVS_DEVICE_RADIO", "QVS_DEVICE_InternalBuild",
          "QVS_DEVICE_CarrierInstallCapability", "QVS_DEVICE_DisplayPanelIdentity"})
      unsetenv(name);
    device::resetForTesting();
  }
  std::string writeFile(const std::string& text) {
    auto path =
        std::filesystem::temp_directory_path() / ("device-test-" + std::to_string(files_.size()) +
                                                  "-" + std::to_string(getpid()) + ".profile");
    std::ofstream(path) << text;
    files_.push_back(path);
    return path.string();
  }
  std::vector<std::filesystem::path> files_;
};

TEST_F(DeviceTest, DefaultIsAnInternalYoltDevice) {
  EXPECT_EQ(TelephonyRadiosGetRadio(), 5);
  EXPECT_TRUE(ZLGetBoolAnswer("InternalBuild"));
  EXPECT_FALSE(ZLGetBoolAnswer("CarrierInstallCapability"));
  EXPECT_FALSE(ZLGetBoolAnswer("NoSuchQuestion"));
  EXPECT_FALSE(ZLGetStringAnswer("NoSuchQuestion"));
  EXPECT_FALSE(ZLCopyAnswer("NoSuchQuestion"));
}

TEST_F(DeviceTest, NamedProfiles) {
  struct Case {
    const char* name;
    int radio;
    bool internal, carrier;
  };
  // No reset is needed between the cases: each changes the profile setting, and that alone makes
  // the next question load the new profile.
  for (const Case& c :
       {Case{"yolt-carrier", 5, false, true}, Case{"vesk-internal", 4, true, false},
        Case{"vesk-carrier", 4, false, true}, Case{"vesk-public", 4, false, false}}) {
    SCOPED_TRACE(c.name);
    setenv("QVS_DEVICE_PROFILE", c.name, 1);
    EXPECT_EQ(TelephonyRadiosGetRadio(), c.radio);
    EXPECT_EQ(ZLGetBoolAnswer("InternalBuild"), c.internal);
    EXPECT_EQ(ZLGetBoolAnswer("CarrierInstallCapability"), c.carrier);
  }
}

TEST_F(DeviceTest, ProfileFileAndOverrides) {
  setenv("QVS_DEVICE_PROFILE",
         writeFile("# a Vesk carrier build\n"
                   "radio = -0x2\n"
                   "\n"
                   "  CarrierInstallCapability = yes  \n"
                   "DisplayDriverICChipID = <0a1B>\n"
                   "PanelSerial = 0x00ab\n"
                   "Label = some text\n")
             .c_str(),
         1);
  EXPECT_EQ(TelephonyRadiosGetRadio(), -2);
  EXPECT_TRUE(ZLGetBoolAnswer("CarrierInstallCapability"));
  EXPECT_FALSE(ZLGetBoolAnswer("InternalBuild"));  // a file lists the whole device
  EXPECT_EQ(ZLCopyAnswer("DisplayDriverICChipID"), core::Value(core::Data{0x0a, 0x1b}));
  // The same text gives the number 171 as an object and, below, its original spelling as a string.
  EXPECT_EQ(ZLCopyAnswer("PanelSerial"), core::Value(core::Number::fromInt64(0xab)));
  EXPECT_EQ(ZLGetStringAnswer("PanelSerial"), "0x00ab");  // as written
  EXPECT_EQ(ZLCopyAnswer("Label"), core::Value("some text"));

  // These take effect although the profile is already loaded, because variables are read at each
  // question.
  setenv("QVS_DEVICE_RADIO", "11", 1);
  setenv("QVS_DEVICE_InternalBuild", "TRUE", 1);
  setenv("QVS_DEVICE_CarrierInstallCapability", "0", 1);
  EXPECT_EQ(TelephonyRadiosGetRadio(), 11);
  EXPECT_TRUE(ZLGetBoolAnswer("InternalBuild"));
  EXPECT_FALSE(ZLGetBoolAnswer("CarrierInstallCapability"));

  // Test answers win over every setting.
  device::setRadioForTesting(9);
  device::setAnswerForTesting("InternalBuild", core::Number::fromBool(false));
  // Replaces a text from the profile with a number, which has no string reading.
  device::setAnswerForTesting("Label", core::Number::fromInt32(3));
  EXPECT_EQ(TelephonyRadiosGetRadio(), 9);
  EXPECT_FALSE(ZLGetBoolAnswer("InternalBuild"));
  EXPECT_EQ(ZLCopyAnswer("Label"), core::Value(core::Number::fromInt32(3)));
  EXPECT_FALSE(ZLGetStringAnswer("Label"));  // not a text
}

TEST_F(DeviceTest, EmptySettingsMeanTheDefaults) {
  setenv("QVS_DEVICE_PROFILE", "", 1);
  setenv("QVS_DEVICE_RADIO", "", 1);
  setenv("QVS_DEVICE_InternalBuild", "", 1);
  oslog::Capture capture;
  EXPECT_EQ(TelephonyRadiosGetRadio(), 5);
  EXPECT_TRUE(ZLGetBoolAnswer("InternalBuild"));  // the profile's, not an empty answer
  EXPECT_TRUE(capture.entries().empty());
  EXPECT_EQ(device::checkSettings(), std::nullopt);
}

TEST_F(DeviceTest, SettingsThatPassTheCheckAreAnsweredAsWritten) {
  setenv("QVS_DEVICE_PROFILE", "vesk-public", 1);
  setenv("QVS_DEVICE_RADIO", "0x0b", 1);
  setenv("QVS_DEVICE_InternalBuild", "No", 1);
  setenv("QVS_DEVICE_CarrierInstallCapability", "YES", 1);
  setenv("QVS_DEVICE_DisplayPanelIdentity", "P2", 1);
  EXPECT_EQ(device::checkSettings(), std::nullopt);
  EXPECT_EQ(TelephonyRadiosGetRadio(), 11);
  EXPECT_FALSE(ZLGetBoolAnswer("InternalBuild"));
  EXPECT_TRUE(ZLGetBoolAnswer("CarrierInstallCapability"));
  EXPECT_EQ(ZLGetStringAnswer(kZLDisplayPanelIdentity), "P2");
  unsetenv("QVS_DEVICE_DisplayPanelIdentity");

  // What fails the check is what the library would have misread.
  setenv("QVS_DEVICE_InternalBuild", "ture", 1);
  EXPECT_EQ(
      device::checkSettings(),
      (core::SettingProblem{"QVS_DEVICE_InternalBuild",
                            "\"ture\" is no yes-or-no answer (true, yes, 1, false, no or 0)"}));
  EXPECT_FALSE(ZLGetBoolAnswer("InternalBuild"));
}

TEST_F(DeviceTest, AProgramsOwnProfileWinsOverTheProfileSetting) {
  setenv("QVS_DEVICE_PROFILE", "vesk-carrier", 1);
  // The file does not list CarrierInstallCapability, so the answer is false; a merge with
  // vesk-carrier would make it true.
  device::useProfile(writeFile("DisplayPanelIdentity = P-7\n"));
  EXPECT_EQ(ZLGetStringAnswer(kZLDisplayPanelIdentity), "P-7");
  EXPECT_FALSE(ZLGetBoolAnswer("CarrierInstallCapability"));
  // Only the program's choice is dropped. The variable is still set, so vesk-carrier answers from
  // here on.
  device::resetForTesting();
  EXPECT_FALSE(ZLGetStringAnswer(kZLDisplayPanelIdentity));
  EXPECT_TRUE(ZLGetBoolAnswer("CarrierInstallCapability"));
}

TEST_F(DeviceTest, DamagedProfileIsLeftOutWhole) {
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  // Where the damage is on the second line, a valid radio of 4 comes first, so any use of the part
  // already read would show as 4 instead of the default 5. The largest text is 71680 bytes in a
  // single line; it must be refused for the file's size, not for the line's length.
  const Case cases[] = {
      {"no equals", "radio = 4\nInternalBuild false\n", "line 2: no \"=\" in line"},
      {"empty key", "radio = 4\n = true\n", "line 2: empty key"},
      {"bad radio", "radio = four\n", "line 1: radio is not an integer"},
      {"long line", "radio = 4\nX = " + std::string(5000, 'a') + "\n", "line 2: line longer"},
      {"too large", std::string(70 * 1024, '#'), "larger than 64 KiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    device::resetForTesting();
    setenv("QVS_DEVICE_PROFILE", writeFile(c.text).c_str(), 1);
    // Must exist before the first question, since that question loads the profile and logs the
    // error.
    oslog::Capture capture;
    EXPECT_EQ(TelephonyRadiosGetRadio(), 5);  // the default profile, nothing of the file
    EXPECT_TRUE(ZLGetBoolAnswer("InternalBuild"));
    auto lines = capture.defaultLogTexts();
    ASSERT_EQ(lines.size(), 1u);  // logged once, not per question
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
  }
  device::resetForTesting();
  // A well-formed path to a missing file takes the same way: one error, then the default profile.
  setenv("QVS_DEVICE_PROFILE", "/nonexistent/device.profile", 1);
  oslog::Capture capture;
  EXPECT_EQ(TelephonyRadiosGetRadio(), 5);
  ASSERT_EQ(capture.defaultLogTexts().size(), 1u);
  EXPECT_NE(capture.defaultLogTexts()[0].find("cannot be read"), std::string::npos);
}

TEST_F(DeviceTest, ProfileFilesOfEveryLineEndAreRead) {
  for (const char* end : {"\n", "\r\n", "\r"}) {
    // Prints the line end in escaped form, so that a failure names it readably.
    SCOPED_TRACE(testing::PrintToString(end));
    device::resetForTesting();
    const std::string text = std::string("# vesk carrier") + end + "radio = 4" + end +
                             "CarrierInstallCapability = true" + end;
    setenv("QVS_DEVICE_PROFILE", writeFile(text).c_str(), 1);
    EXPECT_EQ(TelephonyRadiosGetRadio(), 4);
    EXPECT_TRUE(ZLGetBoolAnswer("CarrierInstallCapability"));
  }
}

TEST_F(DeviceTest, ProfileThatIsNotARegularFileIsRefusedWithoutBlocking) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("device-test-hostile-" + std::to_string(getpid()) + ".profile"))
                               .string();
  for (const auto& hostile : core::testing::kHostileFiles) {
    SCOPED_TRACE(hostile.name);
    // The path is the same in every round, so without a reset the profile kept from the round
    // before would answer and nothing would be logged.
    device::resetForTesting();
    core::testing::makeHostileFile(hostile.kind, path, 64 * 1024);
    setenv("QVS_DEVICE_PROFILE", path.c_str(), 1);
    oslog::Capture capture;
    EXPECT_EQ(TelephonyRadiosGetRadio(), 5);  // the default profile
    // This path is not in files_, so TearDown would leave it behind; it is cleared before the
    // ASSERT, which can end the test early.
    core::testing::clearHostileFile(path);
    ASSERT_EQ(capture.defaultLogTexts().size(), 1u);
    const std::string reason = core::testing::refusalReason(hostile.kind, 64 * 1024);
    // Matching from the opening bracket also checks that no line number stands before the reason.
    EXPECT_NE(capture.defaultLogTexts()[0].find("profile file (" + reason), std::string::npos)
        << capture.defaultLogTexts()[0];
  }
}

}  // namespace
