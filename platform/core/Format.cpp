/*
 * Expands a printf-style format with arguments that carry their own kind. render copies literal
 * text, lets parseDirective read each directive and takes arguments strictly from left to right;
 * directiveText then picks the conversion. Because the kind is known, a mismatched argument is
 * converted or described instead of being misread as it would be in C varargs. Numbers are brought
 * to one exact type and formatted by snprintf, while texts, characters and pointers are padded
 * here.
 */
#include "platform/core/Format.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/Utf8.h"

namespace core {
namespace format_detail {

void formatStringHasAnInvalidDirective() {}

namespace {

using Kind = FormatArg::Kind;

// 'c' is left out although it takes an integer; directiveText sends it to characterDirective.
bool isIntegerConversion(char c) {
  return c == 'd' || c == 'i' || c == 'o' || c == 'u' || c == 'x' || c == 'X';
}

bool isFloatingConversion(char c) {
  switch (c) {
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      return true;
    default:
      return false;
  }
}

// The width in bits of an integer directive's type on LP64.
int integerBits(Length length) {
  switch (length) {
    case Length::Char:
      return 8;
    case Length::Short:
      return 16;
    case Length::None:
      return 32;
    // Lengths not named above count as 64 bits, so their values are not narrowed.
    default:
      return 64;
  }
}

// Casting a double that is out of range is undefined, so the ends are clamped first and NaN gives
// 0. Values from 2^63 up to 2^64 need the unsigned cast; the rest go through a signed integer, so
// -1.5 becomes -1 with all 64 bits set.
std::uint64_t truncatedBits(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  if (d >= 9223372036854775808.0) return static_cast<std::uint64_t>(d);
  if (d <= -9223372036854775808.0) return static_cast<std::uint64_t>(INT64_MIN);
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(d));
}

bool isNumberValue(const FormatArg& a) {
  return a.kind() == Kind::Value && a.value()->isNumber();
}

// The argument must be a Number, or a Value for which isNumberValue holds; the pointers are not
// checked here.
const Number& numberOf(const FormatArg& a) {
  return a.kind() == Kind::Number ? a.number() : *a.value()->number();
}

// Whether the argument can feed a numeric directive.
bool isNumeric(const FormatArg& a) {
  switch (a.kind()) {
    // An absent argument counts as numeric, so %d prints 0 for it, while %@ prints "(null)".
    case Kind::Absent:
    case Kind::Signed:
    case Kind::Unsigned:
    case Kind::Floating:
    case Kind::Number:
      return true;
    case Kind::Value:
      return isNumberValue(a);
    default:
      return false;
  }
}

// The argument's integer bits as C would convert it to a 64-bit integer.
std::uint64_t integerBitsOf(const FormatArg& a) {
  switch (a.kind()) {
    case Kind::Signed:
    case Kind::Unsigned:
      return a.bits();
    case Kind::Floating:
      return truncatedBits(a.real());
    case Kind::Number:
    case Kind::Value: {
      const Number& n = numberOf(a);
      if (n.isFloating()) return truncatedBits(n.doubleValue());
      // Unsigned kinds are read as unsigned, so a value above INT64_MAX keeps its bits.
      if (n.kind() == Number::Kind::UInt32 || n.kind() == Number::Kind::UInt64)
        return n.unsignedLongLongValue();
      return static_cast<std::uint64_t>(n.longLongValue());
    }
    default:
      return 0;
  }
}

double floatingOf(const FormatArg& a) {
  switch (a.kind()) {
    case Kind::Signed:
      // The bits are turned back into a signed value first; otherwise -1 would come out as about
      // 1.8e19.
      return static_cast<double>(static_cast<std::int64_t>(a.bits()));
    case Kind::Unsigned:
      return static_cast<double>(a.bits());
    case Kind::Floating:
      return a.real();
    case Kind::Number:
    case Kind::Value:
      return numberOf(a).doubleValue();
    default:
      return 0;
  }
}

std::string hexPointer(std::uint64_t p) {
  // The longest text is "0x" plus 16 digits and the NUL, 19 bytes.
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(p));
  return buf;
}

// The argument as %@ shows it.
std::string describe(const FormatArg& a) {
  switch (a.kind()) {
    case Kind::Absent:
      return "(null)";
    case Kind::Signed:
      return std::to_string(static_cast<std::int64_t>(a.bits()));
    case Kind::Unsigned:
      return std::to_string(a.bits());
    case Kind::Floating:
      // Boxing the double gives it the same text as a number held in a Value.
      return description(Value(Number::fromDouble(a.real())));
    case Kind::Text:
    case Kind::Described:
      return std::string(a.text());
    case Kind::Value:
      return description(*a.value());
    case Kind::Number:
      return description(Value(a.number()));
    case Kind::Pointer:
      return hexPointer(reinterpret_cast<std::uintptr_t>(a.pointer()));
  }
  return {};
}

// Pads with spaces even when the zero flag is set. A negative width means none was given. The
// width counts bytes, so "é" in UTF-8 fills two places.
std::string padded(const Directive& d, std::string text) {
  if (d.width < 0 || text.size() >= static_cast<std::size_t>(d.width)) return text;
  std::string pad(static_cast<std::size_t>(d.width) - text.size(), ' ');
  return d.minus ? text + pad : pad + text;
}

// %s and %@: the precision cuts bytes, but never inside a UTF-8 sequence.
std::string textDirective(const Directive& d, std::string text) {
  if (d.precision >= 0 && text.size() > static_cast<std::size_t>(d.precision)) {
    // text is longer than the precision here, so text[cut] exists. With precision 1 and "é" (C3
    // A9), the byte at 1 is a continuation byte, cut falls to 0 and nothing is printed. Padding
    // follows the cut, so the width still holds.
    std::size_t cut = static_cast<std::size_t>(d.precision);
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  return padded(d, std::move(text));
}

// printf itself does the numeric texts, from a directive rebuilt around an
// argument of exactly the type it names.
template <typename T>
std::string printfText(const Directive& d, char conversion, const char* length, T value) {
  // Room for the worst case: the percent sign, five flags, two numbers of up to ten digits, a dot,
  // "ll", the conversion and the NUL make 31 bytes.
  char printfDirective[32];
  int n = 0;
  printfDirective[n++] = '%';
  if (d.minus) printfDirective[n++] = '-';
  if (d.plus) printfDirective[n++] = '+';
  if (d.space) printfDirective[n++] = ' ';
  if (d.hash) printfDirective[n++] = '#';
  if (d.zero) printfDirective[n++] = '0';
  if (d.width >= 0)
    n += std::snprintf(printfDirective + n, sizeof printfDirective - static_cast<std::size_t>(n),
                       "%d", d.width);
  // Zero is a real precision, as in "%.0f"; only a negative one means it was not given.
  if (d.precision >= 0)
    n += std::snprintf(printfDirective + n, sizeof printfDirective - static_cast<std::size_t>(n),
                       ".%d", d.precision);
  for (const char* l = length; *l; ++l) printfDirective[n++] = *l;
  printfDirective[n++] = conversion;
  printfDirective[n] = 0;
  char small[128];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // snprintf returns the full length without the NUL even when it had to cut. A result of 200
  // therefore leads to a second run into 201 bytes, whose NUL is dropped at the end.
  int size = std::snprintf(small, sizeof small, printfDirective, value);
  if (size < 0) return {};
  if (static_cast<std::size_t>(size) < sizeof small)
    return std::string(small, static_cast<std::size_t>(size));
  std::string out(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(out.data(), out.size(), printfDirective, value);
#pragma GCC diagnostic pop
  out.resize(static_cast<std::size_t>(size));
  return out;
}

std::string integerDirective(const Directive& d, const FormatArg& a) {
  int bits = integerBits(d.length);
  std::uint64_t value = integerBitsOf(a);
  // Narrows to the directive's type as C would. For %hhd, 200 is 0xC8; its top bit is set, so the
  // upper bits are filled and it prints -56, while %hhu prints 200. At 64 bits the shift would be
  // undefined, and nothing needs cutting.
  if (bits < 64) {
    std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
    value &= mask;
    bool isSigned = d.conversion == 'd' || d.conversion == 'i';
    if (isSigned && (value >> (bits - 1)) != 0) value |= ~mask;
  }
  // After narrowing, the value is held in 64 bits whatever the directive said, so "ll" must
  // replace the original length.
  if (d.conversion == 'd' || d.conversion == 'i')
    return printfText(d, 'd', "ll", static_cast<long long>(static_cast<std::int64_t>(value)));
  return printfText(d, d.conversion, "ll", static_cast<unsigned long long>(value));
}

std::string characterDirective(const Directive& d, const FormatArg& a) {
  std::uint64_t value = integerBitsOf(a);
  std::string text;
  if (a.kind() == Kind::Absent) {
    // A missing character prints nothing rather than a NUL byte.
  } else if (d.conversion == 'C' || d.length == Length::Long) {
    // The wide forms take the value as a code point and write it as UTF-8.
    utf8::append(text, static_cast<char32_t>(value));
  } else {
    // The plain form keeps the low byte only: 321 becomes 65, which is 'A'.
    text += static_cast<char>(static_cast<unsigned char>(value));
  }
  return padded(d, std::move(text));
}

std::string pointerDirective(const Directive& d, const FormatArg& a) {
  // Zero stands for an absent argument too, which prints as 0x0.
  std::uint64_t p = 0;
  if (a.kind() == Kind::Pointer) {
    p = reinterpret_cast<std::uintptr_t>(a.pointer());
  } else if (a.kind() != Kind::Absent) {
    p = integerBitsOf(a);
  }
  return padded(d, hexPointer(p));
}

std::string directiveText(const Directive& d, const FormatArg& a) {
  char c = d.conversion;
  bool numeric = isIntegerConversion(c) || isFloatingConversion(c) || c == 'c' || c == 'C';
  // This test has to come before the numeric branches, since their helpers would turn a text into
  // 0. "%5d" given "abc" prints "abc" after two spaces; the precision is not applied.
  if (numeric && !isNumeric(a)) return padded(d, describe(a));
  if (isIntegerConversion(c)) return integerDirective(d, a);
  // The value passed is a double, so the length is dropped; an 'L' would make printf read a long
  // double.
  if (isFloatingConversion(c)) return printfText(d, c, "", floatingOf(a));
  if (c == 'c' || c == 'C') return characterDirective(d, a);
  if (c == 'p') return pointerDirective(d, a);
  return textDirective(d, describe(a));  // s, S, @
}

}  // namespace

std::string render(FormatString format, const FormatArg* args, std::size_t count) {
  const std::string_view text = format.text();
  // take returns a reference to this object, so it has to live as long as the call. Once the
  // arguments run out, each further request gets it; surplus arguments are ignored.
  const FormatArg missing = FormatArg::absent();
  std::size_t next = 0;
  auto take = [&]() -> const FormatArg& { return next < count ? args[next++] : missing; };
  // A '*' argument that is no integer leaves the width or precision unset.
  auto starValue = [&](int& out) {
    // The argument is used up even when it is refused, which keeps the following directives
    // matched to theirs.
    const FormatArg& a = take();
    if (a.kind() == Kind::Absent || !isNumeric(a)) return false;
    std::uint64_t bits = integerBitsOf(a);
    // A huge Unsigned argument would turn negative in the cast and flip the alignment, so it is
    // caught beforehand. The clamp on both sides also lets the caller negate the result without
    // overflow.
    bool huge = a.kind() == Kind::Unsigned && bits > static_cast<std::uint64_t>(kMaxWidth);
    std::int64_t v = huge ? kMaxWidth : static_cast<std::int64_t>(bits);
    if (v > kMaxWidth) v = kMaxWidth;
    if (v < -kMaxWidth) v = -kMaxWidth;
    out = static_cast<int>(v);
    return true;
  };

  std::string out;
  out.reserve(text.size() + 16);
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t percent = text.find('%', i);
    if (percent == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, percent - i));
    Directive d = parseDirective(text, percent);
    if (!d.valid) {  // cannot pass the compile-time check; kept literal all the same
      // The remainder is copied unparsed, including later directives, and the loop ends.
      out.append(text.substr(percent));
      break;
    }
    // Moves on before the "%%" shortcut, which would otherwise find the same percent sign forever.
    // That shortcut takes no argument.
    i = d.end;
    if (d.conversion == '%') {
      out += '%';
      continue;
    }
    if (d.widthFromArgument) {
      int w = 0;
      if (starValue(w)) {
        // As in C, a negative '*' width means left alignment: -6 becomes the minus flag and width
        // 6.
        if (w < 0) {
          d.minus = true;
          w = -w;
        }
        d.width = w;
      }
    }
    if (d.precisionFromArgument) {
      int p = -1;
      // As in C, a negative '*' precision counts as not given.
      if (starValue(p) && p >= 0) d.precision = p;
    }
    // The value comes after the width and the precision, so "%*.*f" with 8, 2 and 3.14159 prints
    // "3.14" after four spaces.
    out += directiveText(d, take());
  }
  return out;
}

}  // namespace format_detail
}  // namespace core
