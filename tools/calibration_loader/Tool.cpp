#include "tools/calibration_loader/Tool.h"

#include <ostream>

#include "tools/calibration_loader/ExitCleanup.h"

namespace loader {

Tool::Tool(display::Platform& platform, std::istream& in, std::ostream& out, std::ostream& err)
    : platform(platform), in(in), out(out), err(err) {}

Tool::~Tool() {
  // The store keeps its log handler, which prints through this tool.
  platform.store.TMKSRLogSetHandler(nullptr);
  clear_pass();
  // An error inside the clean-up ends the run before the display is
  // released; it is released here all the same.
  if (run.display) platform.framebuffer.IOVelmarRelease(run.display);
  run.display = nullptr;
}

void Tool::fail(const std::string& message) {
  line("error: ", message);
  if (!run.cleanup_done) exit_cleanup(*this);
  throw tool_exit{exit_error};
}

void Tool::print_output(const std::string& text) {
  out << text;
  out.flush();
}

void Tool::clear_pass() {
  pass.input.reset();
  pass.store_data.reset();
  pass = pass_state{};
}

void Tool::line(const char* prefix, const std::string& message) {
  err << prefix << message << '\n';
  err.flush();
}

}  // namespace loader
