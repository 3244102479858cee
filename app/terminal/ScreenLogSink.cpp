/*
 * Picks the log file from the settings and sends each entry to that file, to the terminal or to a
 * bounded queue, depending on whether the screen is up and the file opened. The constructor
 * settles the path and tries the open once, and a failure leaves its reason for the closing
 * warning. write() and setScreenUp() share the screen flag and the queue under one mutex, so no
 * entry is routed halfway through a switch.
 */
#include "app/terminal/ScreenLogSink.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/Files.h"
#include "platform/core/Setting.h"
#include "platform/ui/Canvas.h"

namespace qvs::terminal {

namespace {

constexpr const char* kLogFileName = "QVSInternal.log";

}  // namespace

std::optional<std::string> logFilePath() {
  if (auto named = core::setting("QVS_LOG_FILE")) return named;
  // An empty value is dropped as well: index 0 of an empty string is its terminating null, not a
  // slash.
  std::optional<std::string> state = core::setting("XDG_STATE_HOME");
  // The base directory rules ignore relative values.
  if (state && (*state)[0] != '/') state.reset();
  if (!state) {
    if (auto home = core::setting("HOME"))
      state = core::appendingPathComponent(*home, ".local/state");
  }
  if (state) {
    return core::appendingPathComponent(core::appendingPathComponent(*state, "QVSInternal"),
                                        kLogFileName);
  }
  if (auto documents = core::documentsDirectory()) {
    // "/app/Documents" gives "/app", while a bare "Documents" has an empty parent and so becomes
    // ".".
    std::string parent = std::filesystem::path(*documents).parent_path().string();
    return core::appendingPathComponent(parent.empty() ? "." : parent, kLogFileName);
  }
  return std::nullopt;
}

ScreenLogSink::ScreenLogSink(std::optional<std::string> path) : path_(std::move(path)) {
  if (!path_) {
    openError_ = "no place for a log file";
    return;
  }
  std::filesystem::path folder = std::filesystem::path(*path_).parent_path();
  std::error_code ec;
  // The error code keeps a failed creation from throwing; the open below then reports the trouble.
  if (!folder.empty() && core::setting("QVS_LOG_FILE") != path_)
    std::filesystem::create_directories(folder, ec);
  file_ = oslog::LogFile::open(*path_, oslog::LogFile::maxBytesSetting(), openError_);
}

ScreenLogSink::~ScreenLogSink() = default;

void ScreenLogSink::put(std::FILE* out, const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), out);
  std::fputc('\n', out);
  std::fflush(out);
}

void ScreenLogSink::write(const oslog::Entry& entry) {
  std::lock_guard lock(mutex_);
  bool toStdout = entry.stream == oslog::Stream::Stdout;
  if (toStdout && !screenUp_) {
    put(stdout, entry.text);
    return;
  }
  std::string line = toStdout ? entry.text : oslog::formatLine(entry);
  if (file_ != nullptr) {
    file_->append(line);
  } else if (screenUp_) {
    // Push first, then drop the oldest, so the newest lines survive.
    held_.push_back(std::move(line));
    if (held_.size() > kMaxHeldLines) held_.pop_front();
  } else {
    put(stderr, line);
  }
}

std::string ScreenLogSink::errorSummary(std::size_t errors,
                                        const std::optional<std::string>& file) {
  std::string line = std::to_string(errors) + (errors == 1 ? " error was" : " errors were");
  return line + (file ? " logged in " + *file : " logged");
}

void ScreenLogSink::setScreenUp(bool up) {
  std::lock_guard lock(mutex_);
  // A repeated call must stop here, or a second "up" would reset errorsBefore_ and lose errors
  // from the summary.
  if (screenUp_ == up) return;
  screenUp_ = up;
  if (up) {
    errorsBefore_ = oslog::errorCount();
    return;
  }
  // These reach the terminal, so they are shown as the screen would show
  // them: control characters escaped.
  for (const auto& line : held_) put(stderr, ui::Canvas::displayText(line));
  held_.clear();
  std::size_t errors = oslog::errorCount() - errorsBefore_;
  if (errors > 0) put(stderr, errorSummary(errors, file_ != nullptr ? path_ : std::nullopt));
  if (file_ != nullptr) return;
  // Last, so that the lines above do not scroll it away.
  std::string warning = "warning: cannot open the log file";
  if (path_) warning += " " + *path_;
  put(stderr, warning + ": " + openError_);
}

}  // namespace qvs::terminal
