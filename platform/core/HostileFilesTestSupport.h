#pragma once
// Test support: the kinds of file that outside input may turn out to be
// where a reader expects a regular file of its own, for tables of cases
// over every reader.

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Files.h"

namespace core::testing {

enum class FileKind { Fifo, Directory, DeviceLink, Oversized, Unreadable, IoError };

struct HostileFile {
  FileKind kind;
  const char* name;
};

inline constexpr HostileFile kHostileFiles[] = {
    {FileKind::Fifo, "a FIFO"},
    {FileKind::Directory, "a directory"},
    {FileKind::DeviceLink, "a symlink to /dev/zero"},
    {FileKind::Oversized, "one byte over the limit"},
    {FileKind::Unreadable, "no permission"},
    {FileKind::IoError, "an I/O error"},
};

// Puts a file of that kind at `path` (an oversized one holds `limit` + 1
// blanks). The last two are regular files whose reads fail through the
// read hook, which clearHostileFile ends.
inline void makeHostileFile(FileKind kind, const std::string& path, std::size_t limit) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  switch (kind) {
    case FileKind::Fifo:
      ::mkfifo(path.c_str(), 0644);
      break;
    case FileKind::Directory:
      std::filesystem::create_directory(path);
      break;
    case FileKind::DeviceLink:
      std::filesystem::create_symlink("/dev/zero", path);
      break;
    case FileKind::Oversized:
      std::ofstream(path) << std::string(limit + 1, ' ');
      break;
    case FileKind::Unreadable:
    case FileKind::IoError:
      std::ofstream(path) << "kept";
      test_hooks::failReadsOf(path, kind == FileKind::Unreadable ? EACCES : EIO);
      break;
  }
}

// How the readers of text files word the refusal of a file of that kind
// (readFailureReason).
inline std::string refusalReason(FileKind kind, std::size_t limit) {
  switch (kind) {
    case FileKind::Oversized:
      return "is larger than " + sizeText(limit);
    case FileKind::Unreadable:
      return "cannot be read (no permission)";
    case FileKind::IoError:
      return "cannot be read";
    default:
      return "is not a regular file";
  }
}

// While it lives, no file of the process can grow past `bytes`: a write
// across the limit is cut short and the next one fails, as on a full disk
// (the signal that such a write raises is ignored meanwhile).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit saved_ {};
  void (*savedSignal_)(int) = SIG_DFL;
};

inline void clearHostileFile(const std::string& path) {
  test_hooks::failReadsOf("", 0);
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

}  // namespace core::testing
