#pragma once
// One LUS table and the configuration record of the whole set.

#include <array>
#include <cstdint>

#include "tools/calibration_loader/parser/IndexList.h"

namespace calibration_parser {

inline constexpr std::size_t kLusTableBytes = 68;
inline constexpr std::size_t kLusConfigBytes = 76;
inline constexpr std::size_t kLusMaxEntries = 20;

// Grid positions found by validation; the keys beside them stay.
struct lus_positions {
  std::uint32_t duration = 0;
  std::uint32_t second_key = 0;
  std::uint32_t variant = 0;
};

struct lus_table {
  std::uint16_t duration = 0;
  std::int32_t second_key = 0;  // the block's value × 256
  std::uint8_t variant = 0;
  lus_positions positions;

  std::uint32_t entries = 0;  // per channel
  // Entry j holds its three channel bytes side by side.
  std::array<std::array<std::uint8_t, 3>, kLusMaxEntries> table{};

  std::array<std::uint8_t, kLusTableBytes> payload(std::uint32_t lusVersion) const;
};

struct lus_config {
  std::uint32_t version = 0;
  IndexList<std::int32_t, 10> second_keys;
  IndexList<std::uint16_t, 10> durations;
  IndexList<std::uint8_t, 2> variants;
  // Durations that have a table with a non-zero variant.
  std::uint16_t variant_durations = 0;

  std::array<std::uint8_t, kLusConfigBytes> bytes() const;
};

}  // namespace calibration_parser
