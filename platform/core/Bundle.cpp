/*
 * Finds the app's resource files and reads its identifier from the settings. The bundle object
 * holds no state, so each lookup works the folder out anew: pathForResource checks the name, asks
 * resourcePath for the folder and then looks at the file itself. File system errors count as not
 * found, since the calls are given an error code rather than left to throw.
 */
#include "platform/core/Bundle.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/Setting.h"

#ifndef QVS_DEFAULT_RESOURCES_DIR
#define QVS_DEFAULT_RESOURCES_DIR ""
#endif

namespace core {

namespace {

bool isDirectory(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_directory(p, ec);
}

std::optional<std::filesystem::path> executablePath() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || p.empty()) return std::nullopt;
  return p;
}

bool isSafeComponent(std::string_view s) {
  return s.find('/') == std::string_view::npos && s.find("..") == std::string_view::npos &&
         s.find('\0') == std::string_view::npos;
}

}  // namespace

const Bundle& Bundle::main() {
  static const Bundle bundle;
  return bundle;
}

std::optional<std::string> Bundle::bundleIdentifier() const {
  return setting("QVS_BUNDLE_IDENTIFIER");
}

std::optional<std::string> Bundle::resourcePath() const {
  // A folder named by the setting is returned without a look at whether it exists; if it doesn't,
  // pathForResource finds no file.
  if (auto named = setting("QVS_RESOURCES_DIR")) return named;
  if (auto exe = executablePath()) {
    std::filesystem::path beside = exe->parent_path() / "resources";
    if (isDirectory(beside)) return beside.string();
    // For /opt/bin/app this is /opt/share/app/resources, after /opt/bin/resources was tried.
    std::filesystem::path installed =
        exe->parent_path().parent_path() / "share" / exe->filename() / "resources";
    if (isDirectory(installed)) return installed.string();
  }
  std::string built = QVS_DEFAULT_RESOURCES_DIR;
  if (!built.empty() && isDirectory(built)) return built;
  return std::nullopt;
}

std::optional<std::string> Bundle::pathForResource(std::string_view name,
                                                   std::string_view type) const {
  if (name.empty() || !isSafeComponent(name) || !isSafeComponent(type)) return std::nullopt;
  std::optional<std::string> folder = resourcePath();
  if (!folder) return std::nullopt;
  std::string file(name);
  if (!type.empty()) {
    file += '.';
    file += type;
  }
  std::filesystem::path path = std::filesystem::path(*folder) / file;
  std::error_code ec;
  // Follows symbolic links; a folder of that name counts as not found.
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  return path.string();
}

}  // namespace core
