#pragma once
// Files of the app: its Documents directory, whole-file reads and atomic
// writes.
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

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Bundle.h"
#include "platform/core/Error.h"
#include "platform/core/Value.h"

namespace core {

inline constexpr const char* kFileErrorDomain = "core.files";

enum FileErrorCode : std::int64_t {
  kFileNoSuchFileError = 4,  // the folder to write into is missing
  kFileReadUnknownError = 256,
  kFileReadNoPermissionError = 257,
  kFileReadNoSuchFileError = 260,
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

// `base` with `component` appended after one '/'.
std::string appendingPathComponent(std::string_view base, std::string_view component);
// The text after the last '/' (trailing slashes ignored).
std::string lastPathComponent(std::string_view path);

// The whole file, or nothing with `error` (when given) set.
std::optional<Data> readFile(const std::string& path, Error* error = nullptr);

// Writes `data` to a new file in the target's folder, syncs it to disk and
// renames it over `path`, so the target is either the old file or the
// whole new one. On failure the old file stays, the temporary file is
// removed and the error is answered; nothing on success. A new file gets
// mode 0644; a replaced one keeps its mode.
std::optional<Error> writeFileAtomically(const std::string& path, const Data& data);

namespace test_hooks {
// The next writeFileAtomically fails as a failing disk would, after its
// temporary file was made.
void failNextWrite();
}  // namespace test_hooks

}  // namespace core
