#pragma once
// The printf-style formatter of every log line and title of the system.
//
// The format is always the program's own text: a FormatString can only be
// made from a string literal or another compile-time constant, and its
// directives are checked while compiling, so outside input can only ever be
// an argument. Arguments are checked against their directive while
// formatting; a mismatch or a missing argument is rendered, never undefined:
//
// - integer directives (%d %i %u %o %x %X %c with hh h l ll q j z t) take
//   integers of any width and sign, bool and enums, converted with C
//   semantics to the directive's type (LP64: no modifier is 32 bits, l ll q j
//   z t are 64); a floating argument is truncated toward zero (saturated); a
//   number value (core::Number, or a core::Value holding one) gives its own
//   integer;
// - floating directives (%f %F %e %E %g %G %a %A) take floating arguments,
//   integers (converted) and number values;
// - %s takes std::string, std::string_view, const char* (nullptr prints
//   "(null)") and char arrays (read up to their own size);
// - %@ prints core::description of its argument: a core::Value, anything
//   convertible to one, an optional or a pointer of those (absent prints
//   "(null)"), an object with a `description()` member (also through a
//   shared_ptr), integers and floating numbers in decimal;
// - %p takes pointers ("0x" and lowercase hex);
// - an argument of another kind than its directive asks for is printed as %@
//   would print it, with the directive's width and '-' flag;
// - a missing argument counts as a null one: 0 for numeric directives,
//   "(null)" for %s and %@; extra arguments are ignored;
// - '*' widths and precisions take an integer argument; widths and
//   precisions are limited to 4096.
// %s and %@ precisions cut the text to at most that many bytes without
// splitting a UTF-8 sequence. %n and positional arguments are not supported.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Value.h"

namespace core {

namespace format_detail {

inline constexpr int kMaxWidth = 4096;

enum class Length : std::uint8_t {
  None,
  Char,
  Short,
  Long,
  LongLong,
  Max,
  Size,
  PtrDiff,
  LongDouble
};

// One directive of a format: the text from '%' up to its conversion.
struct Directive {
  std::size_t end = 0;  // one past the conversion character
  bool valid = false;
  bool minus = false;
  bool plus = false;
  bool space = false;
  bool hash = false;
  bool zero = false;
  bool widthFromArgument = false;
  bool precisionFromArgument = false;
  int width = -1;
  int precision = -1;
  Length length = Length::None;
  char conversion = 0;
};

constexpr bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads the directive that starts at text[at] == '%'.
constexpr Directive parseDirective(std::string_view text, std::size_t at) {
  Directive d;
  std::size_t i = at + 1;
  auto more = [&] { return i < text.size(); };
  for (; more(); ++i) {
    char c = text[i];
    if (c == '-') {
      d.minus = true;
    } else if (c == '+') {
      d.plus = true;
    } else if (c == ' ') {
      d.space = true;
    } else if (c == '#') {
      d.hash = true;
    } else if (c == '0') {
      d.zero = true;
    } else {
      break;
    }
  }
  auto number = [&](int& out) {
    int value = 0;
    while (more() && isDigit(text[i])) {
      value = value * 10 + (text[i] - '0');
      if (value > kMaxWidth) return false;
      ++i;
    }
    out = value;
    return true;
  };
  if (more() && text[i] == '*') {
    d.widthFromArgument = true;
    ++i;
  } else if (more() && isDigit(text[i])) {
    if (!number(d.width)) return d;
  }
  if (more() && text[i] == '.') {
    ++i;
    if (more() && text[i] == '*') {
      d.precisionFromArgument = true;
      ++i;
    } else if (!number(d.precision)) {
      return d;
    }
  }
  if (more()) {
    char c = text[i];
    bool doubled = i + 1 < text.size() && text[i + 1] == c;
    switch (c) {
      case 'h':
        d.length = doubled ? Length::Char : Length::Short;
        i += doubled ? 2 : 1;
        break;
      case 'l':
        d.length = doubled ? Length::LongLong : Length::Long;
        i += doubled ? 2 : 1;
        break;
      case 'q':
        d.length = Length::LongLong;
        ++i;
        break;
      case 'j':
        d.length = Length::Max;
        ++i;
        break;
      case 'z':
        d.length = Length::Size;
        ++i;
        break;
      case 't':
        d.length = Length::PtrDiff;
        ++i;
        break;
      case 'L':
        d.length = Length::LongDouble;
        ++i;
        break;
      default:
        break;
    }
  }
  if (!more()) return d;
  char c = text[i];
  constexpr std::string_view kConversions = "diouxXcCsSfFeEgGaAp@%";
  if (kConversions.find(c) == std::string_view::npos) return d;
  d.conversion = c;
  d.end = i + 1;
  d.valid = true;
  return d;
}

// Not constexpr: reaching it while compiling a FormatString is the error
// that points at the bad format.
void formatStringHasAnInvalidDirective();

class FormatArg;

}  // namespace format_detail

class FormatString {
 public:
  consteval FormatString(const char* text) : text_(text) { validate(); }
  consteval FormatString(std::string_view text) : text_(text) { validate(); }

  constexpr std::string_view text() const { return text_; }

 private:
  consteval void validate() const {
    for (std::size_t i = 0; i < text_.size(); ++i) {
      if (text_[i] != '%') continue;
      format_detail::Directive d = format_detail::parseDirective(text_, i);
      if (!d.valid) format_detail::formatStringHasAnInvalidDirective();
      i = d.end - 1;
    }
  }

