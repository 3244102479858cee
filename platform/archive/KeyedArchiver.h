#pragma once
// Writes an object graph as a keyed archive (byte format: ArchiveFormat.h).
// A coded object writes its fields from its encodeWithCoder, one
// encodeObject per field.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/Error.h"
#include "platform/archive/Object.h"
#include "platform/archive/Result.h"
#include "platform/core/Value.h"

namespace archive {

class KeyedArchiver {
 public:
  // The archive of root, or a write error for the whole of it when the
  // graph holds a coded object that is null or of an unregistered class,
  // when secure coding is required and a class does not support it, when a
  // class encodes a key twice, or when the graph nests deeper than an
  // archive may (which also ends a cycle of coded objects).
  static Result<core::Data> archivedDataWithRootObject(const Object& root,
                                                       bool requiringSecureCoding);

  // Writes object under key as a field of the coded object being encoded.
  void encodeObject(const Object& object, std::string_view key);

  KeyedArchiver(const KeyedArchiver&) = delete;
  KeyedArchiver& operator=(const KeyedArchiver&) = delete;

 private:
  explicit KeyedArchiver(bool requiringSecureCoding);

  // The coded object whose fields are being written.
  struct Frame {
    std::size_t countAt;
    std::uint32_t count = 0;
    std::set<std::string, std::less<>> keys;
  };

  void write(const Object& object);
  void writeValue(const core::Value& value);
  void writeNumber(const core::Number& number);
  void writeCoded(const Object::Coded& coded);
  void writeText(std::string_view text);
  void writeCount(std::size_t count);
  void writeTag(std::uint8_t tag) { out_.push_back(tag); }
  void writeU32(std::uint32_t v);
  void writeU64(std::uint64_t v);
  bool enter();
  void leave() { --depth_; }
  void fail(std::string detail);

  bool requiringSecureCoding_;
  core::Data out_;
  std::vector<Frame> frames_;
  int depth_ = 0;
  std::optional<Error> error_;
};

}  // namespace archive
