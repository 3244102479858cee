#pragma once
// Every generated message class, by name: the metric processor picks the
// class of a metric by its name, and the schema-wide tests and the fuzz
// target go through all of them. The list is generated with the classes.

#include <span>
#include <string_view>

#include "platform/pb/PBCodable.h"

class MessageRegistry {
 public:
  // All classes, sorted by name.
  static std::span<const PBCodableClass* const> allClasses();
  // The class of that name, or nullptr.
  static const PBCodableClass* classNamed(std::string_view name);
};
