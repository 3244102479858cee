#include "app/screens/DashboardValueText.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace qvs::screens {

namespace {

// The value type's plain decimal digits, with one decimal kept on integral
// values; exponents, infinities and NaN stay as they are.
template <class F>
std::string shortestText(F value) {
  std::string text = core::decimalText(value);
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return text;
}

// The double as a signed 64-bit integer when it is one exactly.
std::optional<std::int64_t> exactInteger(double value) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (!std::isfinite(value) || value != std::trunc(value)) return std::nullopt;
  if (value < -kLimit || value >= kLimit) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

std::optional<std::string> numberText(const core::Number& number) {
  using Kind = core::Number::Kind;
  switch (number.kind()) {
    case Kind::Bool:
    case Kind::Int32:
    case Kind::UInt32:
    case Kind::Int64:
      return std::to_string(number.longLongValue());
    case Kind::UInt64: {
      const std::uint64_t value = number.unsignedLongLongValue();
      if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::to_string(value);
      }
      // Not a signed 64-bit integer: a float only when one holds it exactly.
      constexpr float kTwoTo64 = 18446744073709551616.0f;
      const float asFloat = static_cast<float>(value);
      if (asFloat < kTwoTo64 && static_cast<std::uint64_t>(asFloat) == value) {
        return shortestText(asFloat);
      }
      return std::nullopt;
    }
    case Kind::Float:
      return shortestText(number.floatValue());
    case Kind::Double: {
      const double value = number.doubleValue();
      if (auto integer = exactInteger(value)) return std::to_string(*integer);
      const float asFloat = static_cast<float>(value);
      if (static_cast<double>(asFloat) == value || std::isnan(value)) return shortestText(asFloat);
      return shortestText(value);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> dashboardValueText(const core::Value& value) {
  if (const core::Number* number = value.number()) return numberText(*number);
  if (const core::Text* text = value.text()) return *text;
  return std::nullopt;
}

}  // namespace qvs::screens
