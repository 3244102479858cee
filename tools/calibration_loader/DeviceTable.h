#pragma once
// The devices the loader knows, by the text of "hw.targettype".

#include <cstdint>
#include <span>
#include <string_view>

namespace loader {

struct device_entry {
  const char* model;
  std::uint32_t default_source;
  std::uint32_t data_keys;
};

std::span<const device_entry> device_table();
// The row whose model code is the whole device type, or nullptr.
const device_entry* find_device(std::string_view device_type);

}  // namespace loader
