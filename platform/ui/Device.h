#pragma once
// The device: the operating system's version and the look-up of runtime
// classes by name.
//
// The version is "14.4" unless the setting QVS_OS_VERSION names another
// (read once, on first use); tests set it directly.
//
// Classes by name: the platform looks up a class of a weakly linked
// framework by its name, and finds none when the framework is absent.
// Frameworks of the stand-in register the names of their classes here;
// nothing is registered by default.

#include <optional>
#include <string>
#include <string_view>

namespace ui {

class Device {
 public:
  static Device& current();

  const std::string& systemVersion() const;
  void setSystemVersion(std::string version);
  // Whether the version is at least major.minor ("14.4" is at least 13,
  // 14 and 14.4, not 14.5 or 15).
  bool isSystemVersionAtLeast(int major, int minor = 0) const;
  std::string systemName() const { return "iOS"; }

  // Back to the setting (or "14.4").
  void resetForTesting();

 private:
  mutable std::optional<std::string> version_;
};

// A registered runtime class; the pointer classNamed() answers stays valid
// until the class is unregistered.
struct RuntimeClass {
  std::string name;
};

// The class of that name, or nullptr.
const RuntimeClass* classNamed(std::string_view name);
void registerRuntimeClass(std::string name);
void unregisterRuntimeClass(std::string_view name);
void resetRuntimeClassesForTesting();

}  // namespace ui
