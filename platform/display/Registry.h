#pragma once
// The driver registry: entries of named classes in a tree, each with its
// properties. An entry is a number; 0 is no entry. The tree below an entry
// is the "Service" plane: an entry's parent there is the entry it was
// added under.
//
// Property values are core values: booleans and integers as numbers of
// their kind, texts, and data for raw bytes.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace display {

using RegistryEntry = std::uint32_t;
inline constexpr RegistryEntry kNoEntry = 0;
inline constexpr std::string_view kServicePlane = "Service";

// Result codes of the registry calls.
inline constexpr int kRegistrySuccess = 0;
inline constexpr int kRegistryNotPermitted = static_cast<int>(0xE00002E2);

class Registry {
 public:
  // Building the tree: the device set-up and tests.
  RegistryEntry addEntry(std::string className, std::string name = {},
                         RegistryEntry parent = kNoEntry);
  void putProperty(RegistryEntry entry, std::string key, core::Value value);
  const std::string& entryName(RegistryEntry entry) const;
  const std::string& entryClass(RegistryEntry entry) const;
  std::vector<RegistryEntry> entries() const;
  const core::Dictionary* properties(RegistryEntry entry) const;

  // The calls of the driver-registry library.
  bool masterPort() const { return !faults.noMasterPort; }
  // The first entry of the class, or 0.
  RegistryEntry serviceMatching(std::string_view className) const;
  std::optional<core::Value> copyProperty(RegistryEntry entry, std::string_view key) const;
  int setProperty(RegistryEntry entry, std::string_view key, core::Value value);
  // The parent in the plane (only kServicePlane is known), or 0.
  RegistryEntry parentEntry(RegistryEntry entry, std::string_view plane) const;
  void release(RegistryEntry) {}

  // Told after every property the registry calls change; false (the
  // change could not be kept) undoes the change and fails the set.
  std::function<bool(RegistryEntry, const std::string& key)> onPropertySet;

  struct Faults {
    bool noMasterPort = false;
    std::set<std::string, std::less<>> failingSets;  // keys whose set fails
  } faults;

 private:
  struct Entry {
    std::string className;
    std::string name;
    RegistryEntry parent = kNoEntry;
    core::Dictionary properties;
  };
  const Entry* find(RegistryEntry entry) const;
  Entry* find(RegistryEntry entry);

  std::vector<Entry> entries_;  // entry n is entries_[n - 1]
};

}  // namespace display
