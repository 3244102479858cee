#pragma once
// Blocks of the kinds the calibration parser reads ('BCAL', 'BLAH', 'BLSP',
// 'LCOD' version 3, 'PSFA', 'PSFM'), valid by default, for tests, fuzz
// seeds and the sample device.

#include <array>
#include <cstdint>

#include "tools/calibration_loader/stream/StreamBuilder.h"
#include "tools/calibration_loader/stream/TableBlocks.h"

namespace calstream {

inline constexpr std::uint32_t kVersion2 = 0x20000;
inline constexpr std::uint32_t kVersion3 = 0x30000;

// Fixed fields of byte i = seed + i, the three axis counts, the axis values
// (0x100 × axis + i) and `frames` frames of data (0x4000 + i).
struct BcalBlock {
  std::uint32_t version = kVersion1;
  std::uint8_t x = 2, y = 2, z = 3;
  std::uint16_t frames = 2;
  std::uint8_t seed = 1;
};
void bcalBlock(StreamBuilder& s, const BcalBlock& p);

// 292 bytes: the data version, then byte i = seed + i, with the three step
// values in their places.
struct BlahBlock {
  std::uint32_t version = kVersion1;
  std::uint16_t dataVersion = 1;
  std::uint32_t step = 1;  // all three step values
  std::uint8_t seed = 3;
};
void blahBlock(StreamBuilder& s, const BlahBlock& p);

// One LUS table; a block of `words` words holds (4 × words − 17) / 3
// entries per channel, entry j of channel c being 0x10 × (c + 1) + j.
struct BlspBlock {
  std::uint32_t version = kVersion1;
  std::uint16_t duration = 10;
  std::uint16_t secondKey = 3;
  std::uint8_t variant = 0;
  std::uint32_t words = 8;  // 5 at least
};
void blspBlock(StreamBuilder& s, const BlspBlock& p);

// One PDC table of version 3; DCLUT value i is dclut + i % 3, PMLUT value i
// pmlut + i % 5.
struct PdcV3Block {
  std::uint16_t firstField = 7;
  std::array<float, 6> thresholds = {1, 2, 3, 4, 5, 6};
  std::uint16_t bin = 1;
  std::uint16_t temperature = 250;  // tenths
  std::uint16_t sf = 60;
  std::uint16_t brightness = 100;
  std::uint32_t channels = kAllChannels;
  std::uint16_t dclut = 100;
  std::uint16_t pmlut = 300;
  std::uint16_t frames = 1;
  std::uint32_t freq = 120;
};
void pdcV3Block(StreamBuilder& s, const PdcV3Block& p);

// The dimension bytes, then (version 2) the data length, the data (byte i =
// seed + i) and (version 2) 16 trailing bytes 0xE0 + i. Version 1 sizes
// the data from the dimensions.
struct PsfaBlock {
  std::uint32_t version = kVersion2;
  std::array<std::uint8_t, 4> dimensions = {2, 3, 0, 1};
  std::uint32_t length = 24;  // version 2
  std::uint8_t seed = 5;
};
void psfaBlock(StreamBuilder& s, const PsfaBlock& p);

// The same with seven dimension bytes; `spare` zero bytes follow.
struct PsfmBlock {
  std::uint32_t version = kVersion2;
  std::array<std::uint8_t, 7> dimensions = {1, 2, 0, 0, 1, 1, 1};
  std::uint32_t length = 20;  // version 2
  std::uint8_t seed = 7;
  std::uint8_t spare = 0;
};
void psfmBlock(StreamBuilder& s, const PsfmBlock& p);

}  // namespace calstream
