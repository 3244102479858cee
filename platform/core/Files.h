#pragma once
// Files of the app: its Documents directory, whole-file reads and atomic
// writes.
//
// Every whole-file read of outside input goes through readFile: it opens
// without blocking (a FIFO or a device never stalls the caller), refuses
// anything that is not a regular file and any file over the caller's limit
// before reading it, and never reads more than that limit.
//
// Errors carry kFileErrorDomain, one of the FileErrorCode values and a text
// naming the file's last path component and its folder's, such as
//   The file “AllMetricsV3” couldn’t be opened because there is no such file.
//   The file “AllMetricsV3” couldn’t be opened because you don’t have permission to view it.
//   The file “AllMetricsV3” couldn’t be opened.
//   The folder “Documents” doesn’t exist.
//   You don’t have permission to save the file “AllMetricsV3” in the folder “Documents”.
//   The file “AllMetricsV3” couldn’t be saved because there isn’t enough space.
//   The file “AllMetricsV3” couldn’t be saved in the folder “Documents”.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Bundle.h"
#include "platform/core/Error.h"
#include "platform/core/Setting.h"
#include "platform/core/Value.h"

namespace core {

inline constexpr const char* kFileErrorDomain = "core.files";

enum FileErrorCode : std::int64_t {
  kFileNoSuchFileError = 4,  // the folder to write into is missing
  kFileReadUnknownError = 256,
  kFileReadNoPermissionError = 257,
  kFileReadNoSuchFileError = 260,
  kFileReadTooLargeError = 263,
  kFileReadNotRegularFileError = 270,
  kFileWriteUnknownError = 512,
  kFileWriteNoPermissionError = 513,
  kFileWriteOutOfSpaceError = 640,
};

// The app's Documents directory, created when missing: the folder that the
// setting QVS_DOCUMENTS_DIR names, else $XDG_DATA_HOME/QVSInternal/Documents
// (XDG_DATA_HOME unset, empty or relative: $HOME/.local/share). Nothing when
// no home folder is known either. A folder that cannot be created is still
// answered; writing into it then fails with an error.
std::optional<std::string> documentsDirectory();

// Makes the folder and its missing parents; nothing when it is a folder
// then (also behind a symlink), else why not: "<path> is not a folder" or
// "<path> cannot be made (<the system's reason>)".
std::optional<std::string> makeFolder(const std::string& path);

// The problem of the Documents directory that QVS_DOCUMENTS_DIR names,
// after documentsDirectory's making of it: not a folder, or one that
// cannot be made. Nothing when it is fine or the setting is unset.
std::optional<SettingProblem> checkDocumentsDirectorySetting();

// `base` with `component` appended after one '/'.
std::string appendingPathComponent(std::string_view base, std::string_view component);
// The text after the last '/' (trailing slashes ignored).
std::string lastPathComponent(std::string_view path);

// The limit of a whole-file read when the caller names none: far above any
// archive or resource of the app, far below what a device would feed.
inline constexpr std::size_t kMaxReadFileSize = 64 * 1024 * 1024;

// Opens `path` for reading as readFile does, without blocking: a FIFO with
// no writer or a device never stalls the caller. Refuses a folder, a
// device, a socket and, unless `allowFifo`, a FIFO (judged behind a
// symlink). An allowed FIFO or pipe is answered in blocking mode, so reads
// wait for its writer; with none it reads as at its end. Answers the
// descriptor (the caller closes it), or -1 with `error` (when given) set.
int openForReading(const std::string& path, Error* error = nullptr, bool allowFifo = false);

// The whole file, or nothing with `error` (when given) set: no such file,
// no permission, not a regular file (a folder, FIFO, device or socket,
// also behind a symlink), larger than `maxSize` bytes, or a read error.
std::optional<Data> readFile(const std::string& path, Error* error = nullptr,
                             std::size_t maxSize = kMaxReadFileSize);

// "64 MiB", "64 KiB" or "100 bytes": a limit as error texts give it.
std::string sizeText(std::size_t bytes);

// A readFile error as the readers of text files word it after the file's
// name: "cannot be read", "cannot be read (no permission)", "is not a
// regular file" or "is larger than <maxSize>".
std::string readFailureReason(const Error& error, std::size_t maxSize);

// Writes `data` to a new hidden temporary file in the target's folder
// (".<name>.XXXXXX"), syncs it to disk and renames it over `path`, so the
// target is either the old file or the whole new one. On failure the old
// file stays, the temporary file is removed and the error is answered;
// nothing on success. The file gets mode 0644 less the umask, narrowed to
// the mode of the regular file it replaces; a replaced symlink or other
// kind never lends its mode.
std::optional<Error> writeFileAtomically(const std::string& path, const Data& data);

// Removes the temporary files that interrupted writeFileAtomically calls
// for `path` left in its folder; answers how many were removed.
std::size_t removeStaleTemporaryFiles(const std::string& path);

namespace test_hooks {
// The next writeFileAtomically fails as a failing disk would, after its
// temporary file was made.
void failNextWrite();
// Every readFile of `path` fails with the errno value `err` after opening
// it, as a file without permission or with an I/O error does (permissions
// alone do not stop a test run as root); an empty path ends it.
void failReadsOf(const std::string& path, int err);
}  // namespace test_hooks

}  // namespace core
