/*
 * Converts object trees in both directions by recursion, one switch per direction. Going to
 * values, toValue hands dictionaries to toDictionary, which calls toValue for each entry. Going
 * back, fromValue builds containers from the bottom up and leaves numbers to fromNumber. The
 * recursion ends because IPC containers cannot hold themselves.
 */
#include "platform/ipc/Convert.h"

namespace ipc {

std::optional<core::Value> toValue(const Object& object) {
  if (!object) return std::nullopt;
  switch (object.type()) {
    case Type::Null:
      return core::Value(core::Null{});
    case Type::Bool:
      // The case has already settled the type, so the optional is filled; the same holds for the
      // dereferences below.
      return core::Value(core::Number::fromBool(*object.boolValue()));
    case Type::Int64:
      return core::Value(core::Number::fromInt64(*object.int64Value()));
    case Type::UInt64:
      return core::Value(core::Number::fromUInt64(*object.uint64Value()));
    case Type::Double:
      return core::Value(core::Number::fromDouble(*object.doubleValue()));
    case Type::Text:
      return core::Value(*object.text());
    case Type::Data:
      return core::Value(*object.bytes());
    case Type::Array: {
      core::Array out;
      out.reserve(object.count());
      for (std::size_t i = 0; i < object.count(); ++i) {
        // An element without a value would be left out, not stored as null, so later elements
        // would move up.
        if (auto v = toValue(object.at(i))) out.push_back(std::move(*v));
      }
      return core::Value(std::move(out));
    }
    case Type::Dictionary:
      return core::Value(toDictionary(object));
  }
  return std::nullopt;
}

core::Dictionary toDictionary(const Object& object) {
  core::Dictionary out;
  if (!object.isDictionary()) return out;
  for (const auto& key : object.keys()) {
    // Each get() searches the entries again, so the cost grows with the square of the entry count.
    if (auto v = toValue(object.get(key))) out.insert_or_assign(key, std::move(*v));
  }
  return out;
}

namespace {
// Widens 32-bit and float kinds, so a round trip does not keep them: an Int32 of 3 becomes an
// int64 object and comes back as kind Int64.
Object fromNumber(const core::Number& n) {
  switch (n.kind()) {
    case core::Number::Kind::Bool:
      return boolean(n.boolValue());
    case core::Number::Kind::Int32:
    case core::Number::Kind::Int64:
      return int64(n.longLongValue());
    case core::Number::Kind::UInt32:
    case core::Number::Kind::UInt64:
      return uint64(n.unsignedLongLongValue());
    case core::Number::Kind::Float:
    case core::Number::Kind::Double:
      return float64(n.doubleValue());
  }
  return null();
}
}  // namespace

Object fromValue(const core::Value& value) {
  switch (value.type()) {
    case core::Value::Type::Null:
      return null();
    case core::Value::Type::Number:
      return fromNumber(*value.number());
    case core::Value::Type::Text:
      return text(*value.text());
    case core::Value::Type::Data:
      // With data() instead, an armed failure could give an empty handle, which append() and set()
      // refuse, and the entry would silently vanish.
      return detail::makeData(*value.data());
    case core::Value::Type::Array: {
      Object out = array();
      for (const auto& element : *value.array()) out.append(fromValue(element));
      return out;
    }
    case core::Value::Type::Dictionary: {
      Object out = dictionary();
      for (const auto& [key, element] : *value.dictionary()) out.set(key, fromValue(element));
      return out;
    }
  }
  return null();
}

}  // namespace ipc
