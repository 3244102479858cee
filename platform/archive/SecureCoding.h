#pragma once
// The interface of a class whose objects go into keyed archives.
//
// A class derives from SecureCodable<Itself>, writes its fields with
// coder.encodeObject(value, key) in encodeWithCoder, provides
//   static std::shared_ptr<Itself> initWithCoder(archive::KeyedUnarchiver&)
// that yields nothing when a field is missing or of the wrong type, and is
// registered under its archive name with archive::registerClass.

#include <atomic>

namespace archive {

class KeyedArchiver;

class SecureCoding {
 public:
  virtual ~SecureCoding() = default;
  virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
};

// Gives Derived its class-level supportsSecureCoding flag, true until set.
template <class Derived>
class SecureCodable : public SecureCoding {
 public:
  static bool supportsSecureCoding() { return supports_.load(std::memory_order_relaxed); }
  static void setSupportsSecureCoding(bool value) {
    supports_.store(value, std::memory_order_relaxed);
  }

 private:
  static inline std::atomic<bool> supports_{true};
};

}  // namespace archive
