#pragma once
// Writes an object graph as a keyed archive (byte format: ArchiveFormat.h).
// A coded object writes its fields from its encodeWithCoder, one
// encodeObject per field.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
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

  // The archive of toObject(items), written straight from the items rather
  // than through a tree of objects.
  template <std::derived_from<SecureCoding> T>
  static Result<core::Data> archivedDataWithRootDictionary(const DictionaryOf<T>& items,
                                                           bool requiringSecureCoding) {
    std::vector<CodedEntry> entries;
    entries.reserve(items.size());
    for (const auto& [key, item] : items) entries.push_back(CodedEntry{key, item.get(), {}});
    return archivedDataWithCodedEntries(entries, requiringSecureCoding);
  }

  // One entry of a root dictionary of coded objects, in key order. The bytes
  // of a coded object depend on nothing but the object and the secure-coding
  // setting, so `encoded`, when not empty, holds what the same object wrote
  // into an earlier archive with the same setting and is written as it
  // stands; the caller answers for the object being unchanged since.
  struct CodedEntry {
    std::string_view key;
    const SecureCoding* object;
    std::span<const std::uint8_t> encoded;
  };
  // Where an entry's object lies in the archive written.
  struct ByteRange {
    std::size_t at = 0;
    std::size_t size = 0;
  };
  // The archive of a dictionary of the entries' objects under their keys;
  // `objectRanges`, when given, receives where each entry's object lies in it.
  // The archive is written into `room`'s storage (whatever it holds), so a
  // caller that archives again and again need not have fresh memory zeroed.
  static Result<core::Data> archivedDataWithCodedEntries(
      std::span<const CodedEntry> entries, bool requiringSecureCoding,
      std::vector<ByteRange>* objectRanges = nullptr, core::Data room = {});

  // Writes object under key as a field of the coded object being encoded.
  void encodeObject(const Object& object, std::string_view key);
  // The same fields as encodeObject of a text value and of a value array of
  // the dictionaries, written from the caller's own data without first
  // copying it into an object.
  void encodeText(std::string_view text, std::string_view key);
  void encodeDictionaries(const std::vector<core::Dictionary>& dictionaries, std::string_view key);

  KeyedArchiver(const KeyedArchiver&) = delete;
  KeyedArchiver& operator=(const KeyedArchiver&) = delete;

 private:
  explicit KeyedArchiver(bool requiringSecureCoding);

  void reserveFor(std::span<const CodedEntry> entries, core::Data room);
  void begin();
  Result<core::Data> finish();

  // Where a key's text lies in out_.
  struct KeyPlace {
    std::size_t at;
    std::size_t size;
  };
  // The coded object whose fields are being written. Its first keys are
  // found again by their place in out_; past kInlineKeys they move into a
  // set.
  static constexpr std::size_t kInlineKeys = 8;
  struct Frame {
    std::size_t countAt = 0;
    std::uint32_t count = 0;
    std::size_t inlineKeys = 0;
    std::array<KeyPlace, kInlineKeys> places{};
    std::set<std::string, std::less<>> keys;
  };

  // Checks and writes the key of the next field; false when the field is
  // not to be written.
  bool beginField(std::string_view key);
  bool isNewKey(Frame& frame, std::string_view key);
  std::string_view keyAt(const KeyPlace& place) const;
  void write(const Object& object);
  void writeValue(const core::Value& value);
  void writeDictionary(const core::Dictionary& dictionary);
  void writeNumber(const core::Number& number);
  void writeCoded(const SecureCoding* coded);
  void writeText(std::string_view text);
  void writeCount(std::size_t count);
  void writeTag(std::uint8_t tag) {
    *room(1) = tag;
    ++used_;
  }
  void writeBytes(const void* bytes, std::size_t count);
  // Where the next `count` bytes go: out_ is sized ahead of the bytes
  // written (used_) and trimmed to them when the archive is done.
  std::uint8_t* room(std::size_t count) {
    if (out_.size() - used_ < count) grow(count);
    return out_.data() + used_;
  }
  void grow(std::size_t count);
  void writeU32(std::uint32_t v);
  void writeU64(std::uint64_t v);
  bool enter();
  void leave() { --depth_; }
  void fail(std::string detail);

  bool requiringSecureCoding_;
  core::Data out_;
  std::size_t used_ = 0;
  std::vector<Frame> frames_;
  int depth_ = 0;
  std::optional<Error> error_;
};

}  // namespace archive
