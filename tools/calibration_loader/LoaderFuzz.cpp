// Runs the whole tool in-process on a memory input. The first byte picks
// the options and the device's state; the rest is the calibration stream,
// read from the factory data store or from standard input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/device/DeviceSettings.h"
#include "tools/calibration_loader/TestDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::uint8_t mode = data[0];
  core::Data stream(data + 1, data + size);
  loader::testing::TestDevice d(mode & 0x40 ? "R691m" : "K514");
  std::vector<std::string> args;
  if (mode & 0x01) args.push_back("-n");
  if (mode & 0x02) args.push_back("-C");
  if (mode & 0x08) d.setBootArgs("iovmb_force_normal_mode=1");
  d.setNormalMode((mode & 0x10) == 0);
  std::string standardInput;
  if (mode & 0x20) {
    args.insert(args.end(), {"-i", "-"});
    standardInput.assign(stream.begin(), stream.end());
  } else {
    args.push_back(mode & 0x04 ? "--launchd_boot" : "-F");
    d.setPanelItem(stream);
    device::setAnswerForTesting("DisplayDriverICChipID", core::Data{0x0a, 0x1b, 0x2c, 0x3d});
    d.platform.store.putItem("SDCl", "0A1B2C3D", stream);
  }
  d.run(args, standardInput);
  return 0;
}
