#pragma once
// The system settings that sysctlbyname answers ("hw.targettype"), as texts.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace display {

class SystemInfo {
 public:
  void set(std::string name, std::string value) {
    values_.insert_or_assign(std::move(name), std::move(value));
  }
  void remove(std::string_view name);

  // Copies the setting and its terminating NUL into `old` (room: *oldlen
  // bytes) and sets *oldlen to the bytes copied; -1 for an unknown setting
  // or too little room, as the C library answers.
  int sysctlbyname(std::string_view name, char* old, std::size_t* oldlen) const;

  struct Faults {
    int failFromCall = -1;  // calls from this one on (0 is the first) fail; -1 none
  } faults;

 private:
  mutable int calls_ = 0;
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace display
