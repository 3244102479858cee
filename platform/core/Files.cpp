/*
 * Reads and writes whole files, and finds and makes the documents folder. A read opens the file
 * through openInput, which turns away the wrong kinds of file, then collects bytes up to a limit.
 * A write fills a temporary file in the target's folder and renames it over the target once its
 * data is synced, so readers see the old content or the new. Failures travel as errno values to
 * readError or writeError, which make the text for the user. The test hooks set shared state that
 * writes and reads look at.
 */
#include "platform/core/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <system_error>

#include "platform/core/Setting.h"

namespace core {

namespace {

std::atomic<bool> failNext{false};

// An empty path means that no read is made to fail. The mutex keeps path and err in step when one
// thread sets them while another reads a file.
struct ReadFailure {
  std::mutex mutex;
  std::string path;
  int err = 0;
};

ReadFailure& readFailure() {
  static ReadFailure instance;
  return instance;
}

int injectedReadError(const std::string& path) {
  ReadFailure& f = readFailure();
  std::lock_guard lock(f.mutex);
  return !f.path.empty() && f.path == path ? f.err : 0;
}

// The suffix of a temporary file: as mkstemp makes them.
constexpr std::size_t kTemporarySuffixLength = 6;
constexpr const char* kTemporaryLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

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

// Gives "." for "notes.txt", "/" for "/notes.txt" and "/a" for "/a/notes.txt".
std::string folderOf(const std::string& path) {
  std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string quotedName(std::string_view name) {
  return "\u201C" + std::string(name) + "\u201D";
}

// EFBIG, EISDIR and ENODEV are also set by this code itself, for a file over the limit, a folder
// and other kinds it turns away.
Error readError(int err, const std::string& path, std::size_t maxSize) {
  std::string file = quotedName(lastPathComponent(path));
  if (err == EFBIG)
    return Error(kFileErrorDomain, kFileReadTooLargeError,
                 "The file " + file + " couldn\u2019t be opened because it is larger than " +
                     sizeText(maxSize) + ".");
  if (err == EISDIR || err == ENODEV)
    return Error(
        kFileErrorDomain, kFileReadNotRegularFileError,
        "The file " + file + " couldn\u2019t be opened because it isn\u2019t a regular file.");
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
    // write may take only part of the data, so each turn goes on from what is done. On false,
    // errno is that of the failed write.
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
  // The reason for a failure is dropped and the path returned all the same; for a named folder
  // checkDocumentsDirectorySetting gives the reason.
  makeFolder(dir);
  return dir;
}

std::optional<std::string> makeFolder(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  std::error_code lookError;
  // What is there afterwards decides, not the error of the attempt, so a folder that exists
  // already counts as made. Returning nothing means success.
  if (std::filesystem::is_directory(path, lookError)) return std::nullopt;
  if (!ec || std::filesystem::exists(path, lookError)) return path + " is not a folder";
  return path + " cannot be made (" + ec.message() + ")";
}

std::optional<SettingProblem> checkDocumentsDirectorySetting() {
  std::optional<std::string> named = setting("QVS_DOCUMENTS_DIR");
  if (!named) return std::nullopt;
  if (std::optional<std::string> reason = makeFolder(*named))
    return SettingProblem{"QVS_DOCUMENTS_DIR", std::move(*reason)};
  return std::nullopt;
}

// "/data//" and "a" give "/data/a", "/" and "a" give "/a"; an empty base adds no slash and gives
// "a".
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

namespace {

// The descriptor with `st` filled, or -1 with errno set.
int openInput(const std::string& path, bool allowFifo, struct stat& st) {
  // Non-blocking, so that opening a FIFO without a writer returns at once
  // (for regular files the flag changes nothing); no controlling terminal
  // from a tty device.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  int err = 0;
  // Looks at the open descriptor, not at the path, so the answer holds for the very file that will
  // be read even if the path comes to name another.
  if (::fstat(fd, &st) != 0)
    err = errno;
  else if (S_ISDIR(st.st_mode))
    err = EISDIR;
  else if (!S_ISREG(st.st_mode) && !(allowFifo && S_ISFIFO(st.st_mode)))
    err = ENODEV;
  else if (int flags = ::fcntl(fd, F_GETFL);
           flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    err = errno;
  // By now O_NONBLOCK is cleared again, so a read from a FIFO whose writer has sent nothing yet
  // waits instead of failing with EAGAIN.
  if (err == 0) return fd;
  ::close(fd);
  // close may change errno, so the first error is put back for the caller.
  errno = err;
  return -1;
}

}  // namespace

// The descriptor belongs to the caller, who must close it. No size limit is applied to the file
// here.
int openForReading(const std::string& path, Error* error, bool allowFifo) {
  struct stat st;
  int fd = openInput(path, allowFifo, st);
  if (fd < 0 && error != nullptr) *error = readError(errno, path, kMaxReadFileSize);
  return fd;
}

std::optional<Data> readFile(const std::string& path, Error* error, std::size_t maxSize) {
  auto fail = [&](int err) -> std::optional<Data> {
    if (error != nullptr) *error = readError(err, path, maxSize);
    return std::nullopt;
  };
  struct stat st;
  int fd = openInput(path, false, st);
  if (fd < 0) return fail(errno);
  auto close = [&](int err) {
    ::close(fd);
    return fail(err);
  };
  // Checked before the reserve below, so that a file over the limit costs no memory. A file of
  // exactly maxSize bytes is still read.
  if (static_cast<std::uintmax_t>(st.st_size) > maxSize) return close(EFBIG);
  if (int injected = injectedReadError(path)) return close(injected);
  Data out;
  out.reserve(static_cast<std::size_t>(st.st_size));
  unsigned char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // errno is passed by value before the lambda closes the descriptor, so the error of the read
      // is the one reported.
      return close(errno);
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (out.size() + static_cast<std::size_t>(n) > maxSize) return close(EFBIG);
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  return out;
}

std::string sizeText(std::size_t bytes) {
  constexpr std::size_t kKiB = 1024;
  // Units are used for exact multiples only, so no limit is rounded: 1048576 gives 1 MiB, 1572864
  // gives 1536 KiB and 1500 gives 1500 bytes.
  if (bytes >= kKiB * kKiB && bytes % (kKiB * kKiB) == 0)
    return std::to_string(bytes / (kKiB * kKiB)) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + " bytes";
}

std::string readFailureReason(const Error& error, std::size_t maxSize) {
  switch (error.code()) {
    case kFileReadNoPermissionError:
      return "cannot be read (no permission)";
    case kFileReadNotRegularFileError:
      return "is not a regular file";
    case kFileReadTooLargeError:
      return "is larger than " + sizeText(maxSize);
    default:
      return "cannot be read";
  }
}

namespace {

std::string temporaryPrefix(const std::string& name) {
  return "." + name + ".";
}

// Made with mode 0644 rather than mkstemp's 0600, so that the umask
// narrows it as it narrows any new file of the program.
int createTemporaryFile(const std::string& folder, const std::string& name, std::string& temp) {
  thread_local std::mt19937 random{std::random_device{}()};
  // Indexes of the 62 letters, both ends included; a change to the length of kTemporaryLetters
  // needs a new bound here.
  std::uniform_int_distribution<std::size_t> letter(0, 61);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix;
    for (std::size_t i = 0; i < kTemporarySuffixLength; ++i)
      suffix += kTemporaryLetters[letter(random)];
    temp = appendingPathComponent(folder, temporaryPrefix(name) + suffix);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    // Only a name that is taken is worth another try, and O_EXCL is what reports it; other errors
    // end at once.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The created file's mode, narrowed to the replaced regular file's; never
// the mode of a symlink's target.
mode_t modeFor(int fd, const std::string& path) {
  struct stat created;
  mode_t mode = ::fstat(fd, &created) == 0 ? (created.st_mode & 0777) : 0600;
  struct stat old;
  // With 0644 created and 0600 on the old file the result is 0600; an old 0666 leaves 0644, as
  // bits are only taken away.
  if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode &= old.st_mode & 0777;
  return mode;
}

bool isTemporaryName(std::string_view entry, const std::string& prefix) {
  // For "a.txt" the prefix is ".a.txt.", 7 characters, so a match has 13, the last 6 of them from
  // kTemporaryLetters.
  if (entry.size() != prefix.size() + kTemporarySuffixLength || !entry.starts_with(prefix))
    return false;
  return entry.substr(prefix.size()).find_first_not_of(kTemporaryLetters) == std::string_view::npos;
}

}  // namespace

std::optional<Error> writeFileAtomically(const std::string& path, const Data& data) {
  std::string name = lastPathComponent(path);
  if (path.empty() || path.back() == '/' || name == "." || name == "..")
    return writeError(EISDIR, path);
  const std::string folder = folderOf(path);
  std::string temp;
  int fd = createTemporaryFile(folder, name, temp);
  if (fd < 0) return writeError(errno, path);

  auto fail = [&](int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return writeError(err, path);
  };
  // Set before any data is written, so that the content doesn't lie under the wider mode of
  // creation.
  if (::fchmod(fd, modeFor(fd, path)) != 0) return fail(errno);
  // exchange clears the flag in the same step, so the hook fails one write, with the temporary
  // file made and removed again.
  if (failNext.exchange(false)) return fail(EIO);
  if (!writeAll(fd, data)) return fail(errno);
  if (::fsync(fd) != 0) return fail(errno);
  int closed = ::close(fd);
  // After close the number may belong to another file, so fail must not close it again, even when
  // close reported an error.
  fd = -1;
  if (closed != 0) return fail(errno);
  // Both names are in one folder, so the rename stays within one file system. It replaces a
  // symbolic link at the path rather than its target.
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);

  // The rename itself lasts only once the folder is on disk too.
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return std::nullopt;
}

// Run it while no write to the same path is under way: the temporary file of such a write matches
// as well.
std::size_t removeStaleTemporaryFiles(const std::string& path) {
  const std::string folder = folderOf(path);
  const std::string prefix = temporaryPrefix(lastPathComponent(path));
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  std::size_t removed = 0;
  while (const struct dirent* entry = ::readdir(dir)) {
    if (!isTemporaryName(entry->d_name, prefix)) continue;
    std::string stale = appendingPathComponent(folder, entry->d_name);
    struct stat st;
    // Only files: a folder of that name is not this program's.
    if (::lstat(stale.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::unlink(stale.c_str()) == 0)
      ++removed;
  }
  ::closedir(dir);
  return removed;
}

namespace test_hooks {
void failNextWrite() {
  failNext = true;
}
// Replaces the path set before, so one path at a time fails; an empty path ends the failures.
void failReadsOf(const std::string& path, int err) {
  ReadFailure& f = readFailure();
  std::lock_guard lock(f.mutex);
  f.path = path;
  f.err = err;
}
}  // namespace test_hooks

}  // namespace core
