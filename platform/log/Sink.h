#pragma once
// Where logged lines go. Every line of every stream passes through the one
// installed sink, one at a time (lines may come from any thread).
//
// The default sink, made on first use, writes:
//   - unified-log and system-log lines to standard error, or, when the
//     environment variable QVS_LOG_FILE names a file, appended to that file
//     with rotation at a size cap (LogFile.h); a file that cannot be opened
//     (also one whose folder is missing: that folder is never created) is
//     reported by a warning line and standard error takes the lines; each
//     line with a prefix of level, subsystem and category:
//       "Default [com.example.app:dashboard] object saved"
//       "Error [] text"             (the default log)
//       "Default [syslog] text"     (the system log)
//   - standard-output lines to standard output as they stand.
// Tests install a Capture (Capture.h) instead.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/log/Entry.h"

namespace oslog {

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void write(const Entry& entry) = 0;
};

// Installs sink (nullptr: the default sink) and returns the one it replaces
// (nullptr when that was the default sink).
std::shared_ptr<Sink> setSink(std::shared_ptr<Sink> sink);

// A new sink as the environment now chooses it (see above); the one used
// by default is made by this on first use.
std::shared_ptr<Sink> makeDefaultSink();

// Hands the entry to the installed sink.
void write(const Entry& entry);

// How many errors were written in this process so far, whatever the sink:
// lines at error or fault level of every stream, which includes the
// standard-output lines of failures (standardOutputError). Other lines
// do not count, whatever they say: a program prints "error is: ..." for an
// archive that does not exist yet, which is no failure.
std::size_t errorCount();

// The prefixed line that the default sink writes for a log entry, without
// its line end.
std::string formatLine(const Entry& entry);

}  // namespace oslog
