#pragma once
// Blocks of the calibration table kinds, written with their payload
// layouts, for tests, fuzz seeds and the sample device. Every value that a
// test may want to vary is a field with a valid default.

#include <array>
#include <cstdint>
#include <vector>

#include "tools/calibration_loader/stream/StreamBuilder.h"

namespace calstream {

inline constexpr std::uint32_t kAllChannels = code(" RGB");

struct PrcBlock {
  std::uint16_t major = 1;
  std::uint16_t a = 0, b = 0, c = 0, polarity = 0;
  std::uint16_t flag = 0;  // major 2: not 0 drops the table
  std::uint16_t base = 0;  // curve value i of channel k is base + 1000 k + i
};
void prcBlock(StreamBuilder& s, const PrcBlock& p);

struct PdcV1Block {
  std::uint16_t a = 0, b = 0;
  std::uint32_t channels = kAllChannels;
  std::uint32_t first = 0;  // the seven values are first .. first + 6, the three 100 ..
  std::uint16_t base = 0;   // table value i is base + i
};
void pdcV1Block(StreamBuilder& s, const PdcV1Block& p);

struct PdcV2Block {
  std::uint16_t firstField = 0x1234;
  // Any value up to the first threshold chooses bin 1 with weight 0.
  std::array<float, 6> thresholds = {1e6f, 2e6f, 3e6f, 4e6f, 5e6f, 6e6f};
  std::uint16_t bin = 1;
  std::uint16_t temperature = 250;  // tenths
  std::uint16_t sf = 3;
  std::uint16_t brightness = 100;
  std::uint32_t channels = kAllChannels;
  std::uint32_t overdrive = 0;  // the first of the six entries
  std::uint16_t index = 4000;   // index value i is index x i
  std::uint16_t dclut = 100;    // every DCLUT value
  std::uint16_t pmlut = 50;     // every PMLUT value
  std::uint16_t frames = 1;
};
void pdcV2Block(StreamBuilder& s, const PdcV2Block& p);

struct LutBlock {
  std::uint16_t dataVersion = 7;
  std::uint32_t llcCode = code(" LLR");
  std::uint32_t bin = 40u << 16;      // 16.16
  std::uint16_t threshold = 100;      // whole units
  std::uint16_t secondConstant = 15;  // tenths
  std::uint16_t temperature = 250;    // tenths
  std::uint16_t brightness = 100;
  std::uint32_t channels = kAllChannels;
  std::uint16_t curve = 0, clut = 0;
};
void lutBlock(StreamBuilder& s, const LutBlock& p);
// A colour table whose value i is base + i (16 bits).
void clutBlock(StreamBuilder& s, std::uint16_t index, std::uint16_t base);
void edgeBlock(StreamBuilder& s, std::uint16_t index, const std::vector<std::uint8_t>& bytes,
               std::uint16_t padding = 0);
void bintBlock(StreamBuilder& s, std::uint16_t low, std::uint16_t high,
               const std::vector<std::uint16_t>& brightness,
               const std::vector<std::uint16_t>& weights);
void dnitBlock(StreamBuilder& s, const std::vector<std::uint16_t>& brightness,
               const std::vector<std::uint16_t>& weights);
// A block (or sub-block) whose payload words are first, first + 1, ...
void wordsBlock(StreamBuilder& s, std::uint32_t name, std::uint32_t count, std::uint32_t first);
// A 'SPUC' block whose payload word i is first + i.
void spucBlock(StreamBuilder& s, std::uint32_t words, std::uint32_t version = 0x200,
               std::uint32_t first = 1);

}  // namespace calstream
