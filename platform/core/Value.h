#pragma once
// The value type of the app: null, number, text, data, array and dictionary,
// with value semantics. Numbers remember their kind because their texts and
// the archive depend on it; dictionaries are keyed by text and iterate in
// ascending byte order of their keys.

#include <cassert>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/BlockCache.h"
#include "platform/core/DictionaryKey.h"

namespace core {

class Value;

using Text = std::string;                                               // UTF-8
using Data = std::vector<std::uint8_t, CachedAllocator<std::uint8_t>>;  // raw bytes
using Array = std::vector<Value, CachedAllocator<Value>>;               // ordered list
class Dictionary;

// Text -> value, kept as one run of entries sorted by key (ascending byte
// order), with the look-ups and updates of a sorted map. Updates other than
// appending at the end move later entries, so, unlike a node-based map,
// they invalidate references and iterators into the dictionary.
class Dictionary {
 public:
  using key_type = DictionaryKey;
  using mapped_type = Value;
  using value_type = std::pair<DictionaryKey, Value>;
  using size_type = std::size_t;
  using iterator = value_type*;
  using const_iterator = const value_type*;

  Dictionary() = default;
  Dictionary(const Dictionary& other);
  Dictionary(Dictionary&& other) noexcept;
  Dictionary& operator=(const Dictionary& other);
  Dictionary& operator=(Dictionary&& other) noexcept;
  ~Dictionary();
  // As a sorted map: the first of several entries of one key is kept.
  Dictionary(std::initializer_list<value_type> entries);
  template <typename It>
  Dictionary(It first, It last);

  iterator begin();
  iterator end();
  const_iterator begin() const;
  const_iterator end() const;
  const_iterator cbegin() const;
  const_iterator cend() const;
  std::reverse_iterator<iterator> rbegin();
  std::reverse_iterator<iterator> rend();
  std::reverse_iterator<const_iterator> rbegin() const;
  std::reverse_iterator<const_iterator> rend() const;

  bool empty() const;
  size_type size() const;
  void clear();
  // Room for `count` entries: a dictionary built in key order allocates once.
  void reserve(size_type count);

  iterator lower_bound(std::string_view key);
  const_iterator lower_bound(std::string_view key) const;
  iterator upper_bound(std::string_view key);
  const_iterator upper_bound(std::string_view key) const;
  iterator find(std::string_view key);
  const_iterator find(std::string_view key) const;
  bool contains(std::string_view key) const;
  size_type count(std::string_view key) const;
  // std::out_of_range when the key is absent.
  Value& at(std::string_view key);
  const Value& at(std::string_view key) const;
  // The key's value, inserted as null when absent.
  Value& operator[](std::string_view key);

  // Adds the entry unless its key is present; the entry of the key and
  // whether it was added.
  std::pair<iterator, bool> insert(value_type entry);
  iterator insert(const_iterator hint, value_type entry);
  template <typename It>
  void insert(It first, It last);
  void insert(std::initializer_list<value_type> entries);
  template <typename... Args>
  std::pair<iterator, bool> emplace(Args&&... args);
  // With the hint at the end and a key above every key present (a
  // dictionary built in key order) the entry is appended.
  template <typename... Args>
  iterator emplace_hint(const_iterator hint, Args&&... args);
  template <typename... Args>
  std::pair<iterator, bool> try_emplace(std::string_view key, Args&&... args);
  // Appends an entry whose key is above every key present, its value built
  // in place from `args`: how a dictionary whose keys are known in order is
  // built without comparing them. The order is the caller's promise.
  template <typename... Args>
  [[gnu::always_inline]] Value& append(std::string_view key, Args&&... args);
  template <typename V>
  std::pair<iterator, bool> insert_or_assign(std::string_view key, V&& value);

  iterator erase(const_iterator at);
  iterator erase(iterator at);
  iterator erase(const_iterator first, const_iterator last);
  size_type erase(std::string_view key);

  void swap(Dictionary& other) noexcept;
  friend bool operator==(const Dictionary& a, const Dictionary& b);

 private:
  size_type capacity() const;
  // Moves the entries into a run with room for `count` entries.
  void relocate(size_type count);
  // Room for one more entry, growing the run by half or more.
  void grow();
  template <typename... Args>
  [[gnu::noinline]] Value& appendGrowing(std::string_view key, Args&&... args);
  // Puts `entry` before `at`, moving the later entries up by one.
  iterator insertAt(const_iterator at, value_type&& entry);
  // Ends the entries and gives the run back.
  void release() noexcept;

