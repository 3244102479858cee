/*
 * Implements the value model: number conversion and comparison, the tagged union behind a value,
 * the sorted run behind a dictionary, and the text forms of them all. A value's type tag decides
 * which union member is alive, so construction, destruction, comparison, hashing and description
 * branch on it. Dictionary updates find their place by binary search and then shift entries within
 * one block, so sorted, unique keys are the invariant that look-up, equality and hashing rely on.
 * Equality and hashing are written as a pair and must change together. Descriptions are built by
 * one recursive walk that appends to a single string.
 */
#include "platform/core/Value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace core {

namespace {

// Converts with clamping, because casting a floating value outside the target's range is undefined
// in C++. NaN gives 0.
template <typename To>
To saturate(double d) {
  if (std::isnan(d)) return 0;
  if (d <= static_cast<double>(std::numeric_limits<To>::min()))
    return std::numeric_limits<To>::min();
  // The 64-bit maximum rounds up when made a double: 9223372036854775807 becomes
  // 9223372036854775808.0. Comparing with >= therefore catches exactly 2^63, which the cast below
  // could not hold.
  if (d >= static_cast<double>(std::numeric_limits<To>::max()))
    return std::numeric_limits<To>::max();
  return static_cast<To>(d);
}

// Folds one hash into a running seed. The result depends on the order of the calls, so lists with
// the same elements in another order usually hash differently.
std::size_t mix(std::size_t seed, std::size_t h) {
  return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

}  // namespace

bool Number::isInteger() const {
  return !isFloating();
}

bool Number::boolValue() const {
  // Fractions count as true (0.5), and so does NaN, since it compares unequal to zero; -0.0 is
  // false.
  if (isFloating()) return v_.d != 0.0;
  return v_.u != 0;
}
std::int64_t Number::longLongValue() const {
  if (isFloating()) return saturate<std::int64_t>(v_.d);
  return v_.i;  // an unsigned 64-bit value wraps, as the platform's does
}
std::uint64_t Number::unsignedLongLongValue() const {
  if (isFloating()) {
    // Negative values go through the signed type and wrap: -1.0 gives 18446744073709551615, while
    // -0.5 truncates to 0.
    if (v_.d < 0) return static_cast<std::uint64_t>(saturate<std::int64_t>(v_.d));
    return saturate<std::uint64_t>(v_.d);
  }
  return v_.u;
}
std::int32_t Number::intValue() const {
  if (isFloating()) return saturate<std::int32_t>(v_.d);
  // Integers keep their low 32 bits, so 4294967297 gives 1; only floating kinds saturate.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v_.u));
}
std::uint32_t Number::unsignedIntValue() const {
  return static_cast<std::uint32_t>(unsignedLongLongValue());
}
float Number::floatValue() const {
  return static_cast<float>(doubleValue());
}
double Number::doubleValue() const {
  switch (kind_) {
    case Kind::Float:
    case Kind::Double:
      return v_.d;
    case Kind::UInt64:
    case Kind::UInt32:
      return static_cast<double>(v_.u);
    default:
      return static_cast<double>(v_.i);
  }
}

// A mixed pair is compared as integers, not as doubles, since a double cannot hold every 64-bit
// integer: 9007199254740993 would round to 9007199254740992.0 and wrongly compare equal to it.
bool operator==(const Number& a, const Number& b) {
  if (a.isFloating() || b.isFloating()) {
    if (a.isFloating() && b.isFloating()) return a.v_.d == b.v_.d;
    const Number& f = a.isFloating() ? a : b;
    const Number& i = a.isFloating() ? b : a;
    double d = f.v_.d;
    // Rejects fractions, and NaN too, as NaN is unequal even to itself. Infinity passes here and
    // is stopped by the range checks.
    if (std::trunc(d) != d) return false;
    if (i.kind_ == Number::Kind::UInt64) {
      // The range test must come before the cast, which is undefined outside it. The upper bound
      // is 2^64 and exclusive.
      return d >= 0 && d < 18446744073709551616.0 && static_cast<std::uint64_t>(d) == i.v_.u;
    }
    return d >= -9223372036854775808.0 && d < 9223372036854775808.0 &&
           static_cast<std::int64_t>(d) == i.v_.i;
  }
  // Integers: an unsigned 64-bit value above the signed range only equals
  // another unsigned one of the same value.
  bool aBig = a.kind_ == Number::Kind::UInt64 && a.v_.i < 0;
  bool bBig = b.kind_ == Number::Kind::UInt64 && b.v_.i < 0;
  // Without this test the unsigned 18446744073709551615 would equal the signed -1, as both have
  // the same 64 bits.
  if (aBig != bBig) return false;
  return a.v_.u == b.v_.u;
}

std::size_t Number::hash() const {
  // Integral values hash by their integer value, so equal numbers of
  // different kinds hash alike.
  if (isFloating()) {
    double d = v_.d;
    if (std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
      return std::hash<std::int64_t>{}(static_cast<std::int64_t>(d));
    // Doubles from 2^63 up to 2^64 wrap to the bit pattern an unsigned 64-bit number of that value
    // holds, which the last line hashes through its signed view. That keeps 9223372036854775808.0
    // and the equal integer in one bucket.
    if (std::trunc(d) == d && d >= 0 && d < 18446744073709551616.0)
      return std::hash<std::int64_t>{}(static_cast<std::int64_t>(static_cast<std::uint64_t>(d)));
    return std::hash<double>{}(d);
  }
  return std::hash<std::int64_t>{}(v_.i);
}

// One body serves copy and move: a const lvalue copies the member, an rvalue moves it. This value
// must hold no live content, and the tag is left to the caller, who sets it to the type of
// `other`.
template <typename V>
void Value::constructFrom(V&& other) {
  switch (other.type_) {
    case Type::Text:
      new (&u_.text) Text(std::forward<V>(other).u_.text);
      break;
    case Type::Data:
      new (&u_.data) Data(std::forward<V>(other).u_.data);
      break;
    case Type::Array:
      new (&u_.array) Array(std::forward<V>(other).u_.array);
      break;
    case Type::Dictionary:
      new (&u_.dictionary) Dictionary(std::forward<V>(other).u_.dictionary);
      break;
    default:
      new (&u_.number) Number(other.u_.number);
  }
}

void Value::copyFrom(const Value& other) {
  constructFrom(other);
}

// The source keeps its tag and a moved-from member, which its own destructor still ends.
void Value::moveFrom(Value& other) noexcept {
  constructFrom(std::move(other));
}

// Leaves the tag as it was, so the caller must build new content at once or be ending the value.
// Null and numbers need no work.
void Value::destroy() noexcept {
  switch (type_) {
    case Type::Text:
      u_.text.~Text();
      break;
    case Type::Data:
      u_.data.~Data();
      break;
    case Type::Array:
      u_.array.~Array();
      break;
    case Type::Dictionary:
      u_.dictionary.~Dictionary();
      break;
    default:
      break;
  }
}

bool operator==(const Value& a, const Value& b) {
  if (a.type_ != b.type_) return false;
  switch (a.type_) {
    case Value::Type::Null:
      return true;
    case Value::Type::Number:
      return a.u_.number == b.u_.number;
    case Value::Type::Text:
      return a.u_.text == b.u_.text;
    case Value::Type::Data:
      return a.u_.data == b.u_.data;
    case Value::Type::Array:
      return a.u_.array == b.u_.array;
    case Value::Type::Dictionary:
      return a.u_.dictionary == b.u_.dictionary;
  }
  return false;
}

std::size_t Value::hash() const {
  // Starting from the type keeps an empty text, an empty array and null from sharing a hash by
  // design.
  std::size_t seed = static_cast<std::size_t>(type_);
  switch (type()) {
    case Type::Null:
      return seed;
    case Type::Number:
      return mix(seed, number()->hash());
    case Type::Text:
      return mix(seed, std::hash<Text>{}(*text()));
    case Type::Data:
      return mix(seed, std::hash<std::string_view>{}(std::string_view(
                           reinterpret_cast<const char*>(data()->data()), data()->size())));
    case Type::Array:
      for (const auto& e : *array()) seed = mix(seed, e.hash());
      return seed;
    case Type::Dictionary:
      // Entries come in key order, so equal dictionaries hash alike however they were filled.
      for (const auto& [k, e] : *dictionary())
        seed = mix(mix(seed, std::hash<Text>{}(k)), e.hash());
      return seed;
  }
  return seed;
}

Dictionary::Dictionary(const Dictionary& other) {
  if (other.empty()) return;
  relocate(other.size());
  // The destructor does not run when a constructor throws, so the run is given back here. `end_`
  // advances only after an entry is complete, so the clean-up ends exactly the finished ones.
  try {
    for (const value_type& entry : other) {
      ::new (static_cast<void*>(end_)) value_type(entry);
      ++end_;
    }
  } catch (...) {
    release();
    throw;
  }
}

// The copy is made first: if it throws, this dictionary is unchanged. It also lets `other` live
// inside one of this dictionary's own values, as the old entries end only when `copy` goes out of
// scope.
Dictionary& Dictionary::operator=(const Dictionary& other) {
  if (this != &other) {
    Dictionary copy(other);
    swap(copy);
  }
  return *this;
}

Dictionary::Dictionary(std::initializer_list<value_type> entries) {
  try {
    reserve(entries.size());
    for (const value_type& entry : entries) insert(entry);
  } catch (...) {
    release();
    throw;
  }
}

void Dictionary::release() noexcept {
  if (begin_ == nullptr) return;
  for (value_type* e = begin_; e != end_; ++e) e->~value_type();
  // The size handed back must be the size taken, so capacity is read before the pointers are
  // cleared.
  BlockCache::give(begin_, capacity() * sizeof(value_type));
  begin_ = end_ = capacity_ = nullptr;
}

// `count` must be at least the current size, as the loop does not check for room. Every iterator
// and reference into the old run becomes invalid.
void Dictionary::relocate(size_type count) {
  if (count > std::numeric_limits<size_type>::max() / sizeof(value_type)) {
    throw std::length_error("Dictionary: too many entries");
  }
  // Taken before any entry is touched, so a failure here leaves the dictionary as it was.
  auto* run = static_cast<value_type*>(BlockCache::take(count * sizeof(value_type)));
  value_type* out = run;
  for (value_type* e = begin_; e != end_; ++e, ++out) {
    ::new (static_cast<void*>(out)) value_type(std::move(*e));
    e->~value_type();
  }
  if (begin_ != nullptr) BlockCache::give(begin_, capacity() * sizeof(value_type));
  begin_ = run;
  end_ = out;
  capacity_ = run + count;
}

void Dictionary::grow() {
  // From empty, the capacities run 4, 7, 11, 17. The minimum of 4 spares small dictionaries
  // several early moves.
  relocate(std::max<size_type>(4, capacity() + capacity() / 2 + 1));
}

// Keeps the run, so refilling up to the same capacity allocates nothing.
void Dictionary::clear() {
  for (value_type* e = begin_; e != end_; ++e) e->~value_type();
  end_ = begin_;
}

// The caller has already found the right place and made sure the key is absent; neither is checked
// here. `entry` must not lie in the run, whose entries may move before it is read.
Dictionary::iterator Dictionary::insertAt(const_iterator at, value_type&& entry) {
  // Kept as an index because growing moves the run and leaves `at` dangling.
  const size_type index = static_cast<size_type>(at - begin_);
  if (end_ == capacity_) grow();
  value_type* slot = begin_ + index;
  if (slot == end_) {
    ::new (static_cast<void*>(end_)) value_type(std::move(entry));
  } else {
    ::new (static_cast<void*>(end_)) value_type(std::move(end_[-1]));
    // The slot at `end_` is raw memory, so the last entry was constructed there; the others are
    // assigned over live entries. Inserting b into a, c, d constructs d in slot 3, moves c to slot
    // 2 and assigns b to slot 1.
    std::move_backward(slot, end_ - 1, end_);
    *slot = std::move(entry);
  }
  ++end_;
  return slot;
}

Dictionary::iterator Dictionary::erase(const_iterator first, const_iterator last) {
  auto* from = const_cast<value_type*>(first);
  auto* to = const_cast<value_type*>(last);
  // An empty range must stop here, or every later entry would be move-assigned to itself.
  if (from == to) return from;
  // Closes the gap, then the leftover tail is destroyed: erasing b from a, b, c, d moves c and d
  // down and ends slot 3. The returned position is the entry after the erased ones, or the end.
  value_type* kept = std::move(to, end_, from);
  for (value_type* e = kept; e != end_; ++e) e->~value_type();
  end_ = kept;
  return from;
}

Dictionary::iterator Dictionary::lower_bound(std::string_view key) {
  return std::lower_bound(begin_, end_, key,
                          [](const value_type& e, std::string_view k) { return e.first < k; });
}
Dictionary::const_iterator Dictionary::lower_bound(std::string_view key) const {
  return std::lower_bound(begin_, end_, key,
                          [](const value_type& e, std::string_view k) { return e.first < k; });
}
Dictionary::iterator Dictionary::upper_bound(std::string_view key) {
  return std::upper_bound(begin_, end_, key,
                          [](std::string_view k, const value_type& e) { return k < e.first; });
}
Dictionary::const_iterator Dictionary::upper_bound(std::string_view key) const {
  return std::upper_bound(begin_, end_, key,
                          [](std::string_view k, const value_type& e) { return k < e.first; });
}

Dictionary::iterator Dictionary::find(std::string_view key) {
  iterator at = lower_bound(key);
  // The bound is the first key not below `key`, so it may be the end or a larger key; the end must
  // be ruled out before it is read.
  return at != end() && at->first == key ? at : end();
}
Dictionary::const_iterator Dictionary::find(std::string_view key) const {
  const_iterator at = lower_bound(key);
  return at != end() && at->first == key ? at : end();
}

Value& Dictionary::at(std::string_view key) {
  iterator it = find(key);
  if (it == end()) throw std::out_of_range("Dictionary::at: no such key");
  return it->second;
}
const Value& Dictionary::at(std::string_view key) const {
  const_iterator it = find(key);
  if (it == end()) throw std::out_of_range("Dictionary::at: no such key");
  return it->second;
}

Value& Dictionary::operator[](std::string_view key) {
  // With no further arguments a missing key gets a default value, which is null. The insertion may
  // move entries, so earlier references can dangle.
  return try_emplace(key).first->second;
}

std::pair<Dictionary::iterator, bool> Dictionary::insert(value_type entry) {
  // A key above the last one is appended without a search, so filling in ascending order costs one
  // key comparison per entry. The empty test guards the read of the last entry.
  if (empty() || end_[-1].first < entry.first) return {insertAt(end_, std::move(entry)), true};
  iterator at = lower_bound(entry.first);
  if (at != end() && at->first == entry.first) return {at, false};
  return {insertAt(at, std::move(entry)), true};
}

// The hint is ignored and the place is found from the key, so a wrong hint cannot break the order.
Dictionary::iterator Dictionary::insert(const_iterator, value_type entry) {
  return insert(std::move(entry)).first;
}

Dictionary::size_type Dictionary::erase(std::string_view key) {
  iterator it = find(key);
  if (it == end()) return 0;
  erase(it);
  return 1;
}

bool operator==(const Dictionary& a, const Dictionary& b) {
  // Sorted, unique keys let the entries be compared pairwise. The size test comes first because
  // the walk reads as many entries of `b` as `a` has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

const Value* find(const Dictionary& d, std::string_view key) {
  auto it = d.find(key);
  return it == d.end() ? nullptr : &it->second;
}

namespace {

template <class F>
std::string decimalDigits(F value) {
  // 2^24 for float and 2^53 for double, the point from which neighbouring whole numbers can no
  // longer all be told apart.
  constexpr F kExactLimit = static_cast<F>(1ULL << std::numeric_limits<F>::digits);
  const F magnitude = std::fabs(value);
  // Fixed notation is forced in this range because the default takes the shorter form and would
  // write 100000 as "1e+05". NaN and infinity fail the test and come out as "nan" and "inf".
  const bool plain = magnitude < kExactLimit && (magnitude == 0 || magnitude >= F(1e-4));
  char buffer[64];
  const auto result =
      plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
            : std::to_chars(buffer, buffer + sizeof buffer, value);
  if (result.ec != std::errc()) return {};
  return std::string(buffer, result.ptr);
}

std::string numberText(const Number& n) {
  char buf[64];
  switch (n.kind()) {
    case Number::Kind::Bool:
      return n.boolValue() ? "1" : "0";
    case Number::Kind::UInt32:
    case Number::Kind::UInt64:
      std::snprintf(buf, sizeof buf, "%llu",
                    static_cast<unsigned long long>(n.unsignedLongLongValue()));
      return buf;
    case Number::Kind::Int32:
    case Number::Kind::Int64:
      std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(n.longLongValue()));
      return buf;
    case Number::Kind::Float:
      // Goes back to float first: 1.4f is stored widened, and its double digits would read
      // 1.399999976158142.
      return decimalDigits(n.floatValue());
    case Number::Kind::Double:
      return decimalDigits(n.doubleValue());
  }
  return {};
}

// Works on bytes, so any non-ASCII character asks for quotes, as do signs and points: 12 stays
// bare, while -5 and 12.5 are quoted.
bool needsQuotes(const Text& t) {
  if (t.empty()) return true;
  for (unsigned char c : t) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain) return true;
  }
  return false;
}

std::string quoted(const Text& t) {
  if (!needsQuotes(t)) return t;
  std::string out = "\"";
  for (unsigned char c : t) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          // Always three octal digits, so a digit that follows cannot be read as part of the
          // escape: byte 0x1b becomes \033. Bytes from 0x80 up are copied unchanged, which keeps
          // UTF-8 intact.
          std::snprintf(buf, sizeof buf, "\\%03o", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string dataText(const Data& d) {
  static const char* hex = "0123456789abcdef";
  auto bytes = [&](std::size_t from, std::size_t to) {
    std::string s;
    for (std::size_t i = from; i < to; ++i) {
      // Groups of four bytes are counted from `from`, so six bytes print as "01020304 0506" and
      // the tail of long data starts a fresh group.
      if (i > from && (i - from) % 4 == 0) s += ' ';
      s += hex[d[i] >> 4];
      s += hex[d[i] & 15];
    }
    return s;
  };
  std::string out = "{length = " + std::to_string(d.size()) + ", bytes = 0x";
  if (d.size() <= 24) {
    out += bytes(0, d.size());
  } else {
    out += bytes(0, 8) + " ... " + bytes(d.size() - 8, d.size());
  }
  return out + "}";
}

// Appends to `out` at the current position; the caller has already written the indentation of the
// first line. `pad` aligns the closing bracket and `inner` the entries one level deeper. `nested`
// is false only for the outermost value, which is why a text on its own appears without quotes.
void describe(const Value& v, int indent, bool nested, std::string& out) {
  const std::string pad(static_cast<std::size_t>(indent) * 4, ' ');
  const std::string inner(static_cast<std::size_t>(indent + 1) * 4, ' ');
  switch (v.type()) {
    case Value::Type::Null:
      out += nested ? quoted("<null>") : "<null>";
      return;
    case Value::Type::Number:
      out += nested ? quoted(numberText(*v.number())) : numberText(*v.number());
      return;
    case Value::Type::Text:
      out += nested ? quoted(*v.text()) : *v.text();
      return;
    case Value::Type::Data:
      out += dataText(*v.data());
      return;
    case Value::Type::Array: {
      const Array& a = *v.array();
      if (a.empty()) {
        out += "(\n" + pad + ")";
        return;
      }
      out += "(\n";
      for (std::size_t i = 0; i < a.size(); ++i) {
        out += inner;
        describe(a[i], indent + 1, true, out);
        // Array elements are separated, with no comma after the last, whereas each dictionary
        // entry below ends in a semicolon.
        out += i + 1 < a.size() ? ",\n" : "\n";
      }
      out += pad + ")";
      return;
    }
    case Value::Type::Dictionary: {
      out += "{\n";
      for (const auto& [k, e] : *v.dictionary()) {
        out += inner + quoted(k) + " = ";
        describe(e, indent + 1, true, out);
        out += ";\n";
      }
      out += pad + "}";
      return;
    }
  }
}

}  // namespace

// The argument's type decides the digits: 0.1f gives "0.1", but the same float widened to double
// gives "0.10000000149011612".
std::string decimalText(float value) {
  return decimalDigits(value);
}

std::string decimalText(double value) {
  return decimalDigits(value);
}

std::string description(const Value& v) {
  std::string out;
  describe(v, 0, false, out);
  return out;
}

std::string displayText(const Value& v) {
  return description(v);
}

}  // namespace core
