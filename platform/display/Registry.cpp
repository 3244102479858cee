/*
 * Holds the entries in a vector and names each by its position plus one, which leaves 0 free for
 * no entry. Lookups by number go through find, so an unknown number yields an empty answer or a
 * refusal. Properties are written in two ways: putProperty stores silently, while setProperty
 * consults the failing keys and the onPropertySet handler, and can take its change back.
 */
#include "platform/display/Registry.h"

namespace display {

RegistryEntry Registry::addEntry(std::string className, std::string name, RegistryEntry parent) {
  entries_.push_back({std::move(className), std::move(name), parent, {}});
  // The size after the push is the new number: the first entry gets 1 and sits at index 0.
  return static_cast<RegistryEntry>(entries_.size());
}

void Registry::putProperty(RegistryEntry entry, std::string key, core::Value value) {
  if (Entry* e = find(entry)) e->properties.insert_or_assign(std::move(key), std::move(value));
}

const std::string& Registry::entryName(RegistryEntry entry) const {
  // Static, so the returned reference outlives the call.
  static const std::string none;
  const Entry* e = find(entry);
  return e ? e->name : none;
}

const std::string& Registry::entryClass(RegistryEntry entry) const {
  static const std::string none;
  const Entry* e = find(entry);
  return e ? e->className : none;
}

std::vector<RegistryEntry> Registry::entries() const {
  std::vector<RegistryEntry> all;
  for (std::size_t i = 1; i <= entries_.size(); ++i) all.push_back(static_cast<RegistryEntry>(i));
  return all;
}

// The pointer leads into entries_, so adding an entry can make it invalid.
const core::Dictionary* Registry::properties(RegistryEntry entry) const {
  const Entry* e = find(entry);
  return e ? &e->properties : nullptr;
}

RegistryEntry Registry::serviceMatching(std::string_view className) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].className == className) return static_cast<RegistryEntry>(i + 1);
  return kNoEntry;
}

std::optional<core::Value> Registry::copyProperty(RegistryEntry entry, std::string_view key) const {
  const Entry* e = find(entry);
  if (!e) return std::nullopt;
  auto it = e->properties.find(key);
  if (it == e->properties.end()) return std::nullopt;
  return it->second;
}

// Stores the value first, so the handler sees it in place, and then keeps or undoes it by the
// handler's answer. The entry pointer is used again after the handler, which therefore must not
// add entries.
int Registry::setProperty(RegistryEntry entry, std::string_view key, core::Value value) {
  Entry* e = find(entry);
  if (!e || faults.failingSets.contains(key)) return kRegistryNotPermitted;
  std::string name(key);
  auto it = e->properties.find(name);
  std::optional<core::Value> before;
  // Saved before the overwrite; staying empty marks a key that did not exist, which the undo
  // erases instead of restoring.
  if (it != e->properties.end()) before = it->second;
  e->properties.insert_or_assign(name, std::move(value));
  if (!onPropertySet || onPropertySet(entry, name)) return kRegistrySuccess;
  if (before) {
    e->properties.insert_or_assign(name, std::move(*before));
  } else {
    e->properties.erase(name);
  }
  return kRegistryNotPermitted;
}

RegistryEntry Registry::parentEntry(RegistryEntry entry, std::string_view plane) const {
  const Entry* e = find(entry);
  if (!e || plane != kServicePlane) return kNoEntry;
  return e->parent;
}

const Registry::Entry* Registry::find(RegistryEntry entry) const {
  // With three entries, 1 to 3 are accepted; 0 and 4 give null.
  if (entry == kNoEntry || entry > entries_.size()) return nullptr;
  return &entries_[entry - 1];
}

Registry::Entry* Registry::find(RegistryEntry entry) {
  if (entry == kNoEntry || entry > entries_.size()) return nullptr;
  return &entries_[entry - 1];
}

}  // namespace display
