#pragma once
// Unified-logging loggers, the system log and the process's standard
// output. Every call takes a finished text: texts are formatted by the
// caller (platform/core's formatter), and outside input is only ever one of
// its arguments, never the format. See Sink.h for where the lines go.

#include <string>
#include <string_view>

#include "platform/log/Entry.h"

namespace oslog {

// A log object for one subsystem and category. The default log has neither.
struct Logger {
  std::string subsystem;
  std::string category;

  void log(Level level, std::string_view text) const;
  void log(std::string_view text) const { log(Level::Default, text); }
  void info(std::string_view text) const { log(Level::Info, text); }
  void debug(std::string_view text) const { log(Level::Debug, text); }
  void error(std::string_view text) const { log(Level::Error, text); }
  void fault(std::string_view text) const { log(Level::Fault, text); }
};

// The platform's default log.
const Logger& defaultLog();

// One line of the system log.
void systemLog(std::string_view text);

// One line on standard output; the line end is added.
void standardOutput(std::string_view text);
// One line on standard output that reports a failure (such as an archive
// that could not be read or saved): written as standardOutput writes it,
// and counted by errorCount (Sink.h).
void standardOutputError(std::string_view text);

}  // namespace oslog
