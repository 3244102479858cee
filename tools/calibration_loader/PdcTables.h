#pragma once
// PDC tables of 'LCOD' blocks of versions 1 and 2: 17x17 tables keyed by
// (A, B) in version 1, and per-channel DC and PM tables keyed by bin,
// temperature and brightness in version 2, of which the tables of the
// chosen bin and the next one are kept for interpolation.

#include <cstdint>
#include <deque>

#include "platform/core/Value.h"
#include "tools/calibration_loader/IndexList.h"

namespace loader {

class Tool;

inline constexpr std::size_t pdc_table_bytes = 3476;
inline constexpr std::size_t pdc_grid = 17;
inline constexpr std::size_t pdc_dclut_values = pdc_grid * pdc_grid;
// Offsets in a version 2 payload.
inline constexpr std::size_t pdc_dclut_offset = 4;
inline constexpr std::size_t pdc_pmlut_offset = 1738;
inline constexpr std::size_t pdc_frame_count_offset = 1840;

struct pdc_table {
  // Version 1: A and B; version 2: temperature and brightness (16.16).
  // Their list positions after validation.
  std::uint32_t first_key = 0, second_key = 0;
  std::uint16_t channels = 0;  // version 2
  core::Data payload = core::Data(pdc_table_bytes, 0);
};

struct pdc_state {
  std::uint32_t version = 0;  // 0 until the first block
  index_list a{12, index_list::order::unsigned_values};
  index_list b{12, index_list::order::unsigned_values};
  index_list temperatures{20, index_list::order::signed_values};
  index_list brightnesses{20, index_list::order::signed_values};
  std::deque<pdc_table> tables;     // version 1; the most recently read first
  std::deque<pdc_table> primary;    // version 2: the chosen bin
  std::deque<pdc_table> secondary;  // version 2: the bin after it
  pdc_table scratch;                // version 2 tables of other bins
  bool bin_chosen = false;
  std::uint16_t bin = 0;
  float weight = 0;
  std::uint16_t first_field = 0;  // of the last version 2 block
  std::uint32_t dc_index[pdc_grid] = {};
  std::uint32_t pm_index[pdc_grid] = {};
};

// The bin and weight for a value between the six bin thresholds.
struct pdc_bin {
  std::uint16_t bin;
  float weight;
};
pdc_bin choose_pdc_bin(float value, const float (&thresholds)[6]);

void validate_pdc_tables(Tool& t);
void upload_pdc_tables(Tool& t);

}  // namespace loader
