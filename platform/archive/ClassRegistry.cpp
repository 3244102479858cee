/*
 * Keeps one table of archivable classes for the whole process and finds them by name or by type.
 * An entry is stored once, in the name map, and the type map points at it, so both lookups give
 * the same entry. One mutex guards both maps, and entries are not removed, so a pointer stays good
 * after the lock is released.
 */
#include "platform/archive/ClassRegistry.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace archive {

namespace {

struct Registry {
  std::mutex mutex;
  // Map nodes never move, so the entries can be handed out by pointer.
  std::map<std::string, ClassEntry, std::less<>> byName;
  std::unordered_map<std::type_index, const ClassEntry*> byType;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

void detail::registerClass(ClassEntry entry) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto named = r.byName.find(entry.name);
  auto typed = r.byType.find(entry.type);
  // The addresses match only if this name and this type were registered together.
  if (named != r.byName.end() && typed != r.byType.end() && typed->second == &named->second) return;
  if (named != r.byName.end())
    throw std::logic_error("archive class name registered twice: " + entry.name);
  if (typed != r.byType.end())
    throw std::logic_error("archive class registered under two names: " + typed->second->name +
                           ", " + entry.name);
  // Both are copied out first because entry is moved from below.
  std::string name = entry.name;
  std::type_index type = entry.type;
  const ClassEntry* stored = &r.byName.emplace(std::move(name), std::move(entry)).first->second;
  r.byType.emplace(type, stored);
}

const ClassEntry* findClass(std::string_view name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : &it->second;
}

const ClassEntry* findClass(std::type_index type) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.byType.find(type);
  return it == r.byType.end() ? nullptr : it->second;
}

}  // namespace archive
