#pragma once
// One PDC table of version 3 and the configuration record that describes
// the grid of all of them.

#include <array>
#include <cstdint>

#include "tools/calibration_loader/parser/IndexList.h"

namespace calibration_parser {

inline constexpr std::size_t kPdc3TableBytes = 3476;
inline constexpr std::size_t kPdc3ConfigBytes = 312;
inline constexpr std::size_t kPdc3LutValues = 289;
inline constexpr std::size_t kPdc3IndexValues = 17;

// A table's grid positions, found by validation beside its key values (the
// key values stay, so the tables validate alike on every pass).
struct pdc3_positions {
  std::uint32_t temperature = 0;
  std::uint32_t brightness = 0;
  std::uint32_t sf = 0;
  std::uint32_t freq = 0;
};

struct pdc3_table {
  std::int32_t temperature = 0;  // 16.16
  std::int32_t brightness = 0;   // 16.16
  std::uint16_t sf = 0;
  std::uint32_t freq = 0;
  std::uint32_t channels = 0;  // bit 0 red, bit 1 green, bit 2 blue
  pdc3_positions positions;

  std::uint32_t version = 3;
  std::array<std::array<std::uint16_t, kPdc3LutValues>, 3> dclut{};
  std::array<std::array<std::uint16_t, kPdc3LutValues>, 3> pmlut{};
  std::uint16_t frames = 0;

  std::array<std::uint8_t, kPdc3TableBytes> payload() const;
};

struct pdc3_config {
  std::uint32_t version = 0;
  IndexList<std::int32_t, 10> temperatures;
  IndexList<std::int32_t, 10> brightnesses;
  IndexList<std::uint16_t, 10> sfs;
  IndexList<std::uint32_t, 10> freqs;
  std::array<std::uint16_t, kPdc3IndexValues> dc_index{};
  std::array<std::uint16_t, kPdc3IndexValues> pm_index{};
  std::uint16_t first_field = 0;  // of the last block read
  // Words the blocks carry for the driver, passed on as they come.
  std::array<std::uint32_t, 10> block_words{};
  std::uint32_t block_word = 0;
  std::array<std::uint32_t, 4> block_quad{};
  std::array<std::uint16_t, 2> block_halves{};

  std::array<std::uint8_t, kPdc3ConfigBytes> bytes() const;
};

}  // namespace calibration_parser
