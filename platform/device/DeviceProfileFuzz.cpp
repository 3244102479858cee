/*
 * Feeds arbitrary bytes to parseProfile and, if they form a profile, passes each answer through
 * objectFromText, discarding the results.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/device/DeviceSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parsed = device::parseProfile(std::string_view(reinterpret_cast<const char*>(data), size));
  if (parsed.profile) {
    for (const auto& [question, text] : parsed.profile->answers) (void)device::objectFromText(text);
  }
  return 0;
}
