#pragma once
// The object graph of a keyed archive: a value leaf (null, number, text,
// data, or a whole value array or dictionary), an array of objects, a
// dictionary from text to object, or a coded object of a registered class.
//
// A value array and an array of objects are different things in an archive
// and stay different when read back; so do the two dictionaries.

#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "platform/archive/SecureCoding.h"
#include "platform/core/Value.h"

namespace archive {

class Object {
 public:
  using Array = std::vector<Object>;
  using Dictionary = std::map<core::Text, Object, std::less<>>;
  using Coded = std::shared_ptr<SecureCoding>;
  enum class Kind : std::uint8_t { Value, Array, Dictionary, Coded };

  Object() = default;  // the null value
  Object(const core::Value& v) : v_(v) {}
  Object(core::Value&& v) : v_(std::move(v)) {}
  Object(const core::Number& n) : v_(core::Value(n)) {}
  Object(const core::Text& t) : v_(core::Value(t)) {}
  Object(core::Text&& t) : v_(core::Value(std::move(t))) {}
  Object(const char* t) : v_(core::Value(t)) {}
  Object(Array a) : v_(std::move(a)) {}
  Object(Dictionary d) : v_(std::move(d)) {}
  template <std::derived_from<SecureCoding> T>
  Object(std::shared_ptr<T> coded) : v_(Coded(std::move(coded))) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }

  // Typed access; nullptr when the object is of another kind.
  const core::Value* value() const { return std::get_if<core::Value>(&v_); }
  const Array* array() const { return std::get_if<Array>(&v_); }
  const Dictionary* dictionary() const { return std::get_if<Dictionary>(&v_); }
  const Coded* coded() const { return std::get_if<Coded>(&v_); }

  // A value leaf that holds a text.
  const core::Text* text() const;

  // The coded object as a T; nullptr when it is anything else.
  template <class T>
  std::shared_ptr<T> codedAs() const {
    const Coded* c = coded();
    return c ? std::dynamic_pointer_cast<T>(*c) : nullptr;
  }

 private:
  std::variant<core::Value, Array, Dictionary, Coded> v_;
};

// The object as a plain value: a value leaf as itself, arrays and
// dictionaries of objects converted element by element; nothing when the
// graph holds a coded object.
std::optional<core::Value> asValue(const Object& object);

template <class T>
using DictionaryOf = std::map<core::Text, std::shared_ptr<T>, std::less<>>;
template <class T>
using ArrayOf = std::vector<std::shared_ptr<T>>;

// A root of the expected type: a dictionary (or array) whose every element
// is a coded T. An empty value dictionary (or array) counts as an empty one
// of T, as an empty collection says nothing about its element type.
template <class T>
std::optional<DictionaryOf<T>> asDictionaryOf(const Object& object) {
  DictionaryOf<T> out;
  if (const core::Value* v = object.value()) {
    if (v->isDictionary() && v->dictionary()->empty()) return out;
    return std::nullopt;
  }
  const Object::Dictionary* d = object.dictionary();
  if (!d) return std::nullopt;
  for (const auto& [key, element] : *d) {
    std::shared_ptr<T> item = element.template codedAs<T>();
    if (!item) return std::nullopt;
    out.emplace_hint(out.end(), key, std::move(item));
  }
  return out;
}

template <class T>
std::optional<ArrayOf<T>> asArrayOf(const Object& object) {
  ArrayOf<T> out;
  if (const core::Value* v = object.value()) {
    if (v->isArray() && v->array()->empty()) return out;
    return std::nullopt;
  }
  const Object::Array* a = object.array();
  if (!a) return std::nullopt;
  out.reserve(a->size());
  for (const Object& element : *a) {
    std::shared_ptr<T> item = element.template codedAs<T>();
    if (!item) return std::nullopt;
    out.push_back(std::move(item));
  }
  return out;
}

// The archive root of a dictionary or list of model objects.
template <std::derived_from<SecureCoding> T, class Compare>
Object toObject(const std::map<core::Text, std::shared_ptr<T>, Compare>& items) {
  Object::Dictionary d;
  for (const auto& [key, item] : items) d.emplace_hint(d.end(), key, Object(item));
  return Object(std::move(d));
}

template <std::derived_from<SecureCoding> T>
Object toObject(const std::vector<std::shared_ptr<T>>& items) {
  Object::Array a;
  a.reserve(items.size());
  for (const auto& item : items) a.emplace_back(item);
  return Object(std::move(a));
}

}  // namespace archive
