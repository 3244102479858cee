#pragma once
// The main bundle: the app's identifier and its resource files.
//
// Settings are read at each call:
// - QVS_BUNDLE_IDENTIFIER: the identifier (unset or empty: none);
// - QVS_RESOURCES_DIR: the resources folder. Without it the first existing
//   folder of: "resources" beside the executable,
//   "../share/<executable name>/resources" from the executable's folder, and
//   the source tree's resources folder that the build names.

#include <optional>
#include <string>
#include <string_view>

namespace core {

class Bundle {
 public:
  static const Bundle& main();

  std::optional<std::string> bundleIdentifier() const;
  std::optional<std::string> resourcePath() const;

  // The path of the existing file "<name>.<type>" (just "<name>" for an empty
  // type) in the resources folder. Names and types holding '/', "..", or a
  // NUL byte, and empty names, find nothing.
  std::optional<std::string> pathForResource(std::string_view name, std::string_view type) const;

 private:
  Bundle() = default;
};

}  // namespace core
