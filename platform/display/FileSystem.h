#pragma once
// The files the loader reads. The device's own tree ("/System/...") lies in
// the device folder: a path that begins with "/System/" names the file of
// that path below the folder; every other path is a file of this machine.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace display {

class FileSystem {
 public:
  explicit FileSystem(std::string deviceRoot = {}) : root_(std::move(deviceRoot)) {}
  void setDeviceRoot(std::string deviceRoot) { root_ = std::move(deviceRoot); }
  const std::string& deviceRoot() const { return root_; }

  // Where `path` lies on this machine.
  std::string hostPath(std::string_view path) const;

  // Expands a file-name pattern as the C library's glob does without
  // sorting (the order of the directories): 0 with the matches (as paths
  // of the device), else GLOB_NOMATCH, GLOB_ABORTED or GLOB_NOSPACE. A
  // pattern of the device's tree that climbs with ".." matches nothing.
  struct GlobResult {
    int code = 0;
    std::vector<std::string> paths;
  };
  GlobResult glob(std::string_view pattern) const;

  // What openForReading takes besides a regular file.
  enum class Input {
    regularFile,   // nothing else
    fileOrStream,  // also a FIFO or pipe, read as a stream
  };

  // Opens the file for reading, or nullptr. Never blocks: a folder, a
  // device, a socket and (unless `input` takes streams) a FIFO are refused
  // at once, judged behind a symlink; a FIFO without a writer reads as at
  // its end. A path of the device's tree that climbs with ".." is refused,
  // so no path leaves the device folder.
  std::FILE* openForReading(std::string_view path, Input input = Input::regularFile) const;

  struct Faults {
    std::optional<GlobResult> glob;  // answered in place of the expansion
  } faults;

 private:
  bool onDevice(std::string_view path) const;
  // A path of the device's tree with a ".." component (in a pattern, also
  // written with escapes), which could lead out of the device folder.
  bool climbsOut(std::string_view path, bool pattern) const;

  std::string root_;
};

}  // namespace display
