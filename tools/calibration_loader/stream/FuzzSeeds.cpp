#include "tools/calibration_loader/stream/FuzzSeeds.h"

#include <algorithm>

#include "tools/calibration_loader/stream/ParserKindBlocks.h"
#include "tools/calibration_loader/stream/SampleCalibration.h"
#include "tools/calibration_loader/stream/StreamBuilder.h"
#include "tools/calibration_loader/stream/TableBlocks.h"

namespace calstream {

namespace {

core::Data withOptions(std::uint8_t options, const core::Data& stream) {
  core::Data seed(1 + stream.size());
  seed[0] = options;
  std::copy(stream.begin(), stream.end(), seed.begin() + 1);
  return seed;
}

// One block of every kind the container may hold, each with a payload of a
// few words, so that mutations start from every reader.
core::Data everyKind() {
  StreamBuilder s;
  s.begin(code("ADCL"));
  for (std::uint32_t name :
       {code("BCAL"), code("BLAH"), code(" PRC"), code("LCOD"), code("  CA"), code("CDFD"),
        code("HGOD"), code("3LUT"), code("CLUT"), code("3EDG"), code("BINT"), code("DNIT"),
        code("SPUC"), code("BLSP"), code("PSFA"), code("PSFM")})
    s.block(name, kVersion1, {1, 2, 3});
  return s.end().data();
}

// Valid tables of the kinds the sample leaves out: version 1 PDC tables,
// LatLeak tables of two bins interpolated, and a SPUC block of another
// version.
core::Data moreTables() {
  StreamBuilder s;
  s.begin(code("ADCL"));
  pdcV1Block(s, {.a = 1});
  pdcV1Block(s, {.a = 2});
  for (std::uint32_t bin : {40, 60})
    lutBlock(s, {.bin = bin << 16, .clut = static_cast<std::uint16_t>(bin)});
  clutBlock(s, 40, 0);
  clutBlock(s, 60, 100);
  edgeBlock(s, 0, {1, 2, 3});
  dnitBlock(s, {100}, {1});
  spucBlock(s, 4, 0x100);
  return s.end().data();
}

// Valid blocks of the parser's kinds in the forms the sample leaves out:
// version 1 PSF blocks, LUS tables of two durations with a variant, and
// version 3 PDC tables of one bin.
core::Data parserKinds() {
  StreamBuilder s;
  s.begin(code("ADCL"));
  psfaBlock(s, {.version = kVersion1});
  psfmBlock(s, {.version = kVersion1});
  for (std::uint16_t duration : {10, 20})
    for (std::uint8_t variant : {0, 1}) blspBlock(s, {.duration = duration, .variant = variant});
  for (std::uint16_t temperature : {250, 400})
    pdcV3Block(s, {.thresholds = {10, 20, 30, 40, 50, 60}, .temperature = temperature});
  blahBlock(s, {.dataVersion = 2});
  return s.end().data();
}

core::Data bareBcal() {
  StreamBuilder s;
  bcalBlock(s, {});
  return s.data();
}

}  // namespace

std::vector<std::pair<std::string, core::Data>> fuzzSeeds() {
  StreamBuilder sub;
  sub.begin(code("ADCL")).begin(code("  CA")).block(code("IREX"), kVersion1, {1, 2, 3});
  sub.block(code("RLUT"), kVersion1, {4, 5}).end().begin(code("CDFD"));
  sub.block(code("CDCF"), kVersion1, {6}).end().end();
  StreamBuilder bare;
  bare.block(code("XXXX"), 0, {1}).block(code("BLAH"), kVersion1, {2, 3});
  StreamBuilder swappedName;
  swappedName.begin(0x4C434441).block(code("CUPS"), 0x200, {7}).end();
  return {
      {"sample", withOptions(0x00, sampleCalibration())},
      {"sample-boot-force", withOptions(0x0C, sampleCalibration())},
      {"sample-stdin", withOptions(0x20, sampleCalibration())},
      {"every-kind", withOptions(0x02, everyKind())},
      {"every-kind-boot", withOptions(0x04, everyKind())},
      {"sub-blocks", withOptions(0x00, sub.data())},
      {"bare-blah", withOptions(0x00, bare.data())},
      {"other-order", withOptions(0x11, swappedName.data())},
      {"cut", withOptions(0x08, sub.cut(6))},
      {"driver-ic", withOptions(0x44, sampleCalibration())},
      {"sample-cdfd", withOptions(0x02, sampleCalibration())},
      {"more-tables", withOptions(0x00, moreTables())},
      {"parser-kinds", withOptions(0x00, parserKinds())},
      {"parser-kinds-boot", withOptions(0x04, parserKinds())},
      {"bare-bcal", withOptions(0x00, bareBcal())},
  };
}

}  // namespace calstream
