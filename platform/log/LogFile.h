#pragma once
// A log file that lines are appended to, kept below a size cap so that a
// long run never fills the disk: when the next line would take the file
// past the cap, the file becomes "<path>.1" (replacing the one before) and
// a new file begins. Only regular files rotate; a device or FIFO named as
// the log (such as /dev/stderr) is written as it is, unless the log is
// opened for regular files only.
//
// The cap is a setting: QVS_LOG_MAX_BYTES for the app's log, another name
// of the same form for another log; a decimal number of bytes (at least
// kMinMaxBytes); unset or empty means kDefaultMaxBytes. A program refuses
// any other value before it starts (maxBytesSetting's `problem`); read
// later, it means kDefaultMaxBytes too.
//
// Opening never creates the file's folder and never blocks (a FIFO that
// nothing reads is refused). What is appended to a regular file goes in
// whole or not at all: a write that a full disk or an I/O error cuts short
// is cut back. Not synchronised: the sink that owns it hands it one line at
// a time; writers in several processes hold a lock of their own around it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace oslog {

class LogFile {
 public:
  static constexpr std::uint64_t kDefaultMaxBytes = 10 * 1024 * 1024;
  static constexpr std::uint64_t kMinMaxBytes = 4096;

  // The cap as the setting `variable` gives it (see above). A value that is
  // not a number or is below the minimum sets `problem`, when given, to why:
  // "\"10k\" is not a decimal number of bytes", "100 is below the minimum of 4096".
  static std::uint64_t maxBytesSetting(const char* variable = "QVS_LOG_MAX_BYTES",
                                       std::string* problem = nullptr);

  // The file at `path` opened for appending; nothing with `error` set to a
  // short reason ("its folder does not exist", "Permission denied", ...).
  // With `regularFileOnly`, anything but a regular file (also behind a
  // symlink) is refused without being opened: "it is not a regular file".
  static std::unique_ptr<LogFile> open(const std::string& path, std::uint64_t maxBytes,
                                       std::string& error, bool regularFileOnly = false);

  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Appends the line and a line end.
  void append(std::string_view line);
  // Appends the text as it stands (lines with their ends), whole or not at
  // all; false when it could not be written.
  bool appendWhole(std::string_view text);

  const std::string& path() const { return path_; }

 private:
  LogFile(std::string path, int fd, std::uint64_t maxBytes);
  static int openFile(const std::string& path, std::string* error);
  void rotate();

  std::string path_;
  int fd_;
  std::uint64_t maxBytes_;
  bool rotates_ = false;
  std::uint64_t size_ = 0;
};

}  // namespace oslog
