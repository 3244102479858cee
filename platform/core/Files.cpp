#include "platform/core/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace core {

namespace {

std::atomic<bool> failNext{false};

// Beyond this a "file" is a device or runaway stream, not a document.
constexpr std::size_t kMaxFileSize = std::size_t{1} << 30;

std::optional<std::string> setting(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == 0) return std::nullopt;
  return std::string(v);
}

std::optional<std::string> homeDirectory() {
  if (auto home = setting("HOME")) return home;
  struct passwd pw;
  struct passwd* found = nullptr;
  char buf[4096];
  if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && *found->pw_dir != 0)
    return std::string(found->pw_dir);
  return std::nullopt;
}

std::string folderOf(const std::string& path) {
  std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string quotedName(std::string_view name) {
  return "\u201C" + std::string(name) + "\u201D";
}

Error readError(int err, const std::string& path) {
  std::string file = quotedName(lastPathComponent(path));
  if (err == ENOENT || err == ENOTDIR)
    return Error(kFileErrorDomain, kFileReadNoSuchFileError,
                 "The file " + file + " couldn\u2019t be opened because there is no such file.");
  if (err == EACCES || err == EPERM)
    return Error(kFileErrorDomain, kFileReadNoPermissionError,
                 "The file " + file +
                     " couldn\u2019t be opened because you don\u2019t have permission to view it.");
  return Error(kFileErrorDomain, kFileReadUnknownError,
               "The file " + file + " couldn\u2019t be opened.");
}

Error writeError(int err, const std::string& path) {
  std::string file = quotedName(lastPathComponent(path));
  std::string folder = quotedName(lastPathComponent(folderOf(path)));
  if (err == ENOENT || err == ENOTDIR)
    return Error(kFileErrorDomain, kFileNoSuchFileError,
                 "The folder " + folder + " doesn\u2019t exist.");
  if (err == EACCES || err == EPERM || err == EROFS)
    return Error(kFileErrorDomain, kFileWriteNoPermissionError,
                 "You don\u2019t have permission to save the file " + file + " in the folder " +
                     folder + ".");
  if (err == ENOSPC || err == EDQUOT)
    return Error(
        kFileErrorDomain, kFileWriteOutOfSpaceError,
        "The file " + file + " couldn\u2019t be saved because there isn\u2019t enough space.");
  return Error(kFileErrorDomain, kFileWriteUnknownError,
               "The file " + file + " couldn\u2019t be saved in the folder " + folder + ".");
}

bool writeAll(int fd, const Data& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<std::string> documentsDirectory() {
  std::string dir;
  if (auto named = setting("QVS_DOCUMENTS_DIR")) {
    dir = *named;
  } else {
    // The base directory rules ignore relative values.
    std::optional<std::string> data = setting("XDG_DATA_HOME");
    if (!data || (*data)[0] != '/') {
      std::optional<std::string> home = homeDirectory();
      if (!home) return std::nullopt;
      data = appendingPathComponent(*home, ".local/share");
    }
    dir = appendingPathComponent(*data, "QVSInternal/Documents");
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

std::string appendingPathComponent(std::string_view base, std::string_view component) {
  std::string out(base);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  if (!out.empty() && out.back() != '/') out += '/';
  out += component;
  return out;
}

std::string lastPathComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  std::string_view::size_type slash = path.find_last_of('/');
  if (slash == std::string_view::npos || path.size() == 1) return std::string(path);
  return std::string(path.substr(slash + 1));
}

std::optional<Data> readFile(const std::string& path, Error* error) {
  auto fail = [&](int err) -> std::optional<Data> {
    if (error != nullptr) *error = readError(err, path);
    return std::nullopt;
  };
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return fail(err);
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return fail(EISDIR);
  }
  Data out;
  if (S_ISREG(st.st_mode) && st.st_size > 0)
    out.reserve(std::min(static_cast<std::size_t>(st.st_size), kMaxFileSize));
  unsigned char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return fail(err);
    }
    if (n == 0) break;
    if (out.size() + static_cast<std::size_t>(n) > kMaxFileSize) {
      ::close(fd);
      return fail(EFBIG);
    }
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  return out;
}

std::optional<Error> writeFileAtomically(const std::string& path, const Data& data) {
  std::string name = lastPathComponent(path);
  if (path.empty() || path.back() == '/' || name == "." || name == "..")
    return writeError(EISDIR, path);
  const std::string folder = folderOf(path);
  std::string temp = appendingPathComponent(folder, "." + name + ".XXXXXX");
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return writeError(errno, path);

  auto fail = [&](int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return writeError(err, path);
  };
  struct stat old;
  mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  if (::fchmod(fd, mode) != 0) return fail(errno);
  if (failNext.exchange(false)) return fail(EIO);
  if (!writeAll(fd, data)) return fail(errno);
  if (::fsync(fd) != 0) return fail(errno);
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail(errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);

  // The rename itself lasts only once the folder is on disk too.
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return std::nullopt;
}

namespace test_hooks {
void failNextWrite() {
  failNext = true;
}
}  // namespace test_hooks

}  // namespace core
