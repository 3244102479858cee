#pragma once
// A simulated device kept in a folder of plain text files, so that a run of
// the loader sees the state an earlier run left, as on a device:
//
//   sysctl.txt      `name = value` lines: the system settings that
//                   sysctlbyname answers, e.g. `hw.targettype = K514`
//   device.profile  the device-property answers (platform/device profile
//                   file), e.g. the panel identity and "DisplayDriverICChipID"
//   registry.txt    the driver registry: one `[name]` section per entry with
//                   `class = <class>`, optionally `parent = <name of an entry
//                   above>` (its parent in the "Service" plane), and one line
//                   per property. Values: true/false a boolean, a decimal or
//                   0x integer a number, <hex digits> raw bytes, "text" a
//                   text (anything else unquoted is a text too). The
//                   framebuffer's service is the first entry of class
//                   IOVelmarFramebuffer. A key written twice in one entry,
//                   like an entry named twice, is refused with its line. A
//                   property the loader sets is written into its line of
//                   the file as it is on disk at that moment (or added
//                   after its entry's last line), under a lock on the
//                   folder (flock), other lines and line ends as they are,
//                   the file replaced atomically; a set fails when the file
//                   cannot be read or written or no longer holds the entry.
//                   The temporary files (.registry.txt.XXXXXX) that a killed
//                   run left are removed at the next load.
//   ksr/items.txt   the factory data store: `<data class> <instance> <file>`
//                   lines, the file a plain name in ksr/ holding the item's
//                   bytes (an empty file is an empty item)
//   System/...      the device's own tree, e.g. the calibration folder
//                   System/Library/Display/<type>/<index>-<name>
//   framebuffer.txt optional: scripted driver results, `<selector> = <result>
//                   [<times>]` lines (numbers decimal or 0x), e.g.
//                   `34 = 0xE00002D5 3` makes the next three calls with
//                   selector 34 of each run answer busy
//   uploads.log     one record per set-block call and a line at the start
//                   and the end of each run (UploadLog.h), each appended
//                   whole or not at all under the folder's lock. A call
//                   whose record cannot be appended (the log is not a
//                   regular file, the disk is full, an I/O error) fails
//                   with kIOVelmarIOError. Capped as the app's log is
//                   (platform/log/LogFile.h) by the setting
//                   QVS_UPLOAD_LOG_MAX_BYTES (a value that cannot be used
//                   fails the load): a record that would take it past the
//                   cap first renames it uploads.log.1, replacing the
//                   previous one.
//
// Setting: QVS_DISPLAY_DEVICE names the folder. Unset or empty: the folder
// "device" in $XDG_STATE_HOME/IOVMB_KSR_Loader ($HOME/.local/state/... when
// XDG_STATE_HOME is unset, empty or relative), made on first use as a copy
// of the sample device.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/display/Platform.h"

namespace display {

// The folder that the setting names, or the default one; nothing without a
// home folder. `isDefault` tells which.
std::optional<std::string> deviceFolderSetting(bool* isDefault = nullptr);

// Makes `folder` as a copy of `sample` unless it exists; the copy is made
// beside it and renamed into place. An error text, or nothing.
std::optional<std::string> makeDeviceFolder(const std::string& folder, const std::string& sample);

class DeviceFolder {
 public:
  explicit DeviceFolder(std::string folder);
  ~DeviceFolder();
  DeviceFolder(const DeviceFolder&) = delete;
  DeviceFolder& operator=(const DeviceFolder&) = delete;

  // Fills `platform` from the folder and ties its property changes and
  // set-block calls to the folder's files for as long as this object lives
  // (which must not outlive the platform). An error text, or nothing.
  std::optional<std::string> load(Platform& platform);

  // The lines that begin and end a run in the upload log (UploadLog.h);
  // after a load only.
  void beginRun(std::span<const std::string> args);
  void endRun(int exitStatus);

  const std::string& path() const { return folder_; }
  std::string uploadLogPath() const;

 private:
  std::optional<std::string> loadSystem(Platform& platform);
  std::optional<std::string> loadRegistry(Platform& platform);
  std::optional<std::string> loadStore(Platform& platform);
  std::optional<std::string> loadResults(Platform& platform);
  // Writes the property's new value into its line of the file as it is
  // now; false when the file could not be read, parsed or replaced.
  bool writeBack(const Registry& registry, RegistryEntry entry, const std::string& key);
  // Appends the text to the upload log whole; false when it could not.
  bool appendUpload(const std::string& text);

  std::string folder_;
  Platform* platform_ = nullptr;
  std::uint64_t maxUploadBytes_ = 0;
};

}  // namespace display
