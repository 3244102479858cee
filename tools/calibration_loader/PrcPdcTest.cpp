/*
 * Feeds streams of PRC and PDC blocks through the loader and checks what reaches a test
 * framebuffer. The selectors, scalars and payloads of the recorded calls show upload order, grid
 * positions and record layouts, while the error text shows which check refused bad input. Both
 * kinds of table share one idea: distinct key values form sorted lists, the product of the lists
 * is a grid, and a gap in the grid is an error. PDC version 2 adds bins, of which one is picked
 * and may be blended with the next.
 */
#include <gtest/gtest.h>

#include "tools/calibration_loader/PdcTables.h"
#include "tools/calibration_loader/TableTestSupport.h"

namespace loader {
namespace {

using calstream::PdcV1Block;
using calstream::PdcV2Block;
using calstream::PrcBlock;
using calstream::StreamBuilder;
using namespace loader::testing;

constexpr std::uint32_t kPrcConfig = 4, kPrcTable = 2, kPdcConfig = 26, kPdcTable = 25;

TEST(PrcTablesTest, ConfigurationAndTablesOfAGrid) {
  TestDevice d;
  RunResult r = runBlocks(d, [](StreamBuilder& s) {
    // Both blocks share B = 4 and C = 6, so two tables complete the grid. A arrives as 9, then 3,
    // to show that the list is sorted and not kept in reading order; the second block also uses
    // the major 2 layout.
    prcBlock(s, {.a = 9, .b = 4, .c = 6, .base = 10});
    prcBlock(s, {.major = 2, .a = 3, .b = 4, .c = 6, .base = 20});
  });
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err,
            "info: fetching signed bundle from KSR\n"
            "info: SetPRCTableConfig succeeded\n"
            "info: SetPRCLUTs succeeded\n");
  const auto& f = d.platform.framebuffer;
  // The configuration comes first because it carries the lists that the positions in the table
  // calls refer to.
  ASSERT_EQ(selectors(f), (std::vector<std::uint32_t>{kPrcConfig, kPrcTable, kPrcTable}));
  const core::Data& config = f.calls()[0].data;
  // One word, three lists of 16 slots with a count behind them, and the polarity count: 4 + 3 x 68
  // + 4 = 212 bytes. The count of list A is thus at 4 + 4 x 16 = 68.
  ASSERT_EQ(config.size(), 212u);
  EXPECT_EQ(u32At(config, 0), 1u);
  EXPECT_EQ(u32At(config, 4), 3u);  // list A, sorted
  EXPECT_EQ(u32At(config, 8), 9u);
  EXPECT_EQ(u32At(config, 12), 0u);
  EXPECT_EQ(u32At(config, 68), 2u);  // count A
  EXPECT_EQ(u32At(config, 72), 6u);  // list C
  EXPECT_EQ(u32At(config, 136), 1u);
  EXPECT_EQ(u32At(config, 140), 4u);  // list B
  EXPECT_EQ(u32At(config, 204), 1u);
  EXPECT_EQ(u32At(config, 208), 1u);  // one polarity
  EXPECT_TRUE(f.calls()[0].scalars.empty());