  // The run comes from the thread's block cache: a message's dictionary is
  // built and dropped on every report.
  value_type* begin_ = nullptr;
  value_type* end_ = nullptr;
  value_type* capacity_ = nullptr;
};

struct Null {
  friend bool operator==(Null, Null) { return true; }
};

// A number of one of the platform's number kinds.
class Number {
 public:
  enum class Kind : std::uint8_t { Bool, Int32, UInt32, Int64, UInt64, Float, Double };

  Number() : kind_(Kind::Int32) { v_.i = 0; }
  static Number fromBool(bool v) { return Number(Kind::Bool, std::int64_t{v ? 1 : 0}); }
  static Number fromInt32(std::int32_t v) { return Number(Kind::Int32, std::int64_t{v}); }
  static Number fromUInt32(std::uint32_t v) { return Number(Kind::UInt32, std::uint64_t{v}); }
  static Number fromInt64(std::int64_t v) { return Number(Kind::Int64, v); }
  static Number fromUInt64(std::uint64_t v) { return Number(Kind::UInt64, v); }
  static Number fromFloat(float v) { return Number(Kind::Float, double{v}); }
  static Number fromDouble(double v) { return Number(Kind::Double, v); }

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
  friend class Value;
  Number(Kind kind, std::int64_t i) : kind_(kind) { v_.i = i; }
  Number(Kind kind, std::uint64_t u) : kind_(kind) { v_.u = u; }
  Number(Kind kind, double d) : kind_(kind) { v_.d = d; }

  Kind kind_;
  union {
    std::int64_t i;
    std::uint64_t u;
    double d;
  } v_;
};

// One value of the app's data model. Null and numbers are held without any
// destruction work, so dropping a run of numbers costs no call per value.
class Value {
 public:
  enum class Type : std::uint8_t { Null, Number, Text, Data, Array, Dictionary };

  // Null holds a zero number, so that copying it reads no unset bytes.
  Value() { new (&u_.number) Number(); }
  Value(Null) : Value() {}
  // Field by field: a number just built on the stack is read back as its
  // parts rather than as one wider load.
  Value(const Number& n) : type_(Type::Number) { new (&u_.number) Number(n.kind_, n.v_.u); }
  Value(const Text& t) : type_(Type::Text) { new (&u_.text) Text(t); }
  Value(Text&& t) : type_(Type::Text) { new (&u_.text) Text(std::move(t)); }
  Value(const char* t) {  // a null pointer gives the null value
    if (t != nullptr) {
      new (&u_.text) Text(t);
      type_ = Type::Text;
    } else {
      new (&u_.number) Number();
    }
  }
  Value(std::string_view t) : type_(Type::Text) { new (&u_.text) Text(t); }
  Value(const Data& d) : type_(Type::Data) { new (&u_.data) Data(d); }
  Value(Data&& d) : type_(Type::Data) { new (&u_.data) Data(std::move(d)); }
  Value(const Array& a) : type_(Type::Array) { new (&u_.array) Array(a); }
  Value(Array&& a) : type_(Type::Array) { new (&u_.array) Array(std::move(a)); }
  Value(const Dictionary& d);
  Value(Dictionary&& d);
  // Booleans and integers must be wrapped in Number explicitly so that the
  // kind is always chosen on purpose.
  Value(bool) = delete;
  Value(int) = delete;

  Value(const Value& other);
  // A moved-from value keeps its type and holds a moved-from content.
  Value(Value&& other) noexcept;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value() {
    if (type_ > Type::Number) destroy();
  }

  Type type() const { return type_; }
  bool isNull() const { return type() == Type::Null; }
  bool isNumber() const { return type() == Type::Number; }
  bool isText() const { return type() == Type::Text; }
  bool isData() const { return type() == Type::Data; }
  bool isArray() const { return type() == Type::Array; }
  bool isDictionary() const { return type() == Type::Dictionary; }

