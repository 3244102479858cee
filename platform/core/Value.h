#pragma once
// The value type of the app: null, number, text, data, array and dictionary,
// with value semantics. Numbers remember their kind because their texts and
// the archive depend on it; dictionaries are keyed by text and iterate in
// ascending byte order of their keys.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace core {

class Value;

using Text = std::string;                               // UTF-8
using Data = std::vector<std::uint8_t>;                 // raw bytes
using Array = std::vector<Value>;                       // ordered list
using Dictionary = std::map<Text, Value, std::less<>>;  // sorted by key

struct Null {
  friend bool operator==(Null, Null) { return true; }
};

// A number of one of the platform's number kinds.
class Number {
 public:
  enum class Kind : std::uint8_t { Bool, Int32, UInt32, Int64, UInt64, Float, Double };

  Number() : kind_(Kind::Int32) { v_.i = 0; }
  static Number fromBool(bool v);
  static Number fromInt32(std::int32_t v);
  static Number fromUInt32(std::uint32_t v);
  static Number fromInt64(std::int64_t v);
  static Number fromUInt64(std::uint64_t v);
  static Number fromFloat(float v);
  static Number fromDouble(double v);

  Kind kind() const { return kind_; }
  bool isInteger() const;  // Bool and the four integer kinds
  bool isFloating() const { return kind_ == Kind::Float || kind_ == Kind::Double; }

  // Conversions as the platform's number object answers them: integers
  // convert with C semantics (truncating toward zero from floating kinds,
  // saturating where a floating value does not fit).
  bool boolValue() const;
  std::int32_t intValue() const;
  std::uint32_t unsignedIntValue() const;
  std::int64_t longLongValue() const;
  std::uint64_t unsignedLongLongValue() const;
  float floatValue() const;
  double doubleValue() const;

  // Numbers compare by value across kinds (an unsigned 5 equals a signed 5,
  // 2.0 equals 2); hash() agrees with equality.
  friend bool operator==(const Number& a, const Number& b);
  std::size_t hash() const;

 private:
  Kind kind_;
  union {
    std::int64_t i;
    std::uint64_t u;
    double d;
  } v_;
};

// One value of the app's data model.
class Value {
 public:
  enum class Type : std::uint8_t { Null, Number, Text, Data, Array, Dictionary };

  Value() = default;  // null
  Value(Null) {}
  Value(const Number& n) : v_(n) {}
  Value(const Text& t) : v_(t) {}
  Value(Text&& t) : v_(std::move(t)) {}
  Value(const char* t) {  // a null pointer gives the null value
    if (t != nullptr) v_ = Text(t);
  }
  Value(std::string_view t) : v_(Text(t)) {}
  Value(const Data& d) : v_(d) {}
  Value(Data&& d) : v_(std::move(d)) {}
  Value(const Array& a) : v_(a) {}
  Value(Array&& a) : v_(std::move(a)) {}
  Value(const Dictionary& d) : v_(d) {}
  Value(Dictionary&& d) : v_(std::move(d)) {}
  // Booleans and integers must be wrapped in Number explicitly so that the
  // kind is always chosen on purpose.
  Value(bool) = delete;
  Value(int) = delete;

  Type type() const { return static_cast<Type>(v_.index()); }
  bool isNull() const { return type() == Type::Null; }
  bool isNumber() const { return type() == Type::Number; }
  bool isText() const { return type() == Type::Text; }
  bool isData() const { return type() == Type::Data; }
  bool isArray() const { return type() == Type::Array; }
  bool isDictionary() const { return type() == Type::Dictionary; }

  // Typed access; nullptr when the value holds another type.
  const Number* number() const { return std::get_if<Number>(&v_); }
  const Text* text() const { return std::get_if<Text>(&v_); }
  const Data* data() const { return std::get_if<Data>(&v_); }
  const Array* array() const { return std::get_if<Array>(&v_); }
  const Dictionary* dictionary() const { return std::get_if<Dictionary>(&v_); }
  Array* array() { return std::get_if<Array>(&v_); }
  Dictionary* dictionary() { return std::get_if<Dictionary>(&v_); }

  friend bool operator==(const Value& a, const Value& b);
  std::size_t hash() const;

 private:
  std::variant<Null, Number, Text, Data, Array, Dictionary> v_;
};

// Dictionary look-up: nullptr when the key is absent.
const Value* find(const Dictionary& d, std::string_view key);

// The platform's description of a value, as "%@" shows it:
// - a text as itself, a number in decimal (a bool as 1 or 0, a float with
//   up to 7 and a double with up to 17 significant digits, as "%.7g"/"%.17g"
//   pick the shortest form that reads back);
// - null as "<null>";
// - data as "{length = N, bytes = 0x0102...}" (at most 24 bytes shown in
//   full; longer data shows its first and last 8 bytes around " ... ");
// - an array as "(\n    a,\n    b\n)" and a dictionary as
//   "{\n    key = value;\n}" with nested levels indented by four more
//   blanks; inside these, keys, texts, numbers and null whose text is empty
//   or holds anything but ASCII letters and digits are quoted, with
//   backslash escapes for quotes, backslashes and control characters.
std::string description(const Value& v);

// The value text of the screens: a text unchanged, a number in decimal,
// anything else by its description.
std::string displayText(const Value& v);

}  // namespace core

template <>
struct std::hash<core::Value> {
  std::size_t operator()(const core::Value& v) const { return v.hash(); }
};
template <>
struct std::hash<core::Number> {
  std::size_t operator()(const core::Number& n) const { return n.hash(); }
};
