#pragma once
// PRC tables: three 257-entry curves per (A, B, C, polarity) key, with the
// index lists that turn the keys into grid positions.

#include <array>
#include <cstdint>
#include <deque>

#include "tools/calibration_loader/IndexList.h"

namespace loader {

class Tool;

inline constexpr std::size_t prc_curve_length = 257;

struct prc_table {
  // Key values while reading; their list positions after validation.
  std::uint32_t a = 0, b = 0, c = 0;
  std::uint32_t polarity = 0;
  std::array<std::uint16_t, 3 * prc_curve_length> curve{};  // channel-major
};

struct prc_state {
  std::deque<prc_table> tables;  // the most recently read first
  index_list a{16, index_list::order::unsigned_values};
  index_list b{16, index_list::order::unsigned_values};
  index_list c{16, index_list::order::unsigned_values};
  bool polarity_seen[2] = {};
  std::uint32_t polarity_count = 0;
};

void validate_prc_tables(Tool& t);
void upload_prc_tables(Tool& t);

}  // namespace loader
