/*
 * Writes blocks in the layouts the calibration parser reads, filled with counting patterns so that
 * a value can be traced to its place. Each block function opens a block on the caller's
 * StreamBuilder, appends the fields in payload order and closes it with end, which pads to a whole
 * word and sets the size. The two PSF kinds share psfBlock, which leaves the block open for its
 * caller to finish.
 */
#include "tools/calibration_loader/stream/ParserKindBlocks.h"

#include <span>

namespace calstream {

namespace {

constexpr std::size_t kBcalFixedBytes = 214;
constexpr std::size_t kBlahBytes = 292;
// Byte offsets of the 32-bit step values, which the parser refuses when zero.
constexpr std::size_t kBlahStepOffsets[] = {12, 16, 24};
constexpr std::uint8_t kTrailerBytes = 16;

void patternBytes(StreamBuilder& s, std::uint64_t count, std::uint8_t seed) {
  // The cast wraps the pattern after 255, so long data runs through 0 again.
  for (std::uint64_t i = 0; i < count; ++i) s.u8(static_cast<std::uint8_t>(seed + i));
}

void trailer(StreamBuilder& s) {
  for (std::uint8_t i = 0; i < kTrailerBytes; ++i) s.u8(static_cast<std::uint8_t>(0xE0 + i));
}

void lut(StreamBuilder& s, std::uint16_t base, unsigned period) {
  for (unsigned i = 0; i < 17; ++i) s.u16(static_cast<std::uint16_t>(1000 + i));
  // A base of 0 gives a table of zeros, not 0, 1, 2 and so on. Base 100 with period 3 gives 100,
  // 101, 102, 100.
  for (unsigned i = 0; i < 289; ++i)
    s.u16(static_cast<std::uint16_t>(base == 0 ? 0 : base + i % period));
}

// Opens a PSF block and writes all but its spare bytes: version 2 carries
// its data length, version 1 has it from the dimensions.
void psfBlock(StreamBuilder& s, std::uint32_t name, std::uint32_t version,
              std::span<const std::uint8_t> dimensions, std::uint64_t version1Length,
              std::uint32_t version2Length, std::uint8_t seed) {
  s.begin(name, version);
  for (std::uint8_t d : dimensions) s.u8(d);
  // Any version other than kVersion2 gets the version 1 layout, without length field and trailer.
  bool version2 = version == kVersion2;
  if (version2) s.u32(version2Length);
  patternBytes(s, version2 ? version2Length : version1Length, seed);
  if (version2) trailer(s);
}

}  // namespace

void bcalBlock(StreamBuilder& s, const BcalBlock& p) {
  s.begin(code("BCAL"), p.version);
  patternBytes(s, kBcalFixedBytes, p.seed);
  s.u8(p.x).u8(p.y).u8(p.z);
  std::uint8_t counts[] = {p.x, p.y, p.z};
  for (unsigned axis = 0; axis < 3; ++axis)
    for (unsigned i = 0; i < counts[axis]; ++i) s.u16(static_cast<std::uint16_t>(0x100 * axis + i));
  // The defaults give 2 + 2 × 3 = 8 values per frame, so two frames take 32 bytes.
  unsigned perFrame = p.x + p.y * p.z;
  for (unsigned i = 0; i < p.frames * perFrame; ++i) s.u16(static_cast<std::uint16_t>(0x4000 + i));
  s.end();
}

void blahBlock(StreamBuilder& s, const BlahBlock& p) {
  core::Data payload(kBlahBytes);
  payload[0] = static_cast<std::uint8_t>(p.dataVersion);
  payload[1] = static_cast<std::uint8_t>(p.dataVersion >> 8);
  for (std::size_t i = 2; i < kBlahBytes; ++i) payload[i] = static_cast<std::uint8_t>(p.seed + i);
  // The steps go in last because the pattern above also fills their bytes.
  for (std::size_t at : kBlahStepOffsets)
    for (unsigned b = 0; b < 4; ++b) payload[at + b] = static_cast<std::uint8_t>(p.step >> (8 * b));
  s.begin(code("BLAH"), p.version).bytes(payload).end();
}

void blspBlock(StreamBuilder& s, const BlspBlock& p) {
  s.begin(code("BLSP"), p.version);
  s.u16(p.duration).u16(p.secondKey).u8(p.variant);
  // 17 is the 12 header bytes plus the 5 key bytes below. 8 words give (32 - 17) / 3 = 5 entries;
  // under 5 words the unsigned subtraction would wrap.
  std::uint32_t entries = (p.words * 4 - 17) / 3;
  for (std::uint32_t c = 0; c < 3; ++c)
    for (std::uint32_t j = 0; j < entries; ++j) s.u8(static_cast<std::uint8_t>(0x10 * (c + 1) + j));
  std::size_t written = 5 + 3 * entries;
  // Fills what the division left over, so the block has exactly p.words words: 6 words hold 2
  // entries per channel and 1 zero byte.
  s.zeros((p.words - 3) * 4 - written);
  s.end();
}

void pdcV3Block(StreamBuilder& s, const PdcV3Block& p) {
  s.begin(code("LCOD"), kVersion3);
  // These two bytes put the thresholds at offset 2, so readers can't assume aligned 32-bit fields.
  s.u16(p.firstField);
  for (float t : p.thresholds) s.f32(t);
  s.u16(p.bin).u16(p.temperature).u16(p.sf).u16(p.brightness).u32(p.channels);
  for (std::uint32_t i = 0; i < 15; ++i) s.u32(0xA0 + i);
  lut(s, p.dclut, 3);
  lut(s, p.pmlut, 5);
  s.u16(p.frames).u32(p.freq).u16(0x5151).u16(0x6262);
  s.end();
}

void psfaBlock(StreamBuilder& s, const PsfaBlock& p) {
  const auto& d = p.dimensions;
  // The first factor is 64 bits wide, which keeps the whole product from overflowing at large
  // dimensions.
  psfBlock(s, code("PSFA"), p.version, d, std::uint64_t{d[0]} * d[1] * (d[2] + 1) * (d[3] + 1) * 6,
           p.length, p.seed);
  s.end();
}

void psfmBlock(StreamBuilder& s, const PsfmBlock& p) {
  const auto& d = p.dimensions;
  std::uint64_t product = std::uint64_t{d[4]} * d[5] * d[6];
  psfBlock(s, code("PSFM"), p.version, d,
           4ull * d[1] * (d[3] + 1) * (product + 2ull * d[0] * (d[2] + 1)), p.length, p.seed);
  // Goes before end, whose padding may add up to three more zero bytes.
  s.zeros(p.spare);
  s.end();
}

}  // namespace calstream
