/*
 * Appends calibration table blocks to a caller's StreamBuilder, one per call. Each writer opens a
 * header, emits the payload in stream order and closes the block again, so calls can follow one
 * another or sit inside a container the caller has open. The order and width of the writes are the
 * layout: dropping or widening one shifts the fields after it and changes the size end() stores.
 */
#include "tools/calibration_loader/stream/TableBlocks.h"

namespace calstream {

void prcBlock(StreamBuilder& s, const PrcBlock& p) {
  s.begin(code(" PRC"), std::uint32_t{p.major} << 16);
  // Major 2 adds this leading field and the flag below; the pair keeps the payload at whole words
  // (390, against 389 for major 1).
  if (p.major == 2) s.u16(0);
  s.u16(p.a).u16(p.b).u16(p.c).u16(p.polarity);
  if (p.major == 2) s.u16(p.flag);
  for (int channel = 0; channel < 3; ++channel)
    for (int i = 0; i < 258; ++i) s.u16(static_cast<std::uint16_t>(p.base + 1000 * channel + i));
  s.end();
}

void pdcV1Block(StreamBuilder& s, const PdcV1Block& p) {
  s.begin(code("LCOD"), kVersion1);
  s.u16(p.a).u16(p.b).u32(p.channels);
  for (std::uint32_t i = 0; i < 7; ++i) s.u32(p.first + i);
  for (std::uint32_t i = 0; i < 3; ++i) s.u32(100 + i);
  for (int i = 0; i < 290; ++i) s.u16(static_cast<std::uint16_t>(p.base + i));
  s.end();
}

void pdcV2Block(StreamBuilder& s, const PdcV2Block& p) {
  s.begin(code("LCOD"), 2u << 16);
  // The 16-bit field above leaves the floats off word alignment, so they cannot be written as
  // payload words.
  s.u16(p.firstField);
  for (float t : p.thresholds) s.f32(t);
  s.u16(p.bin).u16(p.temperature).u16(p.sf).u16(p.brightness).u32(p.channels);
  s.u32(p.overdrive);
  // Five entries complete the six that overdrive starts; four more zero words follow.
  for (int i = 0; i < 5 + 4; ++i) s.u32(0);
  // Values wrap at 16 bits: 4000 ends at 64000, while an index above 4095 stops the axis rising.
  for (int i = 0; i < 17; ++i) s.u16(static_cast<std::uint16_t>(p.index * i));
  for (int i = 0; i < 289; ++i) s.u16(p.dclut);
  for (int i = 0; i < 17; ++i) s.u16(static_cast<std::uint16_t>(p.index * i));
  for (int i = 0; i < 17; ++i) s.u16(p.pmlut);
  s.u16(p.frames);
  s.end();
}

void lutBlock(StreamBuilder& s, const LutBlock& p) {
  s.begin(code("3LUT"), kVersion1);
  s.u16(p.dataVersion).u32(p.llcCode).u32(p.bin).u16(p.threshold).u16(p.secondConstant);
  // The last zero brings 26 bytes to 28, seven words.
  s.u16(p.temperature).u16(p.brightness).u32(p.channels).u16(p.curve).u16(p.clut).u16(0);
  s.end();
}

void clutBlock(StreamBuilder& s, std::uint16_t index, std::uint16_t base) {
  s.begin(code("CLUT"), kVersion1).u16(index);
  // Wraps past 65535 once base exceeds 60623.
  for (int i = 0; i < 17 * 17 * 17; ++i) s.u16(static_cast<std::uint16_t>(base + i));
  s.end();
}

void edgeBlock(StreamBuilder& s, std::uint16_t index, const std::vector<std::uint8_t>& bytes,
               std::uint16_t padding) {
  // The count field has 16 bits, so bytes must hold at most 65535 entries.
  s.begin(code("3EDG"), kVersion1).u16(index).u16(static_cast<std::uint16_t>(bytes.size()));
  for (std::uint8_t b : bytes) s.u8(b);
  // This padding is counted in the payload, unlike the zeros end() may add.
  s.u16(padding).zeros(padding);
  s.end();
}

void bintBlock(StreamBuilder& s, std::uint16_t low, std::uint16_t high,
               const std::vector<std::uint16_t>& brightness,
               const std::vector<std::uint16_t>& weights) {
  s.begin(code("BINT"), kVersion1).u16(low).u16(high);
  // Only brightness is counted; weights of another length are written as given.
  s.u16(static_cast<std::uint16_t>(brightness.size()));
  for (auto v : brightness) s.u16(v);
  for (auto v : weights) s.u16(v);
  s.u16(0).end();
}

void dnitBlock(StreamBuilder& s, const std::vector<std::uint16_t>& brightness,
               const std::vector<std::uint16_t>& weights) {
  s.begin(code("DNIT"), kVersion1).u16(static_cast<std::uint16_t>(brightness.size()));
  for (auto v : brightness) s.u16(v);
  for (auto v : weights) s.u16(v);
  s.u16(0).end();
}

void wordsBlock(StreamBuilder& s, std::uint32_t name, std::uint32_t count, std::uint32_t first) {
  s.begin(name, kVersion1);
  for (std::uint32_t i = 0; i < count; ++i) s.u32(first + i);
  s.end();
}

void spucBlock(StreamBuilder& s, std::uint32_t words, std::uint32_t version, std::uint32_t first) {
  s.begin(code("SPUC"), version);
  for (std::uint32_t i = 0; i < words; ++i) s.u32(first + i);
  s.end();
}

}  // namespace calstream
