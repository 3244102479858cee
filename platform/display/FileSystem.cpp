/*
 * Maps device paths to files below the root, for opening and for pattern matching. Both put the
 * root in front of a device path, and glob also takes it off the matches. With an empty root no
 * path counts as a device path, so each is used as it stands.
 */
#include "platform/display/FileSystem.h"

#include <glob.h>

namespace display {

namespace {

constexpr std::string_view kDeviceTree = "/System/";

// The root written so that glob takes each of its characters literally.
std::string escapedForGlob(std::string_view text) {
  std::string out;
  for (char c : text) {
    // A root of /tmp/a[1] becomes /tmp/a\[1\], so only wildcards in the caller's pattern expand.
    if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

bool FileSystem::onDevice(std::string_view path) const {
  return !root_.empty() && path.substr(0, kDeviceTree.size()) == kDeviceTree;
}

std::string FileSystem::hostPath(std::string_view path) const {
  if (onDevice(path)) return root_ + std::string(path);
  return std::string(path);
}

FileSystem::GlobResult FileSystem::glob(std::string_view pattern) const {
  if (faults.glob) return *faults.glob;
  bool device = onDevice(pattern);
  std::string hostPattern =
      device ? escapedForGlob(root_) + std::string(pattern) : std::string(pattern);
  glob_t matches{};
  GlobResult result;
  result.code = ::glob(hostPattern.c_str(), GLOB_NOSORT, nullptr, &matches);
  if (result.code == 0) {
    for (std::size_t i = 0; i < matches.gl_pathc; ++i) {
      std::string path = matches.gl_pathv[i];
      // Matches carry no escapes, so the plain root is compared: with root /d, /d/System/x becomes
      // /System/x.
      if (device && path.compare(0, root_.size(), root_) == 0) path.erase(0, root_.size());
      result.paths.push_back(std::move(path));
    }
  }
  // Freed after a failure too, since an aborted glob can leave partial matches.
  globfree(&matches);
  return result;
}

std::FILE* FileSystem::openForReading(std::string_view path) const {
  return std::fopen(hostPath(path).c_str(), "rb");
}

}  // namespace display