  // The most recently read table first, with its grid positions.
  const auto& first = f.calls()[1];
  // The scalars are a zero, the positions in A, B and C, and the polarity. A = 3 was read last and
  // sorts to position 0; A = 9 is sent second with position 1.
  EXPECT_EQ(first.scalars, (std::vector<std::uint32_t>{0, 0, 0, 0, 0}));
  EXPECT_EQ(f.calls()[2].scalars, (std::vector<std::uint32_t>{0, 1, 0, 0, 0}));
  // A leading word, 3 x 257 values of 2 bytes and 2 bytes of padding: 4 + 1542 + 2 = 1548.
  ASSERT_EQ(first.data.size(), 1548u);
  EXPECT_EQ(u32At(first.data, 0), 2u);
  EXPECT_EQ(u16At(first.data, 4), 20u);                     // red 0
  EXPECT_EQ(u16At(first.data, 4 + 2 * 256), 276u);          // red 256
  EXPECT_EQ(u16At(first.data, 4 + 2 * 257), 1020u);         // green 0: value 257 was dropped
  EXPECT_EQ(u16At(first.data, 4 + 2 * 770), 2000u + 276u);  // blue 256
  EXPECT_EQ(u16At(first.data, 1546), 0u);
}

TEST(PrcTablesTest, PolaritiesCountInTheGrid) {
  TestDevice d;
  RunResult r = runBlocks(d, [](StreamBuilder& s) {
    // Two A values and two polarities ask for 2 x 2 = 4 tables. A = 2 with polarity 1 is absent,
    // so the three tables are refused.
    prcBlock(s, {.a = 1});
    prcBlock(s, {.a = 2});
    prcBlock(s, {.a = 1, .polarity = 1});
  });
  EXPECT_EQ(errorLine(r), "error: Missing PRC LUTs\n");
  TestDevice full;
  r = runBlocks(full, [](StreamBuilder& s) {
    for (std::uint16_t a : {1, 2})
      for (std::uint16_t polarity : {0, 1}) prcBlock(s, {.a = a, .polarity = polarity});
  });
  ASSERT_EQ(r.code, 0) << r.err;
  auto config = full.platform.framebuffer.callsWith(kPrcConfig).at(0).data;
  EXPECT_EQ(u32At(config, 208), 2u);
  EXPECT_EQ(full.platform.framebuffer.callsWith(kPrcTable).size(), 4u);
}

TEST(PrcTablesTest, Refusals) {
  // In the first two cases the declared size agrees with the data, three header words plus 390, so
  // the refusal comes from the pairing of major and size alone.
  const Refusal cases[] = {
      {"major 1 of major 2's size",
       [](StreamBuilder& s) { s.header(calstream::code(" PRC"), 0x10000, 393).zeros(390 * 4); },
       "error: PRC table not well formed.\n"},
      {"major 3",
       [](StreamBuilder& s) { s.header(calstream::code(" PRC"), 0x30000, 393).zeros(390 * 4); },
       "error: PRC table not well formed.\n"},
      {"polarity 2", [](StreamBuilder& s) { prcBlock(s, {.polarity = 2}); },
       "error: Unexpected value for polarity\n"},
      {"duplicate",
       [](StreamBuilder& s) {
         // The curves differ but the key is the same, and the key alone decides what is a
         // duplicate.
         prcBlock(s, {.a = 1});
         prcBlock(s, {.a = 1, .base = 5});
       },
       "error: Duplicate PRC table found in input.\n"},
      {"17 A values",
       [](StreamBuilder& s) {
         for (std::uint16_t a = 0; a < 17; ++a) prcBlock(s, {.a = a});
       },
       "error: Too many index values for CLUT tables\n"},
  };
  expectRefusals(cases);
}

TEST(PrcTablesTest, FlaggedTableIsConsumedAndSixteenValuesFit) {
  TestDevice d;
  RunResult r = runBlocks(d, [](StreamBuilder& s) {
    // The loop below uses A = 7 again. Had the flagged table been stored, that later block would
    // be a duplicate; had its curves not been skipped, the next header would be read from the
    // wrong place.
    prcBlock(s, {.major = 2, .a = 7, .flag = 1});
    for (std::uint16_t a = 0; a < 16; ++a) prcBlock(s, {.a = a});
  });
  ASSERT_EQ(r.code, 0) << r.err;
  auto config = d.platform.framebuffer.callsWith(kPrcConfig).at(0).data;
  EXPECT_EQ(u32At(config, 68), 16u);
  EXPECT_EQ(d.platform.framebuffer.callsWith(kPrcTable).size(), 16u);
}

TEST(PrcTablesTest, UploadFailuresAreWarnings) {
  TestDevice d;
  // Tables would have no lists to refer to without a configuration, so the upload stops here; the
  // run itself still ends with code 0.
  d.platform.framebuffer.scriptResult(kPrcConfig, 0xE00002BC);
  auto blocks = [](StreamBuilder& s) { prcBlock(s, {}); };
  RunResult r = runBlocks(d, blocks);
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.err.find("warning: SetPRCTableConfig failed: E00002BC\n"), std::string::npos);
  EXPECT_TRUE(d.platform.framebuffer.callsWith(kPrcTable).empty());

