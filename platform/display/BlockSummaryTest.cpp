/*
 * Checks crc32() against known values and summarizeSetBlock() on hand-built records whose fields
 * are set byte by byte, low byte first. The expected checksums of the records are computed with
 * crc32() itself, so only the first test pins the algorithm.
 */
#include "platform/display/BlockSummary.h"

#include <gtest/gtest.h>

#include "platform/core/Format.h"
#include "platform/display/UploadLog.h"

namespace display {
namespace {

TEST(BlockSummaryTest, Crc32OfKnownText) {
  core::Data text = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(crc32(text), 0xCBF43926u);
  EXPECT_EQ(crc32({}), 0u);
}

TEST(BlockSummaryTest, RecordsOfTheLoaderAtTheirSizes) {
  // Four 32-bit words 1, 4, 5 and 6; the summary prints the last three.
  SetBlockCall hgod{37, {1, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0}, {}, {}, 0};
  std::string crc = core::format("crc32 %08x", crc32(hgod.data));
  EXPECT_EQ(summarizeSetBlock(hgod), "HGOD record: 4, 5, 6, " + crc);
  EXPECT_EQ(formatSetBlockCall(hgod),
            "SetBlock selector 37: 16 bytes, scalars {}, result 0x0\n"
            "  HGOD record: 4, 5, 6, " +
                crc + "\n  0000  01 00 00 00 04 00 00 00 05 00 00 00 06 00 00 00\n");

  SetBlockCall pdc{26, core::Data(312, 0), {}, {}, 0};
  pdc.data[0] = 2;
  pdc.data[302] = 3;
  pdc.data[304] = 4;
  EXPECT_EQ(summarizeSetBlock(pdc),
            "PDC configuration: version 2, 3 temperatures, 4 brightness values, " +
                core::format("crc32 %08x", crc32(pdc.data)));

  SetBlockCall latleak{35, core::Data(360, 0), {}, core::Data{1, 2}, 0};
  latleak.data[352] = 2;
  // Copied before the address byte is set: the summary's checksum must equal that of the record
  // with bytes 344 to 351 zero.
  core::Data withoutAddress = latleak.data;
  latleak.data[344] = 0x78;  // the stream's address
  EXPECT_EQ(summarizeSetBlock(latleak),
            core::format("LatLeak configuration: 0 temperatures, 0 brightness values, stream of "
                         "2 bytes, crc32 %08x, pointed crc32 %08x",
                         crc32(withoutAddress), crc32(core::Data{1, 2})));

  // Another size or selector: no reading.
  EXPECT_FALSE(summarizeSetBlock({37, core::Data(15, 0), {}, {}, 0}));
  // Here the selector is unknown, while the 15 bytes above fall one short of the 16 that selector
  // 37 needs.
  EXPECT_FALSE(summarizeSetBlock({99, core::Data(16, 0), {}, {}, 0}));
}

}  // namespace
}  // namespace display
