#pragma once
// Reads a keyed archive (byte format: ArchiveFormat.h) back into an object
// graph. The bytes are outside input: anything damaged, truncated or
// hostile yields a read error, never a crash or an allocation beyond what
// the bytes themselves can fill.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/archive/Object.h"
#include "platform/archive/Result.h"

namespace archive {

class KeyedUnarchiver {
 public:
  // The root object of the archive. Secure coding is not demanded, but
  // only registered classes decode: an unknown class name is a read error.
  // When a class's initWithCoder yields no object, the whole archive fails
  // with a read error (the root is lost, not only that member): callers get
  // either the graph as written or nothing.
  static Result<Object> unarchiveTopLevelObjectWithData(std::span<const std::uint8_t> bytes);

  // A decoder over the given fields, as an initWithCoder sees them; this is
  // how the unarchiver calls each class, and how a class's decoding is
  // tried on fields of one's choosing.
  explicit KeyedUnarchiver(const Object::Dictionary& fields) : fields_(&fields) {}
  explicit KeyedUnarchiver(Object::Dictionary&&) = delete;  // the fields must outlive it

  // The object recorded under key; nothing when the key is absent.
  std::optional<Object> decodeObjectForKey(std::string_view key) const;
  // The same object where the decoder holds it, for reading it without a
  // copy; null when the key is absent. Valid while the fields are.
  const Object* objectForKey(std::string_view key) const;
  bool containsValueForKey(std::string_view key) const;

 private:
  const Object::Dictionary* fields_;
};

}  // namespace archive
