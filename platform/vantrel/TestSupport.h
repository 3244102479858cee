#pragma once
// For tests: environment settings for the lifetime of an object, and a
// loaded framework whose collection folder is a fresh temporary folder.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

#include "platform/ui/Device.h"
#include "platform/vantrel/Framework.h"

namespace vantrel::testing {

class ScopedSetting {
 public:
  ScopedSetting(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    set(value);
  }
  ~ScopedSetting() { set(old_); }
  ScopedSetting(const ScopedSetting&) = delete;
  ScopedSetting& operator=(const ScopedSetting&) = delete;

 private:
  void set(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  const char* name_;
  std::optional<std::string> old_;
};

// The main class registered (or not) and QVS_VANTREL_DIR naming a folder of
// its own, removed at the end.
class ScopedFramework {
 public:
  explicit ScopedFramework(bool present = true)
      : root_(std::filesystem::temp_directory_path() /
              ("vantrel-" + std::to_string(getpid()) + "-" + std::to_string(++counter()))),
        folder_("QVS_VANTREL_DIR", (root_ / "logs").string()) {
    std::filesystem::create_directories(root_);
    if (present) {
      ui::registerRuntimeClass(kMainClassName);
    } else {
      ui::unregisterRuntimeClass(kMainClassName);
    }
  }
  ~ScopedFramework() {
    ui::unregisterRuntimeClass(kMainClassName);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScopedFramework(const ScopedFramework&) = delete;
  ScopedFramework& operator=(const ScopedFramework&) = delete;

  // A folder of the test's own, which also holds the collection folder
  // "logs".
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path logs() const { return root_ / "logs"; }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path root_;
  ScopedSetting folder_;
};

}  // namespace vantrel::testing
