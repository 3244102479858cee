#pragma once
// One run of the loader: the platform it runs on, its streams, its run and
// pass state, and the three printers. A fatal error prints its line, runs
// the exit clean-up and unwinds to the tool's entry as a tool_exit, which
// the entry turns into the exit code.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "platform/core/Format.h"
#include "platform/display/Platform.h"
#include "tools/calibration_loader/PassState.h"
#include "tools/calibration_loader/RunState.h"

namespace loader {

inline constexpr int exit_success = 0;
inline constexpr int exit_error = 1;
inline constexpr int exit_usage = 2;

struct tool_exit {
  int code;
};

class Tool {
 public:
  Tool(display::Platform& platform, std::istream& in, std::ostream& out, std::ostream& err);
  ~Tool();
  Tool(const Tool&) = delete;
  Tool& operator=(const Tool&) = delete;

  // "error: " + message; the exit clean-up unless it has run; exit 1.
  template <typename... Args>
  [[noreturn]] void error_exit(core::FormatString format, const Args&... args) {
    fail(core::format(format, args...));
  }
  [[noreturn]] void fail(const std::string& message);

  template <typename... Args>
  void print_warning(core::FormatString format, const Args&... args) {
    line("warning: ", core::format(format, args...));
  }

  template <typename... Args>
  void print_info(core::FormatString format, const Args&... args) {
    line("info: ", core::format(format, args...));
  }

  // A line of the tool's standard output.
  void print_output(const std::string& text);

  // Clears the pass state: releases the tables, closes the input (standard
  // input too) and releases the store data.
  void clear_pass();

  display::Platform& platform;
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  std::string program;  // the first argument
  run_state run;
  pass_state pass;

 private:
  void line(const char* prefix, const std::string& message);
};

}  // namespace loader
