/*
 * Answers lookups from an in-memory map under the C library's error contract, and fails on demand
 * from a chosen call onward.
 */
#include "platform/display/SystemInfo.h"

#include <cerrno>
#include <cstring>

namespace display {

void SystemInfo::remove(std::string_view name) {
  auto it = values_.find(name);
  if (it != values_.end()) values_.erase(it);
}

int SystemInfo::sysctlbyname(std::string_view name, char* old, std::size_t* oldlen) const {
  // Counted before the lookup, so calls for unknown names also advance the number compared with
  // failFromCall.
  int call = calls_++;
  auto it = values_.find(name);
  if (it == values_.end() || (faults.failFromCall >= 0 && call >= faults.failFromCall)) {
    errno = ENOENT;
    return -1;
  }
  std::size_t needed = it->second.size() + 1;
  if (!old || !oldlen || *oldlen < needed) {
    errno = ENOMEM;
    return -1;
  }
  std::memcpy(old, it->second.c_str(), needed);
  *oldlen = needed;
  return 0;
}

}  // namespace display
