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

#include "platform/core/Value.h"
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
  template <typename T>
  static std::shared_ptr<T> makeEmpty() {
    return std::make_shared_for_overwrite<T>();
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
  // field by field; this one writes the message aside to count them.
  virtual std::size_t byteSize() const;

  // The bytes that writeTo writes, written into one buffer of byteSize().
  core::Data data() const;
};
