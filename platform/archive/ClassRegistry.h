#pragma once
// The classes that keyed archives may hold, by archive name ("Module.Class")
// and by C++ type. Only registered classes are written or read.

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "platform/archive/SecureCoding.h"

namespace archive {

class KeyedUnarchiver;

struct ClassEntry {
  std::string name;
  std::type_index type;
  bool (*supportsSecureCoding)();
  std::shared_ptr<SecureCoding> (*initWithCoder)(KeyedUnarchiver&);
};

template <class T>
concept SecureCodingClass = std::derived_from<T, SecureCoding> && requires(KeyedUnarchiver& coder) {
  { T::initWithCoder(coder) } -> std::convertible_to<std::shared_ptr<T>>;
  { T::supportsSecureCoding() } -> std::convertible_to<bool>;
};

namespace detail {
void registerClass(ClassEntry entry);
}

// Registers T under name. Registering the same pair again does nothing, from
// any thread; giving a name or a type a second meaning throws
// std::logic_error.
template <SecureCodingClass T>
void registerClass(std::string_view name) {
  detail::registerClass(ClassEntry{std::string(name), std::type_index(typeid(T)),
                                   &T::supportsSecureCoding,
                                   [](KeyedUnarchiver& coder) -> std::shared_ptr<SecureCoding> {
                                     return T::initWithCoder(coder);
                                   }});
}

// The registered class; nullptr when there is none. Entries live as long
// as the process.
const ClassEntry* findClass(std::string_view name);
const ClassEntry* findClass(std::type_index type);

}  // namespace archive
