#pragma once
// IPC objects: the values that cross into and out of platform services
// (command dictionaries, events). An Object is a reference-counted handle:
// copies share one object, and a dictionary or array filled through one copy
// shows its entries through every other. A default-constructed handle holds
// no object at all; that is what a factory gives when the object cannot be
// made (see data()), and it is distinct from the null object ipc::null().
//
// Dictionaries keep their keys in the order of first insertion (setting an
// existing key replaces the value in place), so a service can tell in which
// order a client filled a dictionary. Containers never hold themselves,
// directly or through their elements: an insertion that would close a cycle
// is refused, so every object graph converts in finite time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace ipc {

enum class Type : std::uint8_t { Null, Bool, Int64, UInt64, Double, Text, Data, Array, Dictionary };

class Object;
namespace detail {
// A data value that never fails: for the platform's own services, which must
// not use up a failure that a test meant for its client.
Object makeData(core::Data bytes);
}  // namespace detail

class Object {
 public:
  Object() = default;  // no object

  explicit operator bool() const { return node_ != nullptr; }
  // Precondition: the handle holds an object.
  Type type() const;
  bool is(Type t) const { return node_ && type() == t; }
  bool isNull() const { return is(Type::Null); }
  bool isDictionary() const { return is(Type::Dictionary); }
  bool isArray() const { return is(Type::Array); }

  // Scalar access; nothing (or nullptr) when the object is of another type.
  std::optional<bool> boolValue() const;
  std::optional<std::int64_t> int64Value() const;
  std::optional<std::uint64_t> uint64Value() const;
  std::optional<double> doubleValue() const;
  const std::string* text() const;
  const core::Data* bytes() const;

  // Dictionaries. set() does nothing on other types, with a value handle
  // that holds no object, or when the value contains this dictionary; it
  // returns whether the entry was stored.
  bool set(std::string_view key, const Object& value);
  Object get(std::string_view key) const;  // no object when absent
  std::vector<std::string> keys() const;   // insertion order

  // Arrays, with the same rules for append().
  bool append(const Object& value);
  Object at(std::size_t index) const;  // no object when out of range

  // Entries of a dictionary or elements of an array; 0 for scalars.
  std::size_t count() const;

  // Whether both handles refer to the same object.
  bool isSameObject(const Object& other) const { return node_ == other.node_; }

 private:
  struct Node;
  explicit Object(std::shared_ptr<Node> node) : node_(std::move(node)) {}
  bool contains(const Node* target) const;

  friend Object null();
  friend Object boolean(bool v);
  friend Object int64(std::int64_t v);
  friend Object uint64(std::uint64_t v);
  friend Object float64(double v);
  friend Object text(std::string_view v);
  friend Object data(std::span<const std::uint8_t> bytes);
  friend Object dictionary();
  friend Object array();
  friend Object detail::makeData(core::Data bytes);

  std::shared_ptr<Node> node_;
};

Object null();
Object boolean(bool v);
Object int64(std::int64_t v);
Object uint64(std::uint64_t v);
Object float64(double v);
Object text(std::string_view v);
// A data value holding a copy of the bytes. Like the platform's, it can fail
// (the handle then holds no object); tests provoke that with
// failNextDataCreationForTesting().
Object data(std::span<const std::uint8_t> bytes);
inline Object data(const void* bytes, std::size_t length) {
  return data(std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(bytes), length));
}
Object dictionary();
Object array();

// The next `count` calls of data() (on any thread) give no object.
void failNextDataCreationForTesting(int count = 1);

}  // namespace ipc
