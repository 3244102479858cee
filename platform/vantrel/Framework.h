#pragma once
// The framework as a whole: whether it is loaded, where it keeps its
// collections and which configurations it offers.
//
// Settings (environment variables, read at each call):
// - QVS_VANTREL: "absent" leaves the framework out, as on a device without
//   it; anything else (or nothing) loads it.
// - QVS_VANTREL_DIR: the collection folder. Without it
//   $XDG_STATE_HOME/QVSInternal/Vantrel ($HOME/.local/state/... when
//   XDG_STATE_HOME is unset, empty or relative).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// The framework's main class, which the app looks up by name.
inline constexpr const char* kMainClassName = "Vantrel";
// The bundle resource that lists the configurations.
inline constexpr const char* kConfigurationResourceName = "VantrelConfigurations";
inline constexpr const char* kConfigurationResourceType = "list";

// Whether a value of QVS_VANTREL leaves the framework loaded.
bool isPresentForSetting(const std::optional<std::string>& value);
// Registers the main class by name unless the setting says "absent"; the
// program calls this once at start, before the app looks for the class.
void loadFramework();
// Whether the main class is registered; objects can only be made then.
bool isLoaded();

// The collection folder; nothing when neither the setting nor a home
// folder names one.
std::optional<std::string> collectionFolder();

struct ConfigurationEntry {
  std::string name;
  std::optional<std::int64_t> maxNumberOfLogs;

  friend bool operator==(const ConfigurationEntry&, const ConfigurationEntry&) = default;
};

// The configuration list: one configuration per line, "name" or
// "name = cap" with a cap from 1 to kMaxLogCap; blank lines and lines
// starting with '#' are skipped, and so is a line with an empty name, a
// control character or a bad cap.
inline constexpr std::int64_t kMaxLogCap = 100000;
std::vector<ConfigurationEntry> parseConfigurationList(std::string_view text);

}  // namespace vantrel
