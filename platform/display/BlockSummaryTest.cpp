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

  // Version 3 keeps its counts elsewhere.
  SetBlockCall pdc3{26, core::Data(312, 0), {}, {}, 0};
  pdc3.data[0] = 3;
  pdc3.data[214] = 2;
  pdc3.data[216] = 3;
  pdc3.data[222] = 4;
  pdc3.data[224] = 5;
  pdc3.data[302] = 9;
  EXPECT_EQ(summarizeSetBlock(pdc3),
            "PDC configuration: version 3, 2 temperatures, 3 brightness values, 4 sf values, "
            "5 freq values, " +
                core::format("crc32 %08x", crc32(pdc3.data)));

  SetBlockCall latleak{35, core::Data(360, 0), {}, core::Data{1, 2}, 0};
  latleak.data[352] = 2;
  core::Data withoutAddress = latleak.data;
  latleak.data[344] = 0x78;  // the stream's address
  EXPECT_EQ(summarizeSetBlock(latleak),
            core::format("LatLeak configuration: 0 temperatures, 0 brightness values, stream of "
                         "2 bytes, crc32 %08x, pointed crc32 %08x",
                         crc32(withoutAddress), crc32(core::Data{1, 2})));

  // Another size or selector: no reading.
  EXPECT_FALSE(summarizeSetBlock({37, core::Data(15, 0), {}, {}, 0}));
  EXPECT_FALSE(summarizeSetBlock({99, core::Data(16, 0), {}, {}, 0}));
}

TEST(UploadLogTest, TheAddressARequestCarriesIsWrittenAsAPlaceholder) {
  SetBlockCall first{51, core::Data(56, 0), {}, core::Data{1, 2}, 0};
  SetBlockCall second = first;
  for (std::size_t i = 40; i < 48; ++i) {
    first.data[i] = static_cast<std::uint8_t>(i);
    second.data[i] = static_cast<std::uint8_t>(0xF0 | i);
  }
  std::string text = formatSetBlockCall(first);
  EXPECT_EQ(text, formatSetBlockCall(second));
  EXPECT_NE(text.find("\n  0020  00 00 00 00 00 00 00 00 xx xx xx xx xx xx xx xx\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("pointed data: 2 bytes\n  0000  01 02\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace display
