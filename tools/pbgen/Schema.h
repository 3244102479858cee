#pragma once
// The message schemas as pbgen reads them: the proto2 subset that the
// message family uses, with every type resolved and every generated name
// derived.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pbgen {

struct Location {
  std::string file;  // relative to the schema root
  int line = 0;
  int column = 0;
};

// A schema the generator cannot take; what() is "file:line:column: error: ...".
class SchemaError : public std::runtime_error {
 public:
  SchemaError(const Location& where, const std::string& message);
  const Location& where() const { return where_; }
  const std::string& message() const { return message_; }

 private:
  Location where_;
  std::string message_;
};

enum class Scalar { UInt32, UInt64, Int32, SInt32, Bool, Bytes, String };

struct Message;

struct ReservedRange {
  std::int64_t from = 0;
  std::int64_t to = 0;  // inclusive
};

struct Reserved {
  std::vector<ReservedRange> numbers;
  std::vector<std::string> names;
  std::vector<Location> where;  // of each range, in order
};

struct EnumValue {
  std::string name;
  std::int32_t number = 0;
  Location where;
};

struct Enum {
  std::string name;
  const Message* owner = nullptr;  // nullptr for a top-level enum
  std::vector<EnumValue> values;   // in declaration order
  bool allowAlias = false;
  Reserved reserved;
  Location where;

  // The C++ type as a field's getter names it ("SYS_BAND", "NbrEutra::FrameType").
  std::string qualifiedName() const;
};

struct Field {
  enum class Kind { Scalar, Enum, Message };

  // As declared.
  std::string key;  // the field's name: its dictionary key
  std::uint32_t number = 0;
  bool repeated = false;
  bool packed = false;
  std::string typeName;
  std::optional<std::string> defaultText;  // the [default = ...] constant as written
  Location where;
  Location defaultWhere;

  // Resolved.
  Kind kind = Kind::Scalar;
  Scalar scalar = Scalar::UInt32;
  const Enum* enumType = nullptr;
  const Message* messageType = nullptr;
  // A [default = ...] as a C++ expression of the getter's type.
  std::optional<std::string> defaultValue;

  // Derived names: the property, the property with its first letter in upper
  // case, and for a repeated field the element name and its capitalised form.
  std::string property;
  std::string Property;
  std::string element;
  std::string Element;
  int hasBit = -1;  // index in the has-bit set of an optional scalar field
};

struct Message {
  std::string name;
  std::string file;
  Location where;
  std::vector<Field> fields;                 // in declaration order
  std::vector<std::unique_ptr<Enum>> enums;  // nested enumerations
  Reserved reserved;
  int hasBitCount = 0;

  std::vector<const Field*> byNumber() const;
};

struct File {
  std::string path;  // relative to the schema root, with '/' separators
  struct Import {
    std::string path;
    Location where;
  };
  std::vector<Import> imports;
  std::vector<std::unique_ptr<Message>> messages;
  std::vector<std::unique_ptr<Enum>> enums;
};

struct Schema {
  std::vector<std::unique_ptr<File>> files;  // every file read, imports included
  std::vector<const Message*> messages;      // every message, sorted by name
  std::vector<const Enum*> enums;            // every top-level enum, sorted by name
};

}  // namespace pbgen
