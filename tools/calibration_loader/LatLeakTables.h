#pragma once
// The lateral-leakage ("LatLeak") tables: '3LUT' entries naming a colour
// table and an edge curve per channel for a (bin, temperature, brightness)
// point, 'CLUT' colour tables, '3EDG' edge curves, 'BINT' brightness
// interpolation ranges and the one 'DNIT' table.

#include <cstdint>
#include <deque>
#include <map>
#include <tuple>
#include <vector>

#include "platform/core/Value.h"
#include "tools/calibration_loader/IndexList.h"

namespace loader {

class Tool;

inline constexpr std::size_t clut_values = 17 * 17 * 17;

struct latleak_entry {
  std::uint32_t bin = 0;          // 16.16
  std::uint32_t temperature = 0;  // 16.16, signed
  std::uint32_t brightness = 0;   // 16.16
  std::uint16_t mask = 0;
  std::uint16_t curve_index[3] = {};
  std::uint16_t clut_index[3] = {};
};

struct clut_table {
  std::uint16_t index = 0;
  std::vector<std::uint16_t> values = std::vector<std::uint16_t>(clut_values, 0);
};

struct edge_curve {
  std::uint16_t index = 0;
  core::Data bytes;
};

struct bint_range {
  std::uint16_t low = 0, high = 0;
  std::uint16_t interval = 0;  // found by validation
  std::vector<std::uint16_t> brightness, weights;
};

using latleak_point = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;

struct latleak_state {
  index_list bins{32, index_list::order::unsigned_values};
  index_list temperatures{20, index_list::order::signed_values};
  index_list brightnesses{20, index_list::order::signed_values};
  // Set by the first '3LUT' block of the pass; every later one must agree.
  bool constants_set = false;
  std::uint16_t data_version = 0;
  std::uint32_t llc_code = 0;
  std::uint32_t threshold = 0;        // 16.16
  std::uint32_t second_constant = 0;  // 16.16
  bool dnit_seen = false;
  std::uint16_t dnit_count = 0;
  std::uint32_t dnit_brightness[20] = {};
  std::uint32_t dnit_weight[20] = {};
  // Lists keep the most recently read first.
  std::deque<latleak_entry> entries;
  std::map<latleak_point, latleak_entry*> entry_at;
  std::deque<clut_table> cluts;
  std::deque<edge_curve> curves;
  std::deque<bint_range> bints;

  const latleak_entry* find_entry(std::uint32_t bin, std::uint32_t temperature,
                                  std::uint32_t brightness) const;
  const clut_table* find_clut(std::uint16_t index) const;
  const edge_curve* find_curve(std::uint16_t index) const;
};

void validate_latleak_tables(Tool& t);
void upload_latleak_tables(Tool& t);

}  // namespace loader