  TestDevice table;
  table.platform.framebuffer.scriptResult(kPrcTable, 5);
  r = runBlocks(table, blocks);
  EXPECT_NE(r.err.find("warning: SetPRCLUTs failed: 5\n"), std::string::npos);
  EXPECT_EQ(r.err.find("SetPRCLUTs succeeded"), std::string::npos);
}

TEST(PdcVersion1Test, ConfigurationAndTables) {
  TestDevice d;
  RunResult r = runBlocks(d, [](StreamBuilder& s) {
    pdcV1Block(s, {.a = 5, .b = 2, .first = 11, .base = 1000});
    pdcV1Block(s, {.a = 5, .b = 1, .channels = calstream::code("  R "), .base = 2000});
  });
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err,
            "info: fetching signed bundle from KSR\n"
            "info: SetPDCTableConfig succeeded\n"
            "info: SetPDCLUTs succeeded\n");
  const auto& f = d.platform.framebuffer;
  ASSERT_EQ(selectors(f), (std::vector<std::uint32_t>{kPdcConfig, kPdcTable, kPdcTable}));
  const core::Data& config = f.calls()[0].data;
  ASSERT_EQ(config.size(), 312u);
  EXPECT_EQ(u32At(config, 0), 1u);
  EXPECT_EQ(u32At(config, 4), 5u);
  // Lists here have 12 slots: A starts at 4 with its count at 4 + 4 x 12 = 52, and B starts at 56
  // with its count at 104.
  EXPECT_EQ(u32At(config, 52), 1u);
  EXPECT_EQ(u32At(config, 56), 1u);
  EXPECT_EQ(u32At(config, 60), 2u);
  EXPECT_EQ(u32At(config, 104), 2u);
  EXPECT_EQ(u32At(config, 108), 0u);

  const auto& last = f.calls()[2];  // the first block read
  // The two scalars are the positions in A and B. B = 2 sorts after B = 1, hence position 1 for
  // the block read first.
  EXPECT_EQ(last.scalars, (std::vector<std::uint32_t>{0, 1}));
  EXPECT_EQ(f.calls()[1].scalars, (std::vector<std::uint32_t>{0, 0}));
  ASSERT_EQ(last.data.size(), 3476u);
  EXPECT_EQ(u32At(last.data, 0), 1u);
  EXPECT_EQ(u32At(last.data, 4), 11u);
  EXPECT_EQ(u32At(last.data, 28), 17u);
  EXPECT_EQ(u32At(last.data, 32), 100u);
  constexpr std::size_t table = 44;
  auto cell = [&](std::size_t row, std::size_t column) {
    return u16At(last.data, table + 2 * (row * 17 + column));
  };
  EXPECT_EQ(cell(0, 0), 0u);  // the band: min(256 x column, 4095)
  EXPECT_EQ(cell(0, 1), 256u);
  EXPECT_EQ(cell(16, 15), 3840u);
  // 16 x 256 = 4096 would pass the upper limit, so the last column is held at 4095.
  EXPECT_EQ(cell(16, 16), 4095u);
  EXPECT_EQ(cell(0, 2), 1002u);  // off the band: the block's values
  EXPECT_EQ(cell(16, 0), 1000u + 272u);
  EXPECT_EQ(u16At(last.data, table + 2 * 289), 0u);  // value 289 was dropped
}

