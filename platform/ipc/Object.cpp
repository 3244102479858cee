/*
 * Implements the handles as shared pointers to a Node, whose variant holds the one value an object
 * has. The factories create a node and set its alternative; after that only set() and append()
 * change it, and only for containers. Both run contains() first, which keeps the graph free of
 * cycles, and contains() in turn relies on that to finish. Accessors answer a wrong type or an
 * empty handle with an empty result. A separate atomic counter lets data() fail on request.
 */
#include "platform/ipc/Object.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <variant>

namespace ipc {

namespace {
// How many coming data() calls still have to fail; shared by all threads.
std::atomic<int> gFailingDataCreations{0};

// Takes one armed failure, if any, without going below zero when several
// threads race for the last one.
bool takeDataFailure() {
  int n = gFailingDataCreations.load();
  while (n > 0) {
    // A failed exchange reloads n. If two threads both read 1, one stores 0 and returns true; the
    // other then sees 0, leaves the loop and returns false.
    if (gFailingDataCreations.compare_exchange_weak(n, n - 1)) return true;
  }
  return false;
}
}  // namespace

// The shared state behind the handles. Copying an Object copies the pointer to its node, never the
// node.
struct Object::Node {
  using Entries = std::vector<std::pair<std::string, Object>>;
  struct ArrayTag {
    std::vector<Object> elements;
  };
  struct DictionaryTag {
    Entries entries;
  };
  // Alternatives in the order of Type.
  std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, core::Data,
               ArrayTag, DictionaryTag>
      v;
};

Type Object::type() const {
  // The cast works only while the variant and the enum list their kinds in the same order: index 5
  // is std::string and Type::Text. A new kind must go at the same position in both.
  return static_cast<Type>(node_->v.index());
}

std::optional<bool> Object::boolValue() const {
  // is() also rejects an empty handle, so std::get neither dereferences null nor throws.
  if (!is(Type::Bool)) return std::nullopt;
  return std::get<bool>(node_->v);
}
std::optional<std::int64_t> Object::int64Value() const {
  if (!is(Type::Int64)) return std::nullopt;
  return std::get<std::int64_t>(node_->v);
}
std::optional<std::uint64_t> Object::uint64Value() const {
  if (!is(Type::UInt64)) return std::nullopt;
  return std::get<std::uint64_t>(node_->v);
}
std::optional<double> Object::doubleValue() const {
  if (!is(Type::Double)) return std::nullopt;
  return std::get<double>(node_->v);
}
// The pointer leads into the shared node, so it is valid only as long as some handle keeps that
// object alive.
const std::string* Object::text() const {
  return node_ ? std::get_if<std::string>(&node_->v) : nullptr;
}
const core::Data* Object::bytes() const {
  return node_ ? std::get_if<core::Data>(&node_->v) : nullptr;
}

// Searches depth first and compares nodes by identity, not by content. An object reachable by
// several paths is visited once for each.
bool Object::contains(const Node* target) const {
  if (!node_) return false;
  if (node_.get() == target) return true;
  if (auto* a = std::get_if<Node::ArrayTag>(&node_->v)) {
    return std::any_of(a->elements.begin(), a->elements.end(),
                       [&](const Object& e) { return e.contains(target); });
  }
  if (auto* d = std::get_if<Node::DictionaryTag>(&node_->v)) {
    return std::any_of(d->entries.begin(), d->entries.end(),
                       [&](const auto& e) { return e.second.contains(target); });
  }
  return false;
}

bool Object::set(std::string_view key, const Object& value) {
  auto* d = node_ ? std::get_if<Node::DictionaryTag>(&node_->v) : nullptr;
  // Checked before anything changes, so a refused call leaves the old entry as it was. The search
  // through the value runs on every insertion, replacements included, and costs more the larger
  // the value is.
  if (!d || !value || value.contains(node_.get())) return false;
  for (auto& entry : d->entries) {
    if (entry.first == key) {
      entry.second = value;
      return true;
    }
  }
  d->entries.emplace_back(std::string(key), value);
  return true;
}

Object Object::get(std::string_view key) const {
  auto* d = node_ ? std::get_if<Node::DictionaryTag>(&node_->v) : nullptr;
  if (!d) return {};
  for (const auto& entry : d->entries) {
    // The result shares the stored object, so filling a container obtained this way changes it
    // inside this dictionary too.
    if (entry.first == key) return entry.second;
  }
  return {};
}

std::vector<std::string> Object::keys() const {
  std::vector<std::string> out;
  if (auto* d = node_ ? std::get_if<Node::DictionaryTag>(&node_->v) : nullptr) {
    for (const auto& entry : d->entries) out.push_back(entry.first);
  }
  return out;
}

bool Object::append(const Object& value) {
  auto* a = node_ ? std::get_if<Node::ArrayTag>(&node_->v) : nullptr;
  // If d already holds this array, appending d would close a loop; contains() finds this node
  // below d and the call is refused.
  if (!a || !value || value.contains(node_.get())) return false;
  a->elements.push_back(value);
  return true;
}

Object Object::at(std::size_t index) const {
  auto* a = node_ ? std::get_if<Node::ArrayTag>(&node_->v) : nullptr;
  if (!a || index >= a->elements.size()) return {};
  return a->elements[index];
}

std::size_t Object::count() const {
  if (!node_) return 0;
  if (auto* a = std::get_if<Node::ArrayTag>(&node_->v)) return a->elements.size();
  if (auto* d = std::get_if<Node::DictionaryTag>(&node_->v)) return d->entries.size();
  return 0;
}

Object null() {
  // A new Node's variant starts as std::monostate, index 0, which is already Type::Null.
  auto n = std::make_shared<Object::Node>();
  return Object(std::move(n));
}
Object boolean(bool v) {
  auto n = std::make_shared<Object::Node>();
  n->v = v;
  return Object(std::move(n));
}
Object int64(std::int64_t v) {
  auto n = std::make_shared<Object::Node>();
  n->v = v;
  return Object(std::move(n));
}
Object uint64(std::uint64_t v) {
  auto n = std::make_shared<Object::Node>();
  n->v = v;
  return Object(std::move(n));
}
Object float64(double v) {
  auto n = std::make_shared<Object::Node>();
  n->v = v;
  return Object(std::move(n));
}
Object text(std::string_view v) {
  auto n = std::make_shared<Object::Node>();
  n->v = std::string(v);
  return Object(std::move(n));
}
Object data(std::span<const std::uint8_t> bytes) {
  // Taken before the copy, so each failing call uses up exactly one armed failure, whatever its
  // length.
  if (takeDataFailure()) return {};
  return detail::makeData(core::Data(bytes.begin(), bytes.end()));
}
Object dictionary() {
  auto n = std::make_shared<Object::Node>();
  n->v = Object::Node::DictionaryTag{};
  return Object(std::move(n));
}
Object array() {
  auto n = std::make_shared<Object::Node>();
  n->v = Object::Node::ArrayTag{};
  return Object(std::move(n));
}

Object detail::makeData(core::Data bytes) {
  auto n = std::make_shared<Object::Node>();
  n->v = std::move(bytes);
  return Object(std::move(n));
}

void failNextDataCreationForTesting(int count) {
  // Replaces the armed count instead of adding to it; zero or a negative count disarms.
  gFailingDataCreations.store(std::max(count, 0));
}

}  // namespace ipc
