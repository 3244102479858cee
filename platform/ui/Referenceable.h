#pragma once
// Non-owning references that notice when their object has gone.
//
// Delegates, data sources, control targets and back references are not
// owned by whoever calls them, and may be set from a constructor (a menu
// bar is the data source of its own collection view), where no shared
// pointer to the object exists yet. Every object that can be referred to
// this way derives (virtually) from Referenceable, which carries a lifetime
// token; a WeakRef holds the plain pointer together with that token and
// answers null once the object is destroyed. Main thread only, like all
// view work.

#include <cstddef>
#include <memory>

namespace ui {

class Referenceable {
 public:
  Referenceable() = default;
  // A copy is a different object with a lifetime of its own.
  Referenceable(const Referenceable&) {}
  Referenceable& operator=(const Referenceable&) { return *this; }
  virtual ~Referenceable() = default;

  std::weak_ptr<const void> lifetimeToken() const { return token_; }

 private:
  std::shared_ptr<const char> token_ = std::make_shared<const char>('\0');
};

template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(std::nullptr_t) {}
  WeakRef(T* object) : object_(object) {
    if (object != nullptr) token_ = object->lifetimeToken();
  }

  T* get() const { return token_.expired() ? nullptr : object_; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  // Whether this refers to exactly that object (gone objects match nothing).
  bool is(const void* object) const { return object != nullptr && get() == object; }

 private:
  T* object_ = nullptr;
  std::weak_ptr<const void> token_;
};

}  // namespace ui
