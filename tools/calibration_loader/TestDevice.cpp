#include "tools/calibration_loader/TestDevice.h"

#include <sstream>

#include "platform/device/DeviceSettings.h"
#include "platform/device/Zelvane.h"
#include "tools/calibration_loader/Loader.h"
#include "tools/calibration_loader/stream/SampleCalibration.h"

namespace loader::testing {

// The device answers live outside this object: building or destroying one TestDevice resets them
// for any other that is alive.
TestDevice::TestDevice(const std::string& type) {
  device::resetForTesting();
  device::setAnswerForTesting(kZLDisplayPanelIdentity, core::Value("PANEL-1"));
  platform.system.set("hw.targettype", type);
  panel = platform.registry.addEntry("IOVelmarPanel", "panel");
  service = platform.registry.addEntry(display::kFramebufferServiceClass, "display", panel);
  nvram = platform.registry.addEntry(display::kNvramServiceClass, "nvram");
  platform.registry.putProperty(service, "NormalModeEnable", core::Number::fromBool(true));
  platform.framebuffer.setService(service);
  setPanelItem(calstream::sampleCalibration());
  // Installed after the initial NormalModeEnable is stored, so that value is not recorded. It
  // captures this, so the object must stay where it was built.
  platform.registry.onPropertySet = [this](display::RegistryEntry entry, const std::string& key) {
    if (entry == service && key == "NormalModeEnable") modeChanges_.push_back(normalMode());
    return true;
  };
}

TestDevice::~TestDevice() {
  device::resetForTesting();
}

RunResult TestDevice::run(std::vector<std::string> args, const std::string& standardInput) {
  std::istringstream in(standardInput);
  return run(std::move(args), in);
}

RunResult TestDevice::run(std::vector<std::string> args, std::istream& in) {
  args.insert(args.begin(), "IOVMB_KSR_Loader");
  std::ostringstream out, err;
  RunResult result;
  result.code = run_loader(args, platform, in, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

void TestDevice::setPanelItem(const core::Data& bytes) {
  // Class and instance must match what the loader looks up for the panel key: "ADCL" and the
  // identity set in the constructor.
  platform.store.putItem("ADCL", "PANEL-1", bytes);
}

void TestDevice::setBootArgs(const std::string& text) {
  platform.registry.putProperty(nvram, "boot-args", core::Value(text));
}

// A missing property or one that is not a number reads as false.
bool TestDevice::normalMode() const {
  auto value = platform.registry.copyProperty(service, "NormalModeEnable");
  return value && value->number() && value->number()->boolValue();
}

void TestDevice::setNormalMode(bool on) {
  platform.registry.putProperty(service, "NormalModeEnable", core::Number::fromBool(on));
}

std::string usageText(const std::string& program) {
  return "usage: " + program +
         " [-n] [-C] (-F | -i <infile> | --fs | --launchd_boot )\n"
         "\t-n: do not attempt mode change\n"
         "\t-C: do not ignore CDFD sections\n"
         "\t-F: get data from KSR\n"
         "\t-i: parse unsigned KSR file\n"
         "\t--fs: read data from /System/Library/Display\n"
         "\t--launchd_boot: default boot action for this device\n"
         "\t--latleak_bin: set bin (float) for lateral leakage interpolation\n";
}

}  // namespace loader::testing
