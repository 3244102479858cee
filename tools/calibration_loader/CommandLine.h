#pragma once
// The command line: options, the usage text and the start-up steps that
// read the device and the boot argument.

#include <span>
#include <string>

namespace loader {

class Tool;

// Prints the usage text to standard error and ends the run with exit 2.
[[noreturn]] void usage(Tool& t);
// Whether the arguments (the program name first) call for the usage text:
// none after the name, an option not in the table, a missing value, a
// second -i or not exactly one source, met before any refused value. Looks
// at the words only, so a run can answer it before it reads the device.
bool calls_for_usage(std::span<const std::string> args);
// Reads the options left to right into the run state.
void parse_options(Tool& t, std::span<const std::string> args);
// Reads "hw.targettype" into the device type and looks it up.
void read_device_type(Tool& t);
// Reads "hw.targettype" again, with the folder source's message.
void reread_target_type(Tool& t);
// Sets force_normal_mode when the NVRAM boot arguments ask for it.
void read_boot_argument(Tool& t);

}  // namespace loader
