#pragma once
// The base of every protobuf message class, and the class object that names
// a message class and makes its instances.
//
// Messages are held by std::shared_ptr. A message cannot be copied as a C++
// value; copyWithZone (of each class) makes a deep copy.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/BlockCache.h"
#include "platform/core/Value.h"
#include "platform/pb/PBCountedSize.h"
#include "platform/pb/PBDataReader.h"
#include "platform/pb/PBDataWriter.h"
#include "platform/pb/PBRepeated.h"

class PBCodable;

// The array of a repeated message field: shared, so that an array handed to
// a setter becomes the field's array itself.
template <typename T>
using PBArray = std::vector<std::shared_ptr<T>>;

// What a message class is, as a value that can be passed around: its name,
// a factory of empty instances and the reader of a whole payload.
struct PBCodableClass {
  std::string_view name;
  std::shared_ptr<PBCodable> (*create)();
  // A new message read from the bytes, or nullptr when they do not read as
  // this message.
  std::shared_ptr<PBCodable> (*fromData)(const core::Data& data);
};

class PBCodable {
 public:
  PBCodable() = default;
  PBCodable(const PBCodable&) = delete;
  PBCodable& operator=(const PBCodable&) = delete;
  virtual ~PBCodable() = default;

  // An empty T for a reader to fill. Every member of a message class has its
  // initialiser, so default initialisation gives the same empty message as
  // make_shared<T>(), without the clearing of the whole object that value
  // initialisation does first.
  // Its block (with the count of owners) comes from the thread's block
  // cache: a decoded message and its nested ones are made and dropped with
  // every payload. The owners remember the allocator, so these messages mix
  // freely with ones made by make_shared.
  template <typename T>
  static std::shared_ptr<T> makeEmpty() {
    return std::allocate_shared_for_overwrite<T>(core::CachedAllocator<T>{});
  }

  // An empty array for a reader to fill, from the block cache as above.
  template <typename T>
  static std::shared_ptr<PBArray<T>> makeEmptyArray() {
    return std::allocate_shared<PBArray<T>>(core::CachedAllocator<PBArray<T>>{});
  }

  // A new T read from the bytes, or nullptr when readFrom answers NO (the
  // partly read message is dropped).
  template <typename T>
  static std::shared_ptr<T> initWithData(const core::Data& data) {
    auto message = makeEmpty<T>();
    PBDataReader reader(data);
    if (!message->readFrom(reader)) return nullptr;
    return message;
  }

  virtual const PBCodableClass& codableClass() const = 0;
  std::string_view className() const { return codableClass().name; }

  virtual bool readFrom(PBDataReader& reader) = 0;
  virtual void writeTo(PBDataWriter& writer) const = 0;
  virtual bool isEqual(const PBCodable& other) const = 0;
  virtual std::uint64_t hash() const = 0;
  virtual core::Dictionary dictionaryRepresentation() const = 0;

  // The same operations as each class's own copyWithZone, copyTo and
  // mergeFrom, for code that holds messages of any class. copyTo and
  // mergeFrom throw std::invalid_argument for a message of another class.
  virtual std::shared_ptr<PBCodable> copyCodable() const = 0;
  virtual void copyTo(PBCodable& other) const = 0;
  virtual void mergeFrom(const PBCodable& other) = 0;

  // The plain object description, "<ClassName: 0x...>".
  std::string baseDescription() const;
  // The base description and the dictionary's description, joined by a blank.
  virtual std::string description() const;

  // The number of bytes that writeTo writes. Generated classes count them
  // field by field, and remember the count (and those of their packed runs)
  // for the writeCounted that follows; this one writes the message aside to
  // count them.
  virtual std::size_t byteSize() const;

  // The bytes that writeTo writes, counted once and written into one buffer
  // of that size.
  core::Data data() const;

 protected:
  // Writes the message at `out`, which holds byteSize() + kPBRawSlack bytes,
  // with the sizes that the byteSize() called just before on this message
  // (or on one that holds it) remembered; answers where its bytes end.
  // Generated classes write field by field without asking for room; this one
  // writes through writeTo and copies.
  virtual std::uint8_t* writeCounted(std::uint8_t* out) const;

  // What a generated writeTo does: counts once, asks the writer for room
  // once, writes raw.
  void countAndWrite(PBDataWriter& writer) const;

  // Keeps the size that byteSize() has just counted; answers it.
  std::size_t rememberSize(std::size_t size) const { return countedSize_.remember(size); }

  // A submessage's key, length and value, as a field of a generated class
  // counts and writes it. M is the submessage's own (final) class, so that
  // neither call goes through the virtual table; its raw writer uses the
  // size that sizeOfSubmessage has just counted.
  template <typename M>
  static std::size_t sizeOfSubmessage(const M& message, std::uint32_t field) {
    return pb_detail::sizeOfBytesField(message.M::byteSize(), field);
  }
  template <typename M>
  static std::uint8_t* writeSubmessage(std::uint8_t* out, const M& message, std::uint32_t field) {
    const PBCodable& base = message;
    out = PBRawWriteVarint(out, pb_detail::key(field, pb_detail::kLengthDelimited));
    out = PBRawWriteVarint(out, base.countedSize_.counted());
    return message.M::writeCounted(out);
  }

 private:
  PBCountedSize countedSize_;
};