  // Typed access; nullptr when the value holds another type.
  const Number* number() const { return isNumber() ? &u_.number : nullptr; }
  const Text* text() const { return isText() ? &u_.text : nullptr; }
  const Data* data() const { return isData() ? &u_.data : nullptr; }
  const Array* array() const { return isArray() ? &u_.array : nullptr; }
  const Dictionary* dictionary() const;
  Array* array() { return isArray() ? &u_.array : nullptr; }
  Dictionary* dictionary();

  friend bool operator==(const Value& a, const Value& b);
  std::size_t hash() const;

 private:
  union Content {
    Content() {}
    ~Content() {}
    Number number;
    Text text;
    Data data;
    Array array;
    Dictionary dictionary;
  };

  // The content of `other`, into this value that holds none.
  void copyFrom(const Value& other);
  void moveFrom(Value& other) noexcept;
  template <typename V>
  void constructFrom(V&& other);
  // Ends the content of a text, data, array or dictionary.
  void destroy() noexcept;

  Content u_;
  Type type_ = Type::Null;
};

inline Value::Value(const Dictionary& d) : type_(Type::Dictionary) {
  new (&u_.dictionary) Dictionary(d);
}
inline Value::Value(Dictionary&& d) : type_(Type::Dictionary) {
  new (&u_.dictionary) Dictionary(std::move(d));
}
inline Value::Value(const Value& other) : type_(other.type_) {
  if (type_ > Type::Number) {
    copyFrom(other);
  } else {
    new (&u_.number) Number(other.u_.number);
  }
}
inline Value::Value(Value&& other) noexcept : type_(other.type_) {
  if (type_ > Type::Number) {
    moveFrom(other);
  } else {
    new (&u_.number) Number(other.u_.number);
  }
}
inline Value& Value::operator=(Value&& other) noexcept {
  if (this == &other) return *this;
  // `other` may live inside this value's content: take it out first.
  Value taken(std::move(other));
  if (type_ > Type::Number) destroy();
  type_ = taken.type_;
  if (type_ > Type::Number) {
    moveFrom(taken);
  } else {
    new (&u_.number) Number(taken.u_.number);
  }
  return *this;
}
inline Value& Value::operator=(const Value& other) {
  if (this != &other) *this = Value(other);
  return *this;
}
inline const Dictionary* Value::dictionary() const {
  return isDictionary() ? &u_.dictionary : nullptr;
}
inline Dictionary* Value::dictionary() {
  return isDictionary() ? &u_.dictionary : nullptr;
}

template <typename... Args>
std::pair<Dictionary::iterator, bool> Dictionary::emplace(Args&&... args) {
  return insert(value_type(std::forward<Args>(args)...));
}
template <typename... Args>
Dictionary::iterator Dictionary::emplace_hint(const_iterator hint, Args&&... args) {
  return insert(hint, value_type(std::forward<Args>(args)...));
}
// The members that need a complete Value.
template <typename It>
Dictionary::Dictionary(It first, It last) {
  try {
    for (; first != last; ++first) insert(*first);
  } catch (...) {
    release();
    throw;
  }
}
template <typename It>
void Dictionary::insert(It first, It last) {
  for (; first != last; ++first) insert(*first);
}
inline Dictionary::Dictionary(Dictionary&& other) noexcept
    : begin_(other.begin_), end_(other.end_), capacity_(other.capacity_) {
  other.begin_ = other.end_ = other.capacity_ = nullptr;
}
inline Dictionary& Dictionary::operator=(Dictionary&& other) noexcept {
  // `other` may live inside one of this dictionary's values: take it first.
  Dictionary taken(std::move(other));
  swap(taken);
  return *this;
}
inline Dictionary::~Dictionary() {
  if (begin_ != nullptr) release();
}
inline Dictionary::iterator Dictionary::begin() {
  return begin_;
}
inline Dictionary::iterator Dictionary::end() {
  return end_;
}
inline Dictionary::const_iterator Dictionary::begin() const {
  return begin_;
}
inline Dictionary::const_iterator Dictionary::end() const {
  return end_;
}
inline Dictionary::const_iterator Dictionary::cbegin() const {
  return begin_;
}
inline Dictionary::const_iterator Dictionary::cend() const {
  return end_;
}
inline bool Dictionary::empty() const {
  return begin_ == end_;
}
inline Dictionary::size_type Dictionary::size() const {
  return static_cast<size_type>(end_ - begin_);
}
inline Dictionary::size_type Dictionary::capacity() const {
  return static_cast<size_type>(capacity_ - begin_);
}
inline void Dictionary::reserve(size_type count) {
  if (count > capacity()) relocate(count);
}
inline Dictionary::size_type Dictionary::count(std::string_view key) const {
  return contains(key) ? 1 : 0;
}
inline void Dictionary::swap(Dictionary& other) noexcept {
  std::swap(begin_, other.begin_);
  std::swap(end_, other.end_);
  std::swap(capacity_, other.capacity_);
}
inline void Dictionary::insert(std::initializer_list<value_type> entries) {
  insert(entries.begin(), entries.end());
}
inline bool Dictionary::contains(std::string_view key) const {
  return find(key) != end();
}
inline Dictionary::iterator Dictionary::erase(const_iterator at) {
  return erase(at, at + 1);
}
inline Dictionary::iterator Dictionary::erase(iterator at) {
  return erase(at, at + 1);
}
inline std::reverse_iterator<Dictionary::iterator> Dictionary::rbegin() {
  return std::reverse_iterator<iterator>(end_);
}
inline std::reverse_iterator<Dictionary::iterator> Dictionary::rend() {
  return std::reverse_iterator<iterator>(begin_);
}
inline std::reverse_iterator<Dictionary::const_iterator> Dictionary::rbegin() const {
  return std::reverse_iterator<const_iterator>(end_);
}
inline std::reverse_iterator<Dictionary::const_iterator> Dictionary::rend() const {
  return std::reverse_iterator<const_iterator>(begin_);
}

template <typename... Args>
std::pair<Dictionary::iterator, bool> Dictionary::try_emplace(std::string_view key,
                                                              Args&&... args) {
  iterator at = lower_bound(key);
  if (at != end() && at->first == key) return {at, false};
  return {insertAt(at, value_type(std::piecewise_construct, std::forward_as_tuple(key),
                                  std::forward_as_tuple(std::forward<Args>(args)...))),
          true};
}

template <typename... Args>
inline Value& Dictionary::append(std::string_view key, Args&&... args) {
  assert(empty() || end_[-1].first < key);
  if (end_ == capacity_) return appendGrowing(key, std::forward<Args>(args)...);
  ::new (static_cast<void*>(end_))
      value_type(std::piecewise_construct, std::forward_as_tuple(key.data(), key.size()),
                 std::forward_as_tuple(std::forward<Args>(args)...));
  return (end_++)->second;
}

template <typename... Args>
Value& Dictionary::appendGrowing(std::string_view key, Args&&... args) {
  // Built before the run moves, as `args` may refer into it.
  value_type entry(std::piecewise_construct, std::forward_as_tuple(key),
                   std::forward_as_tuple(std::forward<Args>(args)...));
  grow();
  ::new (static_cast<void*>(end_)) value_type(std::move(entry));
  return (end_++)->second;
}

template <typename V>
std::pair<Dictionary::iterator, bool> Dictionary::insert_or_assign(std::string_view key,
                                                                   V&& value) {
  iterator at = lower_bound(key);
  if (at != end() && at->first == key) {
    at->second = std::forward<V>(value);
    return {at, false};
  }
  return {insertAt(at, value_type(key_type(key), Value(std::forward<V>(value)))), true};
}

// Dictionary look-up: nullptr when the key is absent.
const Value* find(const Dictionary& d, std::string_view key);

// The platform's description of a value, as "%@" shows it:
// - a text as itself, a number in decimal (a bool as 1 or 0, a float or a
//   double as decimalText writes it);
// - null as "<null>";
// - data as "{length = N, bytes = 0x0102...}" (at most 24 bytes shown in
//   full; longer data shows its first and last 8 bytes around " ... ");
// - an array as "(\n    a,\n    b\n)" and a dictionary as
//   "{\n    key = value;\n}" with nested levels indented by four more
//   blanks; inside these, keys, texts, numbers and null whose text is empty
//   or holds anything but ASCII letters and digits are quoted, with
//   backslash escapes for quotes, backslashes and control characters.
std::string description(const Value& v);

// The shortest digits that read back as the same value, in plain decimal
// for every magnitude from 1e-4 up to where the type stops holding whole
// numbers exactly ("20", "12.5", "1.4", "0.0001"); only beyond that an
// exponent ("1e+20", "1e-05").
std::string decimalText(float value);
std::string decimalText(double value);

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
