// IOVMB_KSR_Loader on the simulated device that the device folder holds.
#include <iostream>
#include <string>
#include <vector>

#include "platform/display/DeviceFolder.h"
#include "tools/calibration_loader/CommandLine.h"
#include "tools/calibration_loader/Loader.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  // The usage text needs no device: the folder is neither made nor read.
  if (loader::calls_for_usage(args)) {
    display::Platform none;
    return loader::run_loader(args, none, std::cin, std::cout, std::cerr);
  }
  bool isDefault = false;
  auto folder = display::deviceFolderSetting(&isDefault);
  if (!folder) {
    std::cerr << "error: no device folder: set QVS_DISPLAY_DEVICE\n";
    return 1;
  }
  if (isDefault) {
    if (auto error = display::makeDeviceFolder(*folder, QVS_LOADER_SAMPLE_DEVICE)) {
      std::cerr << "error: " << *error << "\n";
      return 1;
    }
  }
  display::Platform platform;
  display::DeviceFolder device(*folder);
  if (auto error = device.load(platform)) {
    std::cerr << "error: " << *error << "\n";
    return 1;
  }
  device.beginRun(args);
  int status = loader::run_loader(args, platform, std::cin, std::cout, std::cerr);
  device.endRun(status);
  return status;
}
