/*
 * Carries a run from the arguments to the exit code. start_up fills the run state held in Tool,
 * and run_passes then works from it. An error on the way leaves as a thrown tool_exit, whose code
 * becomes the answer.
 */
#include "tools/calibration_loader/Loader.h"

#include <new>

#include "tools/calibration_loader/CommandLine.h"
#include "tools/calibration_loader/ParserHost.h"
#include "tools/calibration_loader/Pass.h"
#include "tools/calibration_loader/Sources.h"
#include "tools/calibration_loader/Tool.h"

namespace loader {

namespace {

void connect_display(Tool& t) {
  display::Framebuffer& framebuffer = t.platform.framebuffer;
  std::uint32_t result = framebuffer.IOVelmarGetMainDisplay(&t.run.display);
  // A zero result without a handle is refused as well, and the message then shows 0x0.
  if (result != 0 || !t.run.display) t.error_exit("Failed to connect to IOVMB: 0x%x", result);
  t.run.service = framebuffer.IOVelmarGetServiceObject(t.run.display);
  if (t.run.service == display::kNoEntry) t.error_exit("Failed to get IOVMB service");
}

void start_up(Tool& t, std::span<const std::string> args) {
  // Before everything: a run that calls for the usage text reads nothing
  // of the device.
  if (calls_for_usage(args)) usage(t);
  read_device_type(t);
  parse_options(t, args);
  read_boot_argument(t);
  connect_display(t);
  // Waits for parse_options, which settles the source.
  if (t.run.source == source_folder) find_folder_matches(t);
  start_parser(t);
}

}  // namespace

int run_loader(std::span<const std::string> args, display::Platform& platform, std::istream& in,
               std::ostream& out, std::ostream& err) {
  Tool t(platform, in, out, err);
  t.program = args.empty() ? "IOVMB_KSR_Loader" : args.front();
  try {
    try {
      start_up(t, args);
      run_passes(t);
      return exit_success;
    } catch (const std::bad_alloc&) {
      // The nested try lets a tool_exit thrown from this handler reach the outer catch; a sibling
      // handler of the same try would not receive it.
      t.fail("out of memory.");
    }
  } catch (const tool_exit& e) {
    return e.code;
  }
}

}  // namespace loader