TEST(PdcVersion1Test, Refusals) {
  const Refusal cases[] = {
      {"size",
       [](StreamBuilder& s) { s.header(calstream::code("LCOD"), 0x10000, 161).zeros(158 * 4); },
       "error: PDC table not well formed.\n"},
      {"version 1 after version 2",
       [](StreamBuilder& s) {
         pdcV2Block(s, {});
         pdcV1Block(s, {});
       },
       "error: Inconsistent table versions\n"},
      {"duplicate",
       [](StreamBuilder& s) {
         pdcV1Block(s, {});
         pdcV1Block(s, {});
       },
       "error: Duplicate PDC table found in input.\n"},
      {"channel code",
       [](StreamBuilder& s) { pdcV1Block(s, {.channels = calstream::code(" RGX")}); },
       "error: Illegal channel code\n"},
      {"zero byte in the channel code",
       [](StreamBuilder& s) { pdcV1Block(s, {.channels = 0x52005200}); },
       "error: Illegal channel code\n"},
      {"missing table",
       [](StreamBuilder& s) {
         // Two A values and two B values span four positions, and the pairs (1, 1) and (2, 2) fill
         // two of them.
         pdcV1Block(s, {.a = 1, .b = 1});
         pdcV1Block(s, {.a = 2, .b = 2});
       },
       "error: Missing PDC LUTs\n"},
      {"version 4", [](StreamBuilder& s) { s.block(calstream::code("LCOD"), 0x40000, {}); },
       "error: Unexpected version [4] for LCOD block\n"},
  };
  expectRefusals(cases);
}

TEST(PdcBinTest, ChoiceBetweenTheThresholds) {
  const float thresholds[6] = {1, 2, 3, 4, 5, 6};
  struct Case {
    float value;
    std::uint16_t bin;
    // The share of the next bin: 0 keeps the bin's own values and 1 gives the next bin's, by p + w
    // (s - p).
    float weight;
  } cases[] = {{0.5f, 1, 0},      {1, 1, 0},    {1.5f, 1, 0.5f}, {3, 2, 1},
               {4.25f, 4, 0.25f}, {5.5f, 5, 0}, {65536, 6, 0}};
  // A value at or below the first threshold takes bin 1 unblended, and 65536, beyond the last,
  // takes bin 6. Exactly on threshold 3 the lower bin 2 is chosen with weight 1. Between 5 and 6
  // there is no blend: 5.5 gives bin 5 with weight 0.
  for (const auto& c : cases) {
    pdc_bin chosen = choose_pdc_bin(c.value, thresholds);
    EXPECT_EQ(chosen.bin, c.bin) << c.value;
    EXPECT_FLOAT_EQ(chosen.weight, c.weight) << c.value;
  }
}

// A complete grid of one bin: two temperatures, one brightness.
void grid(StreamBuilder& s, std::uint16_t bin, std::uint16_t dclut) {
  // Odd bins get 2 frames and even bins 1, so neighbouring bins differ and a blend has to settle
  // on one count. Integer division turns a DC value of 201 into a PM value of 100.
  for (std::uint16_t temperature : {250, 400})
    pdcV2Block(s, {.thresholds = {1, 2, 3, 4, 5, 6},
                   .bin = bin,
                   .temperature = temperature,
                   .dclut = dclut,
                   .pmlut = static_cast<std::uint16_t>(dclut / 2),
                   .frames = static_cast<std::uint16_t>(1 + bin % 2)});
}

