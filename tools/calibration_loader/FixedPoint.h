#pragma once
// Conversions of calibration values to the driver's fixed-point forms,
// computed wide and narrowed so that no value overflows on the way.

#include <cmath>
#include <cstdint>
#include <limits>

namespace loader {

// A temperature in tenths of a degree (a signed 16-bit value) in 16.16,
// truncated toward zero.
inline std::int32_t tenths_to_fixed_truncated(std::uint16_t tenths) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(static_cast<std::int16_t>(tenths)) *
                                   65536 / 10);
}

// A value in tenths in 16.16, rounded toward minus infinity.
inline std::int32_t tenths_to_fixed_floor(std::int64_t tenths) {
  std::int64_t scaled = tenths * 65536;
  std::int64_t q = scaled / 10;
  if (scaled % 10 != 0 && scaled < 0) --q;
  return static_cast<std::int32_t>(q);
}

// A whole value in 16.16, unsigned.
inline std::uint32_t whole_to_fixed(std::uint16_t value) {
  return static_cast<std::uint32_t>(value) << 16;
}

// A single-precision value truncated toward zero into [0, max]; not a
// number gives 0.
inline std::uint32_t truncate_unsigned(float value, std::uint32_t max) {
  if (!(value > 0)) return 0;
  if (value >= static_cast<float>(max)) return max;
  return static_cast<std::uint32_t>(value);
}

}  // namespace loader
