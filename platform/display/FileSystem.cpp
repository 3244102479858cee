/*
 * Translates between paths of the device's tree and paths below the device root, for glob and for
 * opening files. Both refuse a device path with a ".." component before they prefix the root, and
 * glob cuts the root off its matches again. With an empty root no path counts as the device's, so
 * "/System/" paths then name files of this machine.
 */
#include "platform/display/FileSystem.h"

#include <glob.h>
#include <unistd.h>

#include "platform/core/Files.h"

namespace display {

namespace {

constexpr std::string_view kDeviceTree = "/System/";

// The root written so that glob takes each of its characters literally.
std::string escapedForGlob(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

bool FileSystem::climbsOut(std::string_view path, bool pattern) const {
  if (!onDevice(path)) return false;
  std::string component;
  // Runs one step past the end so that a last component with no slash after it is checked too, as
  // in "/System/a/..".
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (component == "..") return true;
      component.clear();
      continue;
    }
    // glob takes "\." as a literal "."
    if (pattern && path[i] == '\\' && i + 1 < path.size()) ++i;
    component += path[i];
  }
  return false;
}

bool FileSystem::onDevice(std::string_view path) const {
  return !root_.empty() && path.substr(0, kDeviceTree.size()) == kDeviceTree;
}

std::string FileSystem::hostPath(std::string_view path) const {
  if (onDevice(path)) return root_ + std::string(path);
  return std::string(path);
}

FileSystem::GlobResult FileSystem::glob(std::string_view pattern) const {
  if (faults.glob) return *faults.glob;
  if (climbsOut(pattern, true)) return {GLOB_NOMATCH, {}};
  bool device = onDevice(pattern);
  std::string hostPattern =
      device ? escapedForGlob(root_) + std::string(pattern) : std::string(pattern);
  glob_t matches{};
  GlobResult result;
  result.code = ::glob(hostPattern.c_str(), GLOB_NOSORT, nullptr, &matches);
  if (result.code == 0) {
    for (std::size_t i = 0; i < matches.gl_pathc; ++i) {
      std::string path = matches.gl_pathv[i];
      // Matches carry the root unescaped, so plain root_ is compared and cut: with root "/dev1",
      // "/dev1/System/a" becomes "/System/a".
      if (device && path.compare(0, root_.size(), root_) == 0) path.erase(0, root_.size());
      result.paths.push_back(std::move(path));
    }
  }
  globfree(&matches);
  return result;
}

std::FILE* FileSystem::openForReading(std::string_view path, Input input) const {
  if (climbsOut(path, false)) return nullptr;
  int fd = core::openForReading(hostPath(path), nullptr, input == Input::fileOrStream);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "rb");
  // fdopen takes over the descriptor only when it succeeds; without this close a failure would
  // leak it.
  if (file == nullptr) ::close(fd);
  return file;
}

}  // namespace display
