#pragma once
// Where log lines go while the app runs in the terminal. The screen owns
// the terminal, so no line may reach standard output or standard error
// while it is up: every line goes to a log file.
//
// The file is the one that QVS_LOG_FILE names, else "QVSInternal.log" in
// $XDG_STATE_HOME/QVSInternal ($HOME/.local/state/QVSInternal when
// XDG_STATE_HOME is unset, empty or relative), else, without a home folder,
// beside the Documents directory. Only a default file's folder is created
// when missing: a folder that QVS_LOG_FILE names but that does not exist is
// reported as below, never made. The file rotates at its size cap
// (platform/log/LogFile.h). Lines are appended: unified-log and
// system-log lines with the default sink's prefix, standard-output lines as
// they stand. Once the screen is down, standard-output lines go to standard
// output again; the log lines stay in the file.
//
// A file that cannot be opened does not garble the screen either: the last
// kMaxHeldLines lines are kept and written to standard error (control
// characters escaped) when the screen goes down, followed by a warning that
// names the file, last so that it stays in sight.
//
// When errors were logged while the screen was up (oslog::errorCount()),
// going down prints one line to standard error, before that warning:
//   "3 errors were logged in /home/u/.local/state/QVSInternal/QVSInternal.log"
//   ("1 error was logged in ...", or "... logged" when there is no file).

#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/log/LogFile.h"
#include "platform/log/Sink.h"

namespace qvs::terminal {

// The log file as the settings choose it (see above); nothing when neither
// a setting, a home folder nor a Documents directory names a place.
std::optional<std::string> logFilePath();

class ScreenLogSink final : public oslog::Sink {
 public:
  static constexpr std::size_t kMaxHeldLines = 500;

  // Opens the file at `path`, creating its folder unless QVS_LOG_FILE
  // names that path.
  explicit ScreenLogSink(std::optional<std::string> path);
  ~ScreenLogSink() override;
  ScreenLogSink(const ScreenLogSink&) = delete;
  ScreenLogSink& operator=(const ScreenLogSink&) = delete;

  void write(const oslog::Entry& entry) override;
  // Going down writes the held lines, the error summary and the warning,
  // if any, to standard error.
  void setScreenUp(bool up);

  static std::string errorSummary(std::size_t errors, const std::optional<std::string>& file);

  const std::optional<std::string>& path() const { return path_; }
  bool isOpen() const { return file_ != nullptr; }

 private:
  static void put(std::FILE* out, const std::string& line);

  std::mutex mutex_;
  std::optional<std::string> path_;
  std::string openError_;
  std::unique_ptr<oslog::LogFile> file_;
  bool screenUp_ = false;
  std::size_t errorsBefore_ = 0;
  std::deque<std::string> held_;
};

}  // namespace qvs::terminal
