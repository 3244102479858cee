#include "platform/vantrel/CollectionFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/vantrel/VantrelFileInformation.h"

namespace vantrel {

namespace fs = std::filesystem;

namespace {

// The milliseconds are dropped here. lineTime adds them back itself, while fileTime does without,
// so two starts within one second share a base name.
std::tm utc(std::int64_t wallMilliseconds) {
  std::time_t seconds = static_cast<std::time_t>(wallMilliseconds / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  return parts;
}

// "2024-06-01T12:00:00.250Z"
std::string lineTime(std::int64_t wallMilliseconds) {
  std::tm t = utc(wallMilliseconds);
  return core::format("%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.tm_year + 1900, t.tm_mon + 1,
                      t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, wallMilliseconds % 1000);
}

// "20240601-120000"
std::string fileTime(std::int64_t wallMilliseconds) {
  std::tm t = utc(wallMilliseconds);
  return core::format("%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                      t.tm_hour, t.tm_min, t.tm_sec);
}

// The log file's name for a name part, the start time and the attempt (1
// for the first, then "-2", "-3", ...): at most NAME_MAX bytes, cut from the
// name part, never inside a UTF-8 sequence.
std::string logFileName(std::string_view namePart, std::int64_t wallMilliseconds, int attempt) {
  std::string tail = "-" + fileTime(wallMilliseconds);
  if (attempt > 1) tail += "-" + std::to_string(attempt);
  tail += kLogFileExtension;
  int room = NAME_MAX - static_cast<int>(tail.size());
  return core::format("%.*s", room, namePart) + tail;
}

core::Error error(ErrorCode code, std::string text) {
  return core::Error(kErrorDomain, code, std::move(text));
}

std::string folderName(const std::string& path) {
  return core::lastPathComponent(path);
}

// The size test is strict, so a file named just ".log" is left out. An entry whose type can't be
// read counts as no log file.
bool isLogFile(const fs::directory_entry& entry) {
  std::error_code ec;
  if (!entry.is_regular_file(ec)) return false;
  std::string name = entry.path().filename().string();
  return name.size() > std::string_view(kLogFileExtension).size() &&
         name.ends_with(kLogFileExtension);
}

std::optional<core::Date> modificationDate(const fs::path& path) {
  std::error_code ec;
  auto time = fs::last_write_time(path, ec);
  if (ec) return std::nullopt;
  auto system = std::chrono::file_clock::to_sys(time);
  double seconds = std::chrono::duration<double>(system.time_since_epoch()).count();
  return core::Date::fromTimeIntervalSince1970(seconds);
}

}  // namespace

std::string CollectionFolder::sizeText(std::uintmax_t bytes) {
  if (bytes < 1000) return core::format("%llu bytes", static_cast<unsigned long long>(bytes));
  if (bytes < 1000 * 1000) return core::format("%.1f KB", static_cast<double>(bytes) / 1e3);
  return core::format("%.1f MB", static_cast<double>(bytes) / 1e6);
}

// Each byte is judged alone, so a character of two UTF-8 bytes becomes two underscores. "../a
// b/c.d" first turns into ".._a_b_c.d" and then, with its leading dot replaced, into "_._a_b_c.d".
std::string CollectionFolder::safeNamePart(std::string_view name) {
  std::string out;
  for (char c : name) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                c == '-' || c == '_' || c == '.';
    out += keep ? c : '_';
  }
  // A leading dot would hide the file.
  if (!out.empty() && out.front() == '.') out.front() = '_';
  return out;
}

std::optional<core::Error> CollectionFolder::begin(std::string_view configName,
                                                   std::int64_t wallMilliseconds) {
  if (auto failed = finish(wallMilliseconds)) return failed;
  if (!path_) return error(kNoFolderError, "No folder for collected logs is known.");
  std::error_code ec;
  fs::create_directories(*path_, ec);
  int folder = ec ? -1 : ::open(path_->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    return error(kNoFolderError,
                 core::format("The folder “%s” couldn’t be created.", folderName(*path_).c_str()));
  }
  // Created exclusively, so whatever holds a name already (a symlink too)
  // is passed over rather than opened.
  std::string namePart = safeNamePart(configName);
  int fd = -1;
  for (int attempt = 1;; ++attempt) {
    fileName_ = logFileName(namePart, wallMilliseconds, attempt);
    fd = ::openat(folder, fileName_.c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) break;
  }
  ::close(folder);
  if (fd < 0) return writeError();
  file_.reset(::fdopen(fd, "w"));
  if (!file_) {
    ::close(fd);
    return writeError();
  }
  return record(
      core::format("collection started with configuration %s", std::string(configName).c_str()),
      wallMilliseconds);
}

std::optional<core::Error> CollectionFolder::record(std::string_view text,
                                                    std::int64_t wallMilliseconds) {
  if (!file_) return std::nullopt;
  std::string line = lineTime(wallMilliseconds) + ' ' + std::string(text) + '\n';
  bool written = std::fwrite(line.data(), 1, line.size(), file_.get()) == line.size() &&
                 std::fflush(file_.get()) == 0;
  if (written) return std::nullopt;
  file_.reset();
  return writeError();
}

std::optional<core::Error> CollectionFolder::finish(std::int64_t wallMilliseconds) {
  if (!file_) return std::nullopt;
  if (auto failed = record("collection stopped", wallMilliseconds)) return failed;
  return std::fclose(file_.release()) == 0 ? std::nullopt : writeError();
}

std::optional<core::Error> CollectionFolder::writeError() const {
  return error(kWriteError,
               core::format("The log file “%s” couldn’t be saved in the folder “%s”.",
                            fileName_.c_str(), folderName(path_.value_or("")).c_str()));
}

CollectionFolder::Listing CollectionFolder::list() const {
  if (!path_)
    return {std::nullopt, error(kNoFolderError, "No folder for collected logs is known.")};
  std::error_code ec;
  // A folder that was not made yet is an empty list, not an error, since only begin creates it.
  if (!fs::exists(*path_, ec)) return {Array{}, std::nullopt};
  std::vector<fs::path> paths;
  fs::directory_iterator it(*path_, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (isLogFile(*it)) paths.push_back(it->path());
  }
  if (ec) {
    return {std::nullopt, error(kListError, core::format("The folder “%s” couldn’t be read.",
                                                         folderName(*path_).c_str()))};
  }
  // Directory order is unspecified. Sorted by path, "x-2.log" comes before "x.log", as '-' is
  // below '.' in ASCII.
  std::sort(paths.begin(), paths.end());
  Array files;
  for (const auto& path : paths) {
    // A file that went away since the scan stays in the list, as "0 bytes".
    std::uintmax_t size = fs::file_size(path, ec);
    files.emplace_back(std::make_shared<VantrelFileInformation>(
        path.filename().string(), sizeText(ec ? 0 : size), modificationDate(path)));
  }
  return {std::move(files), std::nullopt};
}

std::optional<core::Error> CollectionFolder::removeAll() {
  file_.reset();
  Listing listing = list();
  if (!listing.files) return listing.error;
  for (const auto& element : *listing.files) {
    const auto& record = std::any_cast<const std::shared_ptr<VantrelFileInformation>&>(element);
    std::error_code ec;
    fs::remove(core::appendingPathComponent(*path_, record->fileName()), ec);
    if (ec) {
      return error(kRemoveError, core::format("The log file “%s” couldn’t be removed.",
                                              record->fileName().c_str()));
    }
  }
  return std::nullopt;
}

}  // namespace vantrel
