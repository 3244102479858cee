/*
 * Answers which system version is in force and which runtime classes are registered. The version
 * is resolved on first read and cached in version_ until it is set or reset, and each version
 * check parses that text anew. The class functions share one list and take its mutex for the
 * search or change.
 */
#include "platform/ui/Device.h"

#include <charconv>
#include <cstdlib>
#include <list>
#include <mutex>

namespace ui {

namespace {

constexpr const char* kDefaultVersion = "14.4";

std::string versionFromSetting() {
  const char* v = std::getenv("QVS_OS_VERSION");
  return v != nullptr && *v != '\0' ? std::string(v) : std::string(kDefaultVersion);
}

// Leading numbers of a dotted version; missing parts count as 0, a part
// that is not a number ends the reading.
void parseVersion(std::string_view text, int& major, int& minor) {
  major = 0;
  minor = 0;
  int* parts[] = {&major, &minor};
  for (int* part : parts) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *part);
    // Text that is no number and a number too large for int both end here: "14.x" gives 14 and 0.
    if (ec != std::errc()) {
      *part = 0;
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (text.empty() || text.front() != '.') return;
    text.remove_prefix(1);
  }
}

struct Classes {
  std::mutex mutex;
  std::list<RuntimeClass> list;  // stable addresses
};

Classes& classes() {
  static Classes c;
  return c;
}

}  // namespace

Device& Device::current() {
  static Device device;
  return device;
}

const std::string& Device::systemVersion() const {
  if (!version_) version_ = versionFromSetting();
  return *version_;
}

void Device::setSystemVersion(std::string version) {
  version_ = std::move(version);
}

bool Device::isSystemVersionAtLeast(int major, int minor) const {
  int vMajor = 0, vMinor = 0;
  parseVersion(systemVersion(), vMajor, vMinor);
  // The minor counts only when the majors are equal: 14.4 passes 13.7 because 14 > 13, but fails
  // 14.5 because 4 < 5.
  return vMajor != major ? vMajor > major : vMinor >= minor;
}

void Device::resetForTesting() {
  // The next read consults the environment again.
  version_.reset();
}

const RuntimeClass* classNamed(std::string_view name) {
  Classes& c = classes();
  std::lock_guard lock(c.mutex);
  for (const auto& cls : c.list) {
    if (cls.name == name) return &cls;
  }
  return nullptr;
}

void registerRuntimeClass(std::string name) {
  Classes& c = classes();
  std::lock_guard lock(c.mutex);
  for (const auto& cls : c.list) {
    // A repeated name keeps the first entry, so pointers already handed out stay valid.
    if (cls.name == name) return;
  }
  c.list.push_back({std::move(name)});
}

void unregisterRuntimeClass(std::string_view name) {
  Classes& c = classes();
  std::lock_guard lock(c.mutex);
  for (auto it = c.list.begin(); it != c.list.end(); ++it) {
    if (it->name == name) {
      c.list.erase(it);
      return;
    }
  }
}

void resetRuntimeClassesForTesting() {
  Classes& c = classes();
  std::lock_guard lock(c.mutex);
  c.list.clear();
}

}  // namespace ui
