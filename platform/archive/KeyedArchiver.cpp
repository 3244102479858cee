/*
 * Serializes an object graph depth first into one byte buffer: header, root, then finish, which
 * trims the buffer or returns the error. A coded object calls back into the archiver for each
 * field, so a stack of frames tracks whose field count and keys are current. The first failure is
 * kept in error_, where the recursive writers look before going on, and it surfaces only in
 * finish. Each enter needs its leave even when it fails, because the depth is raised before it is
 * tested.
 */
#include "platform/archive/KeyedArchiver.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "platform/archive/ArchiveFormat.h"
#include "platform/archive/ClassRegistry.h"

namespace archive {

using format::Tag;

namespace {

std::uint8_t tagByte(Tag t) {
  return static_cast<std::uint8_t>(t);
}

}  // namespace

KeyedArchiver::KeyedArchiver(bool requiringSecureCoding)
    : requiringSecureCoding_(requiringSecureCoding) {}

Result<core::Data> KeyedArchiver::archivedDataWithRootObject(const Object& root,
                                                             bool requiringSecureCoding) {
  KeyedArchiver archiver(requiringSecureCoding);
  archiver.begin();
  archiver.write(root);
  return archiver.finish();
}

Result<core::Data> KeyedArchiver::archivedDataWithCodedEntries(std::span<const CodedEntry> entries,
                                                               bool requiringSecureCoding,
                                                               std::vector<ByteRange>* objectRanges,
                                                               core::Data room) {
  KeyedArchiver archiver(requiringSecureCoding);
  // Has to come before begin: it replaces out_ whole, and a header already written would be lost.
  archiver.reserveFor(entries, std::move(room));
  archiver.begin();
  if (objectRanges != nullptr) {
    objectRanges->clear();
    objectRanges->reserve(entries.size());
  }
  if (archiver.enter()) {
    archiver.writeTag(tagByte(Tag::ObjectDictionary));
    archiver.writeCount(entries.size());
    for (const CodedEntry& entry : entries) {
      archiver.writeText(entry.key);
      // Taken after the key, so the range covers the object's bytes alone and can be passed as
      // encoded for a later archive.
      const std::size_t at = archiver.used_;
      // An encoded object has at least its tag byte, so an empty span can only mean that there is
      // nothing to copy.
      if (!entry.encoded.empty()) {
        archiver.writeBytes(entry.encoded.data(), entry.encoded.size());
      } else if (!archiver.error_) {
        // writeCoded does not look at error_ itself; the test before it keeps further classes from
        // encoding after a failure.
        archiver.writeCoded(entry.object);
      }
      if (objectRanges != nullptr) objectRanges->push_back(ByteRange{at, archiver.used_ - at});
    }
  }
  archiver.leave();
  return archiver.finish();
}

void KeyedArchiver::reserveFor(std::span<const CodedEntry> entries, core::Data room) {
  // The keys and the copied objects are known ahead, and the objects to
  // encode are given some room; past that the buffer grows as it goes.
  // Bytes are written before they are read, so room's bytes are taken as
  // they are.
  constexpr std::size_t kRoomPerEncodedObject = 256;
  std::size_t size = format::kHeaderSize + 1 + 4;  // and the root's tag and count
  for (const CodedEntry& entry : entries) {
    // A 3-byte key with 100 copied bytes adds 4 + 3 + 100 = 107; with an object still to encode it
    // adds 4 + 3 + 256 = 263.
    size += 4 + entry.key.size() +
            (entry.encoded.empty() ? kRoomPerEncodedObject : entry.encoded.size());
  }
  out_ = std::move(room);
  // Never shrinks a larger buffer that was handed in. used_ is still 0, so its old contents are
  // overwritten from the start.
  out_.resize(std::max(size, out_.size()));
}

Result<core::Data> KeyedArchiver::finish() {
  if (error_) return *error_;
  // Cuts off the space sized ahead; left in place, it would follow the root object and the reader
  // would refuse the archive.
  out_.resize(used_);
  return std::move(out_);
}

void KeyedArchiver::begin() {
  writeBytes(format::kMagic.data(), format::kMagic.size());
  writeTag(format::kVersion);
}

void KeyedArchiver::encodeObject(const Object& object, std::string_view key) {
  if (beginField(key)) write(object);
}

void KeyedArchiver::encodeText(std::string_view text, std::string_view key) {
  if (!beginField(key)) return;
  writeTag(tagByte(Tag::Text));
  writeText(text);
}

void KeyedArchiver::encodeDictionaries(const std::vector<core::Dictionary>& dictionaries,
                                       std::string_view key) {
  if (!beginField(key)) return;
  if (enter()) {
    writeTag(tagByte(Tag::ValueArray));
    writeCount(dictionaries.size());
    for (const core::Dictionary& dictionary : dictionaries) writeDictionary(dictionary);
  }
  leave();
}

bool KeyedArchiver::beginField(std::string_view key) {
  if (error_) return false;
  // A frame exists only while writeCoded is inside a class's encodeWithCoder. Without one there is
  // no count or key list to enter the field in.
  if (frames_.empty()) {
    fail("encodeObject outside encodeWithCoder");
    return false;
  }
  Frame& frame = frames_.back();
  if (!isNewKey(frame, key)) {
    fail("key encoded twice: " + std::string(key));
    return false;
  }
  if (frame.count == std::numeric_limits<std::uint32_t>::max()) {
    fail("too many fields");
    return false;
  }
  ++frame.count;
  if (frame.keys.empty() && frame.inlineKeys < kInlineKeys) {
    // With used_ at 100 the length takes bytes 100 to 103 and the text starts at 104. An offset
    // stays right when grow moves the buffer, which a pointer would not.
    frame.places[frame.inlineKeys++] = KeyPlace{used_ + 4, key.size()};  // behind its length
  } else {
    frame.keys.emplace(key);
  }
  writeText(key);
  return true;
}

bool KeyedArchiver::isNewKey(Frame& frame, std::string_view key) {
  for (std::size_t i = 0; i < frame.inlineKeys; ++i)
    if (keyAt(frame.places[i]) == key) return false;
  if (frame.inlineKeys < kInlineKeys) return true;
  // True only for the ninth key: the eight inline ones are copied into the set, which then holds
  // every key of the frame and takes the later ones too.
  if (frame.keys.empty()) {
    for (const KeyPlace& place : frame.places) frame.keys.emplace(keyAt(place));
  }
  return !frame.keys.contains(key);
}

std::string_view KeyedArchiver::keyAt(const KeyPlace& place) const {
  // The view points into out_ and is void after the next grow, so callers compare or copy it at
  // once.
  return {reinterpret_cast<const char*>(out_.data() + place.at), place.size};
}

void KeyedArchiver::fail(std::string detail) {
  // Later failures are dropped, so the detail names the first cause although encoding may run on
  // for a while.
  if (!error_) error_ = Error::writeInvalidValue(std::move(detail));
}

bool KeyedArchiver::enter() {
  // A container at depth kMaxDepth is still written and the next one inside it fails, the same
  // limit that the reader applies. The count stays raised on failure, which is why callers put
  // leave outside the if.
  if (++depth_ > format::kMaxDepth) {
    fail("object graph nested deeper than " + std::to_string(format::kMaxDepth));
    return false;
  }
  return true;
}

void KeyedArchiver::write(const Object& object) {
  if (error_) return;
  switch (object.kind()) {
    case Object::Kind::Value:
      return writeValue(*object.value());
    case Object::Kind::Array:
      if (enter()) {
        writeTag(tagByte(Tag::ObjectArray));
        writeCount(object.array()->size());
        for (const Object& element : *object.array()) write(element);
      }
      return leave();
    case Object::Kind::Dictionary:
      if (enter()) {
        writeTag(tagByte(Tag::ObjectDictionary));
        writeCount(object.dictionary()->size());
        for (const auto& [key, element] : *object.dictionary()) {
          writeText(key);
          write(element);
        }
      }
      return leave();
    case Object::Kind::Coded:
      return writeCoded(object.coded()->get());
  }
}

void KeyedArchiver::writeValue(const core::Value& value) {
  if (error_) return;
  switch (value.type()) {
    case core::Value::Type::Null:
      return writeTag(tagByte(Tag::Null));
    case core::Value::Type::Number:
      return writeNumber(*value.number());
    case core::Value::Type::Text:
      writeTag(tagByte(Tag::Text));
      return writeText(*value.text());
    case core::Value::Type::Data:
      writeTag(tagByte(Tag::Data));
      writeCount(value.data()->size());
      writeBytes(value.data()->data(), value.data()->size());
      return;
    case core::Value::Type::Array:
      if (enter()) {
        writeTag(tagByte(Tag::ValueArray));
        writeCount(value.array()->size());
        for (const core::Value& element : *value.array()) writeValue(element);
      }
      return leave();
    case core::Value::Type::Dictionary:
      return writeDictionary(*value.dictionary());
  }
}

void KeyedArchiver::writeDictionary(const core::Dictionary& dictionary) {
  if (error_) return;
  if (enter()) {
    writeTag(tagByte(Tag::ValueDictionary));
    writeCount(dictionary.size());
    for (const auto& [key, element] : dictionary) {
      writeText(key);
      writeValue(element);
    }
  }
  leave();
}

// The tag keeps the exact kind, so an Int32 comes back as an Int32 and not as a wider integer.
// Signed numbers go out as their two's complement bits, -2 as FE FF FF FF, and floating-point
// numbers as their bit pattern, so nothing is rounded.
void KeyedArchiver::writeNumber(const core::Number& n) {
  using Kind = core::Number::Kind;
  switch (n.kind()) {
    case Kind::Bool:
      writeTag(tagByte(Tag::Bool));
      // writeTag serves as a plain one-byte write here. The reader accepts no byte but 0 or 1.
      return writeTag(n.boolValue() ? 1 : 0);
    case Kind::Int32:
      writeTag(tagByte(Tag::Int32));
      return writeU32(static_cast<std::uint32_t>(n.intValue()));
    case Kind::UInt32:
      writeTag(tagByte(Tag::UInt32));
      return writeU32(n.unsignedIntValue());
    case Kind::Int64:
      writeTag(tagByte(Tag::Int64));
      return writeU64(static_cast<std::uint64_t>(n.longLongValue()));
    case Kind::UInt64:
      writeTag(tagByte(Tag::UInt64));
      return writeU64(n.unsignedLongLongValue());
    case Kind::Float:
      writeTag(tagByte(Tag::Float));
      return writeU32(std::bit_cast<std::uint32_t>(n.floatValue()));
    case Kind::Double:
      writeTag(tagByte(Tag::Double));
      return writeU64(std::bit_cast<std::uint64_t>(n.doubleValue()));
  }
}

void KeyedArchiver::writeCoded(const SecureCoding* coded) {
  if (!coded) return fail("null coded object");
  const SecureCoding& object = *coded;
  // typeid on the reference gives the dynamic class, so a subclass is looked up as itself and not
  // under its base.
  const ClassEntry* entry = findClass(std::type_index(typeid(object)));
  if (!entry) return fail(std::string("class not registered: ") + typeid(object).name());
  if (requiringSecureCoding_ && !entry->supportsSecureCoding())
    return fail("class does not support secure coding: " + entry->name);
  if (enter()) {
    writeTag(tagByte(Tag::Coded));
    writeText(entry->name);
    frames_.emplace_back().countAt = used_;
    writeU32(0);  // the field count, known once the class has encoded itself
    object.encodeWithCoder(*this);
    // Fetched from frames_ again: a nested coded object pushes its own frame, which may move the
    // vector, so a reference held across encodeWithCoder could dangle.
    const std::size_t countAt = frames_.back().countAt;
    const std::uint32_t count = frames_.back().count;
    frames_.pop_back();
    // Overwrites the placeholder low byte first, as writeU32 would: 300 fields become 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
      out_[countAt + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
  }
  leave();
}

void KeyedArchiver::writeText(std::string_view text) {
  writeCount(text.size());
  writeBytes(text.data(), text.size());
}

void KeyedArchiver::writeCount(std::size_t count) {
  if (count > std::numeric_limits<std::uint32_t>::max()) return fail("length beyond 32 bits");
  writeU32(static_cast<std::uint32_t>(count));
}

namespace {

template <std::size_t Width, typename T>
void putLittleEndian(std::uint8_t* p, T v) {
  // Shifting gives the same bytes on any host. T must be at least Width bytes wide, since a 4-byte
  // T with Width 8 would be shifted by 32, which is undefined.
  for (std::size_t i = 0; i < Width; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

void KeyedArchiver::grow(std::size_t count) {
  // Doubling keeps many small writes cheap. The other bound serves a write too big for that: with
  // 100 of 128 bytes used, 1000 more need 1100, not 256. It also gets an empty buffer started, as
  // twice 0 is 0.
  out_.resize(std::max(used_ + count, out_.size() * 2));
}

void KeyedArchiver::writeBytes(const void* bytes, std::size_t count) {
  // An empty view may carry a null pointer, which memcpy does not allow even for zero bytes.
  if (count > 0) std::memcpy(room(count), bytes, count);
  used_ += count;
}

void KeyedArchiver::writeU32(std::uint32_t v) {
  putLittleEndian<4>(room(4), v);
  used_ += 4;
}

void KeyedArchiver::writeU64(std::uint64_t v) {
  putLittleEndian<8>(room(8), v);
  used_ += 8;
}

}  // namespace archive