TEST(PdcVersion2Test, TablesOfTheChosenBinInterpolatedWithTheNext) {
  TestDevice d;
  // 98304 / 65536 = 1.5, halfway between thresholds 1 and 2, so bin 1 is blended with bin 2 at
  // weight 0.5.
  d.platform.registry.putProperty(d.service, "FFR_raw_index", core::Number::fromUInt32(98304));
  RunResult r = runBlocks(d, [](StreamBuilder& s) {
    grid(s, 1, 100);
    grid(s, 2, 201);
  });
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err,
            "info: fetching signed bundle from KSR\n"
            "info: SetPDCTableConfig succeeded\n"
            "info: PDC bin interpolation, bin = 1.5\n"
            "info: SetPDCLUTs succeeded\n");
  const auto& f = d.platform.framebuffer;
  ASSERT_EQ(selectors(f), (std::vector<std::uint32_t>{kPdcConfig, kPdcTable, kPdcTable}));
  const core::Data& config = f.calls()[0].data;
  EXPECT_EQ(u32At(config, 0), 2u);
  EXPECT_EQ(u32At(config, 4), 250u * 65536 / 10);  // temperatures, 16.16
  EXPECT_EQ(u32At(config, 8), 400u * 65536 / 10);
  EXPECT_EQ(u32At(config, 84), 100u << 16);  // brightness
  EXPECT_EQ(u32At(config, 164), 0u);         // DC index: 4000 i scaled onto 0..65536
  EXPECT_EQ(u32At(config, 168), 4000u);
  // 64000 x 65536 / 65535 is about 64000.98 and rounds to 64001, while 4000 becomes 4000.06 and
  // stays 4000.
  EXPECT_EQ(u32At(config, 164 + 4 * 16), 64001u);
  EXPECT_EQ(u32At(config, 232 + 4 * 16), 64001u);  // PM index
  EXPECT_EQ(u16At(config, 300), 0x1234u);
  EXPECT_EQ(u16At(config, 302), 2u);
  EXPECT_EQ(u16At(config, 304), 1u);
  EXPECT_EQ(u16At(config, 306), 17u);
  EXPECT_EQ(u16At(config, 308), 17u);

  // The temperature read last comes first; every value is p + w (s - p).
  const auto& table = f.calls()[1];
  EXPECT_EQ(table.scalars, (std::vector<std::uint32_t>{1, 0}));
  EXPECT_EQ(f.calls()[2].scalars, (std::vector<std::uint32_t>{0, 0}));
  EXPECT_EQ(u32At(table.data, 0), 2u);
  for (std::size_t channel = 0; channel < 3; ++channel) {
    // 100 + 0.5 x (201 - 100) = 150.5, rounded up to 151. A channel takes 2 x 289 = 578 bytes, so
    // the PM curves begin at 4 + 3 x 578 = 1738.
    EXPECT_EQ(u16At(table.data, 4 + 578 * channel), 151u);
    EXPECT_EQ(u16At(table.data, 4 + 578 * channel + 2 * 288), 151u);
    EXPECT_EQ(u16At(table.data, 1738 + 34 * channel + 2 * 16), 75u);  // 50 + 0.5 x (100 - 50)
  }
  EXPECT_EQ(u16At(table.data, 1840), 2u);  // the larger frame count
  EXPECT_EQ(u16At(table.data, 1842), 0u);
}

TEST(PdcVersion2Test, BinOverrideAndTablesOfOtherBins) {
  TestDevice d;
  RunResult r = runBlocks(d,
                          [](StreamBuilder& s) {
                            grid(s, 4, 300);
                            grid(s, 5, 100);
                            grid(s, 6, 400);
                          },
                          {"--pdc_bin", "5.5", "-F"});
  ASSERT_EQ(r.code, 0) << r.err;
  // The option stands in for the property, which is not set here. 5.5 chooses bin 5 without a
  // blend, so the line reports 5 and bins 4 and 6 contribute no values.
  EXPECT_NE(r.err.find("info: PDC bin interpolation, bin = 5\n"), std::string::npos);
  auto tables = d.platform.framebuffer.callsWith(kPdcTable);
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(u16At(tables[0].data, 4), 100u);  // bin 5 as it is
  EXPECT_EQ(u16At(tables[0].data, 1840), 2u);

  // Without the property the value is 65536: bin 6. A table of a third bin
  // still adds its temperature to the grid.
  TestDevice third;
  r = runBlocks(third, [](StreamBuilder& s) {
    grid(s, 6, 100);
    // The grid now has temperatures 100, 250 and 400. Bin 6 has no table at 100, so one position
    // stays empty.
    pdcV2Block(s, {.thresholds = {1, 2, 3, 4, 5, 6}, .bin = 2, .temperature = 100});
  });
  EXPECT_EQ(errorLine(r), "error: Missing PDC LUTs\n");
}