  std::string_view text_;
};

namespace format_detail {

// One argument, typed at the call site and checked against its directive
// when the text is made.
class FormatArg {
 public:
  enum class Kind : std::uint8_t {
    Absent,
    Signed,
    Unsigned,
    Floating,
    Text,
    Value,
    Number,
    Pointer,
    Described
  };

  static FormatArg absent() { return FormatArg(Kind::Absent); }
  static FormatArg fromSigned(std::int64_t v) {
    FormatArg a(Kind::Signed);
    a.bits_ = static_cast<std::uint64_t>(v);
    return a;
  }
  static FormatArg fromUnsigned(std::uint64_t v) {
    FormatArg a(Kind::Unsigned);
    a.bits_ = v;
    return a;
  }
  static FormatArg fromFloating(double v) {
    FormatArg a(Kind::Floating);
    a.real_ = v;
    return a;
  }
  static FormatArg fromText(std::string_view v) {
    FormatArg a(Kind::Text);
    a.text_ = v;
    return a;
  }
  static FormatArg fromValue(const core::Value& v) {
    FormatArg a(Kind::Value);
    a.value_ = &v;
    return a;
  }
  static FormatArg fromNumber(const core::Number& v) {
    FormatArg a(Kind::Number);
    a.number_ = v;
    return a;
  }
  static FormatArg fromPointer(const void* v) {
    FormatArg a(Kind::Pointer);
    a.pointer_ = v;
    return a;
  }
  static FormatArg fromDescription(std::string v) {
    FormatArg a(Kind::Described);
    a.owned_ = std::move(v);
    return a;
  }

  Kind kind() const { return kind_; }
  std::uint64_t bits() const { return bits_; }
  double real() const { return real_; }
  std::string_view text() const { return kind_ == Kind::Described ? owned_ : text_; }
  const core::Value* value() const { return value_; }
  const core::Number& number() const { return number_; }
  const void* pointer() const { return pointer_; }

 private:
  explicit FormatArg(Kind kind) : kind_(kind) {}

  Kind kind_;
  std::uint64_t bits_ = 0;
  double real_ = 0;
  std::string_view text_;
  const core::Value* value_ = nullptr;
  core::Number number_;
  const void* pointer_ = nullptr;
  std::string owned_;
};

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <typename T>
concept HasDescription = requires(const T& t) {
  { t.description() } -> std::convertible_to<std::string>;
};

template <typename T>
constexpr bool kAlwaysFalse = false;

template <typename T>
constexpr bool isCharType() {
  using C = std::remove_cv_t<T>;
  return std::is_same_v<C, char> || std::is_same_v<C, signed char> ||
         std::is_same_v<C, unsigned char>;
}

template <typename T>
FormatArg makeArg(const T& v) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>) {
    return FormatArg::fromSigned(v ? 1 : 0);
  } else if constexpr (std::is_enum_v<U>) {
    return makeArg(static_cast<std::underlying_type_t<U>>(v));
  } else if constexpr (std::is_integral_v<U>) {
    if constexpr (std::is_signed_v<U>) {
      return FormatArg::fromSigned(static_cast<std::int64_t>(v));
    } else {
      return FormatArg::fromUnsigned(static_cast<std::uint64_t>(v));
    }
  } else if constexpr (std::is_floating_point_v<U>) {
    return FormatArg::fromFloating(static_cast<double>(v));
  } else if constexpr (std::is_null_pointer_v<U>) {
    return FormatArg::absent();
  } else if constexpr (std::is_same_v<U, core::Value>) {
    return FormatArg::fromValue(v);
  } else if constexpr (std::is_same_v<U, core::Number>) {
    return FormatArg::fromNumber(v);
  } else if constexpr (std::is_array_v<U> && isCharType<std::remove_extent_t<U>>()) {
    std::size_t n = 0;
    while (n < std::extent_v<U> && v[n] != 0) ++n;
    return FormatArg::fromText(std::string_view(reinterpret_cast<const char*>(v), n));
  } else if constexpr (std::is_pointer_v<U> && isCharType<std::remove_pointer_t<U>>()) {
    if (v == nullptr) return FormatArg::absent();
    return FormatArg::fromText(std::string_view(reinterpret_cast<const char*>(v)));
  } else if constexpr (std::is_pointer_v<U> &&
                       std::is_same_v<std::remove_cv_t<std::remove_pointer_t<U>>, core::Value>) {
    if (v == nullptr) return FormatArg::absent();
    return FormatArg::fromValue(*v);
  } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
    return FormatArg::fromText(std::string_view(v));
  } else if constexpr (IsOptional<U>::value || IsSharedPtr<U>::value) {
    if (!v) return FormatArg::absent();
    return makeArg(*v);
  } else if constexpr (HasDescription<U>) {
    return FormatArg::fromDescription(std::string(v.description()));
  } else if constexpr (std::is_convertible_v<const U&, core::Value>) {
    return FormatArg::fromDescription(core::description(core::Value(v)));
  } else if constexpr (std::is_pointer_v<U>) {
    return FormatArg::fromPointer(static_cast<const void*>(v));
  } else {
    static_assert(kAlwaysFalse<U>, "this argument type has no printf-style rendering");
  }
}

std::string render(FormatString format, const FormatArg* args, std::size_t count);

}  // namespace format_detail

// The text of `fmt` with its directives filled from `args` in order.
template <typename... Args>
std::string format(FormatString fmt, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return format_detail::render(fmt, nullptr, 0);
  } else {
    const format_detail::FormatArg list[] = {format_detail::makeArg(args)...};
    return format_detail::render(fmt, list, sizeof...(Args));
  }
}

}  // namespace core
