#pragma once
// A log file that lines are appended to, kept below a size cap so that a
// long run never fills the disk: when the next line would take the file
// past the cap, the file becomes "<path>.1" (replacing the one before) and
// a new file begins. Only regular files rotate; a device or FIFO named as
// the log (such as /dev/stderr) is written as it is.
//
// The cap is the setting QVS_LOG_MAX_BYTES, a decimal number of bytes (at
// least kMinMaxBytes); unset or empty means kDefaultMaxBytes. A program
// refuses any other value before it starts (maxBytesSetting's `problem`);
// read later, it means kDefaultMaxBytes too.
//
// Opening never creates the file's folder and never blocks (a FIFO that
// nothing reads is refused). Not synchronised: the sink that owns it hands
// it one line at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace oslog {

class LogFile {
 public:
  static constexpr std::uint64_t kDefaultMaxBytes = 10 * 1024 * 1024;
  static constexpr std::uint64_t kMinMaxBytes = 4096;

  // The cap as the setting gives it (see above). A value that is not a
  // number or is below the minimum sets `problem`, when given, to why:
  // "\"10k\" is not a decimal number of bytes", "100 is below the minimum of 4096".
  static std::uint64_t maxBytesSetting(std::string* problem = nullptr);

  // The file at `path` opened for appending; nothing with `error` set to a
  // short reason ("its folder does not exist", "Permission denied", ...).
  static std::unique_ptr<LogFile> open(const std::string& path, std::uint64_t maxBytes,
                                       std::string& error);

  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Appends the line and a line end.
  void append(std::string_view line);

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
