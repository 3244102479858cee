#pragma once
// A device in memory for the loader's tests: a K514 with its display
// service (in normal mode), the panel above it, NVRAM, and a factory data
// store item for its panel; runs the whole tool in-process.

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/display/Platform.h"

namespace loader::testing {

struct RunResult {
  int code = -1;
  std::string out;
  std::string err;
};

class TestDevice {
 public:
  explicit TestDevice(const std::string& type = "K514");
  ~TestDevice();

  // Runs the tool with the arguments after the program name.
  RunResult run(std::vector<std::string> args, const std::string& standardInput = {});
  RunResult run(std::vector<std::string> args, std::istream& standardInput);

  void setPanelItem(const core::Data& bytes);  // the "ADCL" item of the panel
  void setBootArgs(const std::string& text);
  bool normalMode() const;
  void setNormalMode(bool on);
  // The NormalModeEnable values the tool set, in order.
  std::vector<bool> modeChanges() const { return modeChanges_; }

  display::Platform platform;
  display::RegistryEntry panel;
  display::RegistryEntry service;
  display::RegistryEntry nvram;

 private:
  std::vector<bool> modeChanges_;
};

// "usage: <name> ..." with its lines, as the tool prints it.
std::string usageText(const std::string& program);

}  // namespace loader::testing
