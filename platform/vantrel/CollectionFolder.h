#pragma once
// The folder that collections write into: one log file per collection,
// named after its configuration and its start time, with a timestamped line
// for its start, each collection tick and its end. Used by the framework's
// own thread only.
//
// A new log file is always a new entry of the folder itself: a name that is
// taken by anything (a file, a folder, a symlink, even one that points
// nowhere) is passed over for the next free "-2", "-3", ... name, so a
// collection never writes through a link to somewhere else. A configuration
// name too long for a file name is shortened in the file's name (never the
// time stamp); the file's first line names it in full.
//
// Every failure is answered as an error (domain kErrorDomain); nothing here
// throws.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Error.h"
#include "platform/vantrel/VantrelDelegate.h"

namespace vantrel {

inline constexpr const char* kErrorDomain = "vantrel";
enum ErrorCode : std::int64_t {
  kNoFolderError = 1,
  kWriteError = 2,
  kListError = 3,
  kRemoveError = 4,
  kUnknownConfigurationError = 5,
};
inline constexpr const char* kLogFileExtension = ".log";

class CollectionFolder {
 public:
  explicit CollectionFolder(std::optional<std::string> path) : path_(std::move(path)) {}

  bool isCollecting() const { return file_ != nullptr; }
  const std::string& currentFileName() const { return fileName_; }

  // Starts a new log file for the configuration (ending one still open).
  std::optional<core::Error> begin(std::string_view configName, std::int64_t wallMilliseconds);
  // One timestamped line in the open file; nothing when none is open.
  std::optional<core::Error> record(std::string_view text, std::int64_t wallMilliseconds);
  // Writes the closing line and closes the file; nothing when none is open.
  std::optional<core::Error> finish(std::int64_t wallMilliseconds);
  // The collected log files, by name, as file records (an empty list when
  // the folder does not exist yet).
  struct Listing {
    std::optional<Array> files;
    std::optional<core::Error> error;
  };
  Listing list() const;
  // Ends a collection under way and deletes every collected log file.
  std::optional<core::Error> removeAll();

  // The size of a file as the records word it: "512 bytes", "1.5 KB",
  // "2.0 MB" (units of 1000).
  static std::string sizeText(std::uintmax_t bytes);
  // A configuration name as a file name part: letters, digits, '-', '_'
  // and '.' stay, every other byte becomes '_'.
  static std::string safeNamePart(std::string_view name);

 private:
  std::optional<core::Error> writeError() const;

  struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  std::optional<std::string> path_;
  std::unique_ptr<std::FILE, CloseFile> file_;
  std::string fileName_;
};

}  // namespace vantrel
