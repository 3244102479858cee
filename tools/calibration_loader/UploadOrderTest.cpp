#include <algorithm>

#include <gtest/gtest.h>

#include "tools/calibration_loader/TableTestSupport.h"
#include "tools/calibration_loader/stream/SampleCalibration.h"

namespace loader {
namespace {

using namespace loader::testing;

// The sample calibration holds a block of every table kind.
TEST(UploadOrderTest, EveryKindInItsPlace) {
  TestDevice d;
  d.platform.registry.putProperty(d.service, "FFR_raw_index", core::Number::fromUInt32(98304));
  d.platform.registry.putProperty(d.panel, "llc-red", core::Data{0, 0x80, 0, 0});
  std::vector<bool> modeAtCall;
  d.platform.framebuffer.onSetBlock = [&](const display::SetBlockCall&) {
    modeAtCall.push_back(d.normalMode());
  };
  d.setPanelItem(calstream::sampleCalibration());
  RunResult r = d.run({"-C", "-F"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "upload_stream: Upload of SPUC file successful\n"
            "parser_info: Processing BLAH data version 1\n"
            "LLC Bin = 50, data version = 7\n"
            "parser_info: PDC bin interpolation, bin = 1.5\n"
            "All done\n");
  EXPECT_EQ(r.err,
            "info: fetching signed bundle from KSR\n"
            "info: SetPRCTableConfig succeeded\n"
            "info: SetPRCLUTs succeeded\n"
            "info: SetCDFDTableConfig succeeded\n"
            "info: Set CA Data succeeded\n"
            "info: Set CDFD Theta succeeded\n"
            "info: Set CDFD Thresholds succeeded\n"
            "info: SetPDCTableConfig succeeded\n"
            "info: PDC bin interpolation, bin = 1.5\n"
            "info: SetPDCLUTs succeeded\n");
  // SPUC and the parser's requests while the container is walked (in
  // normal mode still), then the tables in their fixed order, the parser's
  // PDC and LUS tables last.
  EXPECT_EQ(selectors(d.platform.framebuffer),
            (std::vector<std::uint32_t>{34, 45, 46, 51, 51, 4,  2,  2,  8,  7,
                                        10, 9,  26, 25, 35, 37, 26, 25, 53, 52}));
  std::vector<bool> expectedModes(20, false);
  std::fill_n(expectedModes.begin(), 5, true);
  EXPECT_EQ(modeAtCall, expectedModes);
  EXPECT_TRUE(d.normalMode());
  // The PDC tables of bins 1 and 2 meet halfway; the LatLeak stream holds
  // one colour table and one curve for its two entries.
  auto pdc = d.platform.framebuffer.callsWith(25).at(0).data;
  EXPECT_EQ(u16At(pdc, 4), 0x600u);
  auto pdc3 = d.platform.framebuffer.callsWith(25).at(1).data;
  EXPECT_EQ(u32At(pdc3, 0), 3u);
  EXPECT_EQ(u16At(pdc3, 4), 0x180u);
  // The requests' data reached the driver with them.
  EXPECT_EQ(d.platform.framebuffer.callsWith(45).at(0).pointed->size(), 2u * 8 * 2);
  EXPECT_EQ(d.platform.framebuffer.callsWith(51).at(0).pointed->size(), 16384u);
  auto latleak = d.platform.framebuffer.callsWith(35).at(0);
  EXPECT_EQ(latleak.pointed->size(), 8u + 16 + 2 * 12 + 2 + 9826 + 2 + 7);
}

// A failed upload is a warning; the later uploads still run. The parser
// reports its own and goes on with its other tables.
TEST(UploadOrderTest, FailuresAreWarnings) {
  TestDevice d;
  d.platform.registry.putProperty(d.service, "FFR_raw_index", core::Number::fromUInt32(98304));
  for (std::uint32_t selector : {4, 8, 7, 10, 9, 26, 35, 37, 53})
    d.platform.framebuffer.scriptResult(selector, 0xE00002C2);
  d.platform.framebuffer.scriptResult(34, 0xE00002BC);
  d.setPanelItem(calstream::sampleCalibration());
  RunResult r = d.run({"-C", "-F"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "upload_stream: bad return stat E00002BC\n"
            "parser_info: Processing BLAH data version 1\n"
            "LLC Bin = 50, data version = 7\n"
            "parser_info: PDC bin interpolation, bin = 1.5\n"
            "All done\n");
  EXPECT_EQ(r.err,
            "info: fetching signed bundle from KSR\n"
            "warning: SetPRCTableConfig failed: E00002C2\n"
            "warning: SetCDFDTableConfig failed: E00002C2\n"
            "warning: Set CA Data failed: E00002C2\n"
            "warning: Set CDFD Theta failed: E00002C2\n"
            "warning: Set CDFD Thresholds failed: E00002C2\n"
            "warning: SetPDCTableConfig failed: E00002C2\n"
            "warning: SetLatLeakConfig failed: E00002C2\n"
            "warning: SetHGOD failed: E00002C2\n"
            "info: Parser SetBlock failed with 0xe00002c2\n\n");
  EXPECT_EQ(
      selectors(d.platform.framebuffer),
      (std::vector<std::uint32_t>{34, 45, 46, 51, 51, 4, 8, 7, 10, 9, 26, 35, 37, 26, 25, 53}));
}

}  // namespace
}  // namespace loader
