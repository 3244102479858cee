#include "platform/log/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

namespace oslog {

std::uint64_t LogFile::maxBytesSetting(const char* variable, std::string* problem) {
  const char* text = std::getenv(variable);
  if (text == nullptr || *text == '\0') return kDefaultMaxBytes;
  std::uint64_t value = 0;
  const char* end = text + std::strlen(text);
  auto [stop, ec] = std::from_chars(text, end, value);
  if (ec != std::errc() || stop != end) {
    if (problem != nullptr)
      *problem = "\"" + std::string(text) + "\" is not a decimal number of bytes";
    return kDefaultMaxBytes;
  }
  if (value < kMinMaxBytes) {
    if (problem != nullptr)
      *problem = std::string(text) + " is below the minimum of " + std::to_string(kMinMaxBytes);
    return kDefaultMaxBytes;
  }
  return value;
}

int LogFile::openFile(const std::string& path, std::string* error) {
  // Non-blocking only while opening: a FIFO without a reader fails at once
  // instead of stalling the program before its first frame.
  int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd < 0) {
    if (error != nullptr) {
      if (errno == ENOENT) {
        *error = "its folder does not exist";
      } else if (errno == ENXIO) {
        *error = "it is a FIFO that nothing reads";
      } else {
        *error = std::strerror(errno);
      }
    }
    return -1;
  }
  int flags = ::fcntl(fd, F_GETFL);
  // Blocking writes make a slow FIFO reader delay the program; in non-blocking mode a full pipe
  // would fail the write and lose the line.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

std::unique_ptr<LogFile> LogFile::open(const std::string& path, std::uint64_t maxBytes,
                                       std::string& error, bool regularFileOnly) {
  struct stat st;
  // Looked at before opening too, so that a FIFO with a reader or a device
  // is never opened at all.
  if (regularFileOnly && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = "it is not a regular file";
    return nullptr;
  }
  int fd = openFile(path, &error);
  if (fd < 0) return nullptr;
  if (regularFileOnly && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    error = "it is not a regular file";
    return nullptr;
  }
  return std::unique_ptr<LogFile>(new LogFile(path, fd, maxBytes));
}

LogFile::LogFile(std::string path, int fd, std::uint64_t maxBytes)
    : path_(std::move(path)), fd_(fd), maxBytes_(maxBytes) {
  struct stat st;
  // Turns rotation on for regular files alone. Bytes from earlier runs count towards the cap,
  // because the file is opened for appending.
  if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
    rotates_ = true;
    size_ = static_cast<std::uint64_t>(st.st_size);
  }
}

LogFile::~LogFile() {
  ::close(fd_);
}

void LogFile::append(std::string_view line) {
  std::string text(line);
  text += '\n';
  appendWhole(text);  // a full disk loses the line, never the program
}

bool LogFile::appendWhole(std::string_view text) {
  struct stat st;
  // The file as it is now: another process may have appended meanwhile.
  if (rotates_ && ::fstat(fd_, &st) == 0) size_ = static_cast<std::uint64_t>(st.st_size);
  if (rotates_ && size_ > 0 && size_ + text.size() > maxBytes_) rotate();
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (rotates_ && done > 0 && ::ftruncate(fd_, static_cast<off_t>(size_)) != 0) size_ += done;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  size_ += done;
  return true;
}

void LogFile::rotate() {
  const std::string previous = path_ + ".1";
  // rename() replaces an older ".1", so at most one previous file is kept.
  if (::rename(path_.c_str(), previous.c_str()) == 0) {
    int fd = openFile(path_, nullptr);
    if (fd >= 0) {
      ::close(fd_);
      // The old descriptor is given up only once the new one is open, so fd_ stays usable if
      // opening fails.
      fd_ = fd;
      size_ = 0;
      return;
    }
  }
  // Without a previous file the cap still holds: the file starts over.
  if (::ftruncate(fd_, 0) == 0) size_ = 0;
}

}  // namespace oslog
