#include "tools/calibration_loader/stream/SampleCalibration.h"

#include "tools/calibration_loader/stream/ParserKindBlocks.h"
#include "tools/calibration_loader/stream/StreamBuilder.h"
#include "tools/calibration_loader/stream/TableBlocks.h"

namespace calstream {

namespace {

// PRC tables for A 0 and 1 of one polarity.
void prc(StreamBuilder& s) {
  prcBlock(s, {.a = 0, .b = 8, .c = 16, .base = 0x100});
  prcBlock(s, {.major = 2, .a = 1, .b = 8, .c = 16, .base = 0x200});
}

// PDC tables of bins 1 and 2; the sample device's "FFR_raw_index" (1.5)
// interpolates halfway between them.
void pdc(StreamBuilder& s) {
  for (std::uint16_t bin : {1, 2})
    pdcV2Block(s, {.thresholds = {1, 2, 3, 4, 5, 6},
                   .bin = bin,
                   .temperature = 250,
                   .brightness = 200,
                   .dclut = static_cast<std::uint16_t>(0x400 * bin),
                   .pmlut = static_cast<std::uint16_t>(0x80 * bin)});
}

void ca(StreamBuilder& s) {
  s.begin(code("  CA"));
  wordsBlock(s, code("IREX"), 3, 0x1000);
  wordsBlock(s, code("RLUT"), 16, 0x40);
  wordsBlock(s, code("CRXP"), 1, 7);
  wordsBlock(s, code("CTVL"), 4, 0x20);
  wordsBlock(s, code("PRCW"), 8, 0x300);
  s.end();
}

void cdfd(StreamBuilder& s) {
  s.begin(code("CDFD"));
  wordsBlock(s, code("CDCF"), 4, 0x10);
  wordsBlock(s, code("CDDG"), 33, 0x800);
  wordsBlock(s, code("CTHE"), 19, 0x90);
  wordsBlock(s, code("CTHR"), 35, 0xA0);
  s.end();
}

// One bin, one temperature, brightness 100 (the threshold) and 300: two
// entries that share one colour table and one edge curve.
void latleak(StreamBuilder& s) {
  for (std::uint16_t brightness : {100, 300})
    lutBlock(s, {.bin = 50u << 16, .temperature = 250, .brightness = brightness});
  clutBlock(s, 0, 0x200);
  edgeBlock(s, 0, {0x10, 0x20, 0x40, 0x80, 0xC0});
  bintBlock(s, 100, 300, {150, 250}, {0x8000, 0x4000});
  dnitBlock(s, {100, 300}, {0x40, 0x20});
}

// The kinds the calibration parser reads: its requests go to the driver
// while the container is read; its PDC tables (bins 1 and 2, met halfway
// like the others) and its LUS table at the end of the uploads.
void parserKinds(StreamBuilder& s) {
  bcalBlock(s, {});
  blahBlock(s, {});
  psfaBlock(s, {});
  psfmBlock(s, {});
  for (std::uint16_t bin : {1, 2})
    pdcV3Block(s, {.bin = bin,
                   .dclut = static_cast<std::uint16_t>(0x100 * bin),
                   .pmlut = static_cast<std::uint16_t>(0x40 * bin)});
  blspBlock(s, {});
}

}  // namespace

core::Data sampleCalibration() {
  StreamBuilder s;
  // A block before the container, which the loader passes over.
  s.block(code("VERS"), kVersion1, {1, 0});
  s.begin(code("ADCL"));
  prc(s);
  pdc(s);
  ca(s);
  cdfd(s);
  s.block(code("HGOD"), kVersion1, {1, 2, 3});
  latleak(s);
  spucBlock(s, 300, 0x201, 0x5350);
  parserKinds(s);
  s.block(code("NOTE"), kVersion1, {0x706D6173, 0x0000656C});  // "sample"
  s.end();
  return s.data();
}

}  // namespace calstream