TEST(PdcVersion2Test, ChannelsOfOneTable) {
  TestDevice d;
  RunResult r = runBlocks(d, [](StreamBuilder& s) {
    // Both blocks have the same key and differ in their channels, so they fill parts of one table
    // and a single call results.
    pdcV2Block(s, {.channels = calstream::code("   R"), .dclut = 10});
    pdcV2Block(s, {.channels = calstream::code("  GB"), .dclut = 20});
  });
  ASSERT_EQ(r.code, 0) << r.err;
  auto tables = d.platform.framebuffer.callsWith(kPdcTable);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(u16At(tables[0].data, 4), 10u);
  EXPECT_EQ(u16At(tables[0].data, 4 + 578), 20u);
  EXPECT_EQ(u16At(tables[0].data, 4 + 2 * 578), 20u);
}

TEST(PdcVersion2Test, Refusals) {
  auto one = [](PdcV2Block b) { return [b](StreamBuilder& s) { pdcV2Block(s, b); }; };
  const Refusal cases[] = {
      {"size",
       [](StreamBuilder& s) { s.header(calstream::code("LCOD"), 0x20000, 160).zeros(157 * 4); },
       "error: PDC table not well formed.\n"},
      {"mask 0", one({.channels = 0}), "error: useless PDC table\n"},
      {"same channel twice",
       [](StreamBuilder& s) {
         pdcV2Block(s, {.channels = calstream::code("   R")});
         pdcV2Block(s, {.channels = calstream::code("   R")});
       },
       "error: Duplicate PDC table (bin=1 temp=1638400 bright=6553600 chan=1) found in input.\n"},
      {"overdrive", one({.overdrive = 1}), "error: overdrive entries != 0 not supported\n"},
      {"DCLUT zeros", one({.dclut = 0}), "error: DCLUT[1, 25, 100, 7, 3] is all zeros\n"},
      {"PMLUT zeros", one({.pmlut = 0}), "error: PMLUT[1, 25, 100, 7, 3] is all zeros\n"},
      {"frame count", one({.frames = 3}), "error: illegal frame count\n"},
      {"frame counts differ",
       [](StreamBuilder& s) {
         // Parts of the same table must agree on the frame count, whereas two blended bins may
         // differ and the larger count is taken.
         pdcV2Block(s, {.channels = calstream::code("   R"), .frames = 1});
         pdcV2Block(s, {.channels = calstream::code("   G"), .frames = 2});
       },
       "error: inconsistent PDC data\n"},
      {"index differs",
       [](StreamBuilder& s) {
         // The differing temperatures keep the second block from being a duplicate, so the index
         // comparison is what refuses it.
         pdcV2Block(s, {.temperature = 1});
         pdcV2Block(s, {.temperature = 2, .index = 100});
       },
       "error: inconsistent PDC config\n"},
      {"a channel short", one({.channels = calstream::code("  RG")}),
       "error: PDC table missing at least 1 channel\n"},
      {"no next bin",
       [](StreamBuilder& s) {
         // No property is set, so the value is 65536, between thresholds 4 and 70000. Bin 4 would
         // be blended with bin 5, which has no table.
         pdcV2Block(s, {.thresholds = {1, 2, 3, 4, 7e4f, 8e4f}, .bin = 4});
       },
       "error: Missing bin\n"},
  };
  expectRefusals(cases);
}

TEST(PdcVersion2Test, NegativeTemperaturesKeepTheirValues) {
  TestDevice d;
  RunResult r = runBlocks(d, [](StreamBuilder& s) {
    // Stored in 16 bits, -55 is 65481; read as unsigned it would sort after 30.
    pdcV2Block(s, {.temperature = static_cast<std::uint16_t>(-55), .dclut = 7});
    pdcV2Block(s, {.temperature = 30, .dclut = 7});
  });
  ASSERT_EQ(r.code, 0) << r.err;
  auto config = d.platform.framebuffer.callsWith(kPdcConfig).at(0).data;
  // -5.5 degrees truncated toward zero: -360448; sorted signed, so first.
  EXPECT_EQ(static_cast<std::int32_t>(u32At(config, 4)), -5 * 65536 - 32768);
  EXPECT_EQ(u32At(config, 8), 30u * 65536 / 10);
}

}  // namespace
}  // namespace loader
