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
//                   IOVelmarFramebuffer. A property the loader sets is
//                   written back into its line (or added to its entry), the
//                   file replaced atomically; a set whose file cannot be
//                   written fails.
//   ksr/items.txt   the factory data store: `<data class> <instance> <file>`
//                   lines, the file a plain name in ksr/ holding the item's
//                   bytes (an empty file is an empty item)
//   System/...      the device's own tree, e.g. the calibration folder
//                   System/Library/Display/<type>/<index>-<name>
//   framebuffer.txt optional: scripted driver results, `<selector> = <result>
//                   [<times>]` lines (numbers decimal or 0x), e.g.
//                   `34 = 0xE00002D5 3` makes the next three calls with
//                   selector 34 of each run answer busy
//   uploads.log     appended with every set-block call (UploadLog.h)
//
// Setting: QVS_DISPLAY_DEVICE names the folder. Unset or empty: the folder
// "device" in $XDG_STATE_HOME/IOVMB_KSR_Loader ($HOME/.local/state/... when
// XDG_STATE_HOME is unset, empty or relative), made on first use as a copy
// of the sample device.

#include <memory>
#include <optional>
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

  const std::string& path() const { return folder_; }
  std::string uploadLogPath() const;

 private:
  std::optional<std::string> loadSystem(Platform& platform);
  std::optional<std::string> loadRegistry(Platform& platform);
  std::optional<std::string> loadStore(Platform& platform);
  std::optional<std::string> loadResults(Platform& platform);
  // Writes the property's new value into its line; false when the file
  // could not be replaced (the lines stay as they were).
  bool writeBack(const Registry& registry, RegistryEntry entry, const std::string& key);
  void placeLine(RegistryEntry entry, const std::string& key, const std::string& line);
  void appendUpload(const SetBlockCall& call);

  std::string folder_;
  Platform* platform_ = nullptr;
  std::vector<std::string> registryLines_;
  struct PropertyLine;
  std::vector<PropertyLine> propertyLines_;
  std::vector<std::pair<RegistryEntry, std::size_t>> sectionEnds_;  // last line of each entry
};

}  // namespace display
