/*
 * Gives each object its own folder, named from the process id and a counter, so that neither
 * objects in one process nor processes running side by side share files.
 */
#include "platform/display/TempFolder.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

namespace display::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  path_ = fs::temp_directory_path() /
          ("display-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // An earlier process with the same id may have left this folder behind with its files.
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TempFolder::~TempFolder() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string TempFolder::write(const std::string& relative, const core::Data& bytes) const {
  fs::path p = path_ / relative;
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return p.string();
}

std::string TempFolder::write(const std::string& relative, const std::string& text) const {
  return write(relative, core::Data(text.begin(), text.end()));
}

}  // namespace display::testing
