#pragma once
// Registry property helpers, on any registry entry.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/Value.h"
#include "platform/display/Registry.h"

namespace loader {

class Tool;

// The property as a signed 64-bit number, its low 32 bits; the default
// when the property is absent or no number.
std::uint32_t get_int_property(Tool& t, display::RegistryEntry entry, std::string_view key,
                               std::uint32_t fallback);
// The boolean property; absent is the error "can't read property '%s'".
bool get_bool_property(Tool& t, display::RegistryEntry entry, std::string_view key);
// The property, or nothing with the warning "can't read property '%s'".
std::optional<core::Value> copy_property(Tool& t, display::RegistryEntry entry,
                                         std::string_view key);
// A failure is the error "can't set property '%s'".
void set_bool_property(Tool& t, display::RegistryEntry entry, std::string_view key, bool value);

}  // namespace loader
