/*
 * Wraps the registry in helpers that differ in how they take a value they can't read: a fallback,
 * a warning, or an error that ends the run.
 */
#include "tools/calibration_loader/Properties.h"

#include "tools/calibration_loader/Tool.h"

namespace loader {

std::uint32_t get_int_property(Tool& t, display::RegistryEntry entry, std::string_view key,
                               std::uint32_t fallback) {
  auto value = t.platform.registry.copyProperty(entry, key);
  const core::Number* number = value ? value->number() : nullptr;
  if (!number) return fallback;
  // The cast keeps the low 32 bits, so -1 comes back as 0xFFFFFFFF.
  return static_cast<std::uint32_t>(number->longLongValue());
}

bool get_bool_property(Tool& t, display::RegistryEntry entry, std::string_view key) {
  auto value = t.platform.registry.copyProperty(entry, key);
  const core::Number* number = value ? value->number() : nullptr;
  // A value that is present but no number ends in the same error as an absent one.
  if (!number) t.error_exit("can't read property '%s'", key);
  return number->boolValue();
}

std::optional<core::Value> copy_property(Tool& t, display::RegistryEntry entry,
                                         std::string_view key) {
  auto value = t.platform.registry.copyProperty(entry, key);
  if (!value) t.print_warning("can't read property '%s'", key);
  return value;
}

void set_bool_property(Tool& t, display::RegistryEntry entry, std::string_view key, bool value) {
  if (t.platform.registry.setProperty(entry, key, core::Number::fromBool(value)) !=
      display::kRegistrySuccess)
    t.error_exit("can't set property '%s'", key);
}

}  // namespace loader
