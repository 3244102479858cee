#include "tools/calibration_loader/stream/SampleCalibration.h"

#include "tools/calibration_loader/stream/StreamBuilder.h"

namespace calstream {

core::Data sampleCalibration() {
  StreamBuilder s;
  // A block before the container, which the loader passes over.
  s.block(code("VERS"), kVersion1, {1, 0});
  s.begin(code("ADCL"));
  s.begin(code("  CA"));
  s.block(code("IREX"), kVersion1, {0x1000, 0x1010, 0x0FF0});
  s.block(code("CRXP"), kVersion1, {7});
  s.end();
  s.block(code("HGOD"), kVersion1, {1, 2, 3});
  s.block(code("NOTE"), kVersion1, {0x706D6173, 0x0000656C});  // "sample"
  s.end();
  return s.data();
}

}  // namespace calstream
