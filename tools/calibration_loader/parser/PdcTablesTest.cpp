/*
 * Builds version 3 'LCOD' blocks byte by byte, feeds them through the parser and checks the text
 * it prints and the data that reaches a fake host. Lcod3 holds a valid block by default, so each
 * test changes just the fields it is about. The tests follow the parser's own order: blocks are
 * added, then parser_validate places and checks the tables, then parser_commit sends the
 * configuration (selector 26) followed by the tables (selector 25). Tests that need another bin
 * set the host's property or the override before the first block, because that block fixes the
 * bin.
 */
#include <array>
#include <cmath>
#include <limits>

#include <gmock/gmock.h>

#include "tools/calibration_loader/parser/ParserTestSupport.h"

namespace calibration_parser_test {
namespace {

// The parser reads the code from the low byte up, so this is red, green, blue and gives mask 7.
constexpr std::uint32_t kRGB = 'R' | ('G' << 8) | ('B' << 16);

// One 'LCOD' version 3 block; the tables' values derive from dc and pm.
struct Lcod3 {
  // With these thresholds and no property from the host, the value is 0.5, which chooses bin 1
  // with weight 0. The default bin of 1 therefore lands in the primary list and nothing is
  // interpolated.
  std::uint16_t first = 7;
  std::array<float, 6> thresholds{1, 2, 3, 4, 5, 6};
  std::uint16_t bin = 1;
  // Unsigned as in the block; a negative temperature is given as a cast, -15 for -1.5 degrees.
  std::uint16_t tenths = 250;
  std::uint16_t sf = 60;
  std::uint16_t brightness = 100;
  std::uint32_t code = kRGB;
  std::uint16_t dcIndexBase = 1000;
  std::uint16_t pmIndexBase = 2000;
  std::uint16_t dc = 100;
  std::uint16_t pm = 300;
  std::uint16_t frames = 1;
  std::uint32_t freq = 120;

  // The order must mirror readBlock field by field. The result is 1332 bytes, or 333 words.
  Bytes bytes() const {
    Payload p;
    p.u16(first);
    for (float t : thresholds) p.f32(t);
    p.u16(bin).u16(tenths).u16(sf).u16(brightness).u32(code);
    // One run of 15 words covers three fields of the configuration: 10 block_words, block_word and
    // 4 in block_quad.
    for (std::uint32_t i = 0; i < 15; ++i) p.u32(0xA0 + i);
    for (std::uint32_t i = 0; i < 17; ++i) p.u16(dcIndexBase + i);
    // A base of 0 makes the whole run zero, which the parser refuses; any other base repeats in
    // threes, as 100, 101, 102.
    for (std::uint32_t i = 0; i < 289; ++i) p.u16(dc ? dc + i % 3 : 0);
    for (std::uint32_t i = 0; i < 17; ++i) p.u16(pmIndexBase + i);
    for (std::uint32_t i = 0; i < 289; ++i) p.u16(pm ? pm + i % 5 : 0);
    p.u16(frames).u32(freq).u16(0x5151).u16(0x6262);
    return p.bytes;
  }
};

// The helpers are public because the case tables further down call them from plain lambdas that
// are handed the fixture.
class PdcTablesTest : public ParserFixture {
 public:
  bool add(const Lcod3& block, std::uint32_t version = 0x30000) {
    return process(kNameLCOD, version, block.bytes());
  }
  // The 2 × 1 × 1 × 2 grid of one bin.
  void addGrid(std::uint16_t bin, std::uint16_t dc) {
    // Frequency is the inner loop, so the last block added, and the first one sent, is 40 degrees
    // at 120. A failed ASSERT leaves only this helper, not the test that called it.
    for (std::uint16_t tenths : {250, 400})
      for (std::uint32_t freq : {60u, 120u}) {
        Lcod3 b;
        b.bin = bin;
        b.tenths = tenths;
        b.freq = freq;
        b.dc = dc;
        ASSERT_TRUE(add(b)) << output();
      }
  }
};

// Pins the byte layout of both payloads, since the driver gets them as raw bytes. One block with
// all three channels is a complete 1 × 1 × 1 × 1 grid.
TEST_F(PdcTablesTest, BlockDecodesIntoOneTableWithConfigurationAndSends) {
  ASSERT_TRUE(add(Lcod3{}));
  EXPECT_TRUE(parser_validate(context));
  EXPECT_TRUE(parser_commit(context));
  EXPECT_EQ(output(), "parser_info: PDC bin interpolation, bin = 1\n");
  ASSERT_EQ(host.sent.size(), 2u);

  const Sent& config = host.sent[0];
  EXPECT_EQ(config.selector, 26u);
  EXPECT_TRUE(config.scalars.empty());
  const Bytes& c = config.data;
  ASSERT_EQ(c.size(), 312u);
  EXPECT_EQ(le(c, 0, 4), 3u);
  // 250 tenths are 25 degrees, so 1638400 in 16.16.
  EXPECT_EQ(le(c, 4, 4), 250u * 65536 / 10);  // temperature 16.16
  // The lists have room for ten values each, so brightness starts at 4 + 10 × 4 = 44, sf at 84,
  // frequency at 104 and the DC index at 144.
  EXPECT_EQ(le(c, 44, 4), 100u << 16);        // brightness 16.16
  EXPECT_EQ(le(c, 84, 2), 60u);
  EXPECT_EQ(le(c, 104, 4), 120u);
  EXPECT_EQ(le(c, 144, 2), 1000u);
  EXPECT_EQ(le(c, 144 + 32, 2), 1016u);
  EXPECT_EQ(le(c, 178, 2), 2000u);
  EXPECT_EQ(le(c, 178 + 32, 2), 2016u);
  EXPECT_EQ(le(c, 212, 2), 7u);
  // The value counts start here: temperature at 214 and frequency at 224, as the grid of four
  // confirms with 2 in each.
  EXPECT_EQ(le(c, 214, 2), 1u);
  EXPECT_EQ(le(c, 216, 2), 1u);
  EXPECT_EQ(le(c, 218, 2), 17u);
  EXPECT_EQ(le(c, 220, 2), 17u);
  EXPECT_EQ(le(c, 222, 2), 1u);
  EXPECT_EQ(le(c, 224, 2), 1u);
  EXPECT_EQ(le(c, 226, 2), 0u);
  for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(le(c, 228 + 4 * i, 4), 0xA0 + i);
  EXPECT_EQ(le(c, 288, 2), 0x5151u);
  EXPECT_EQ(le(c, 290, 2), 0x6262u);
  EXPECT_TRUE(allZero(c, 292, 312));

  const Sent& table = host.sent[1];
  EXPECT_EQ(table.selector, 25u);
  EXPECT_EQ(table.scalars, (std::vector<std::uint32_t>{0, 0, 0, 0}));
  const Bytes& t = table.data;
  ASSERT_EQ(t.size(), 3476u);
  EXPECT_EQ(le(t, 0, 4), 3u);
  // A channel's run takes 289 × 2 = 578 bytes, so the PMLUTs start at 4 + 3 × 578 = 1738 and the
  // frame count lies at 3472.
  for (std::size_t ch = 0; ch < 3; ++ch) {
    EXPECT_EQ(le(t, 4 + ch * 578, 2), 100u);
    EXPECT_EQ(le(t, 4 + ch * 578 + 2 * 288, 2), 100u + 288 % 3);
    EXPECT_EQ(le(t, 1738 + ch * 578, 2), 300u);
    EXPECT_EQ(le(t, 1738 + ch * 578 + 2 * 288, 2), 300u + 288 % 5);
  }
  EXPECT_EQ(le(t, 3472, 2), 1u);
  EXPECT_EQ(le(t, 3474, 2), 0u);
}

TEST_F(PdcTablesTest, VersionAndSizeRefusals) {
  Bytes shortBlock = Lcod3{}.bytes();
  // Leaves 1328 bytes, or 332 words; the reported 335 shows that the header's size counts three
  // words more than the payload. The refused block still sets the version, on which the two checks
  // below depend.
  shortBlock.resize(shortBlock.size() - 4);
  EXPECT_FALSE(process(kNameLCOD, 0x30000, shortBlock));
  EXPECT_EQ(output(), "parser_error: unexpected block size 335\n");
  clearOutput();
  // Once the version is set, only 3.0 is read.
  EXPECT_FALSE(add(Lcod3{}, 0x30001));
  EXPECT_EQ(output(), "parser_error: unexpected block version 3\n");
  clearOutput();
  EXPECT_FALSE(add(Lcod3{}, 0x40000));
  EXPECT_EQ(output(), "parser_error: unexpected block version 4\n");
}

struct BlockFault {
  const char* what;
  Lcod3 block;
  std::string line;
};

class PdcBlockFaultTest : public PdcTablesTest, public ::testing::WithParamInterface<BlockFault> {};

// The whole output is compared, so an extra line fails too. Messages that end without a newline in
// the parser are expected here with one.
TEST_P(PdcBlockFaultTest, RefusedWithItsLine) {
  EXPECT_FALSE(add(GetParam().block));
  EXPECT_EQ(output(), GetParam().line);
}

// Takes a plain function pointer, so the lambdas passed to it cannot capture anything.
Lcod3 with(void (*change)(Lcod3&)) {
  Lcod3 b;
  change(b);
  return b;
}

// The numbers in the zero messages are bin, whole degrees, brightness, channel mask, sf and
// frequency. An illegal letter gives two lines: one from channelMask, then one from readBlock,
// which sees the mask of 0.
INSTANTIATE_TEST_SUITE_P(
    Faults, PdcBlockFaultTest,
    ::testing::Values(
        BlockFault{"illegal channel", with([](Lcod3& b) { b.code = 'R' | ('x' << 8); }),
                   "parser_error: Illegal channel code x\nparser_error: useless PDC table\n"},
        BlockFault{"no channel", with([](Lcod3& b) { b.code = 0; }),
                   "parser_error: useless PDC table\n"},
        BlockFault{"blank channel", with([](Lcod3& b) { b.code = 0x20202020; }),
                   "parser_error: useless PDC table\n"},
        BlockFault{"frames", with([](Lcod3& b) { b.frames = 3; }),
                   "parser_error: illegal frame count 3\n"},
        BlockFault{"dclut zero", with([](Lcod3& b) { b.dc = 0; }),
                   "parser_error: DCLUT[1, 25, 100, 7, 60, 120] is all zeros\n"},
        BlockFault{"pmlut zero", with([](Lcod3& b) { b.pm = 0; }),
                   "parser_error: PMLUT[1, 25, 100, 7, 60, 120] is all zeros\n"}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so the blanks in the
      // descriptions are replaced.
      std::string name = info.param.what;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

// The zero DCLUT is there only to make the parser print the temperature. -1.5 degrees rounds down
// to -2 in the message.
TEST_F(PdcTablesTest, NegativeTemperaturesKeepTheirSign) {
  Lcod3 b;
  b.tenths = static_cast<std::uint16_t>(-15);  // -1.5 degrees
  b.code = 'R';
  b.dc = 0;
  EXPECT_FALSE(add(b));
  EXPECT_EQ(output(), "parser_error: DCLUT[1, -2, 100, 1, 60, 120] is all zeros\n");
}

// The first block brings mask 3 and the second mask 4 under the same key, so one table ends up
// with mask 7 and each channel keeps the curve of its own block. The repeated blue then overlaps.
TEST_F(PdcTablesTest, ChannelsOfOneKeyJoinAndRepeatsAreRefused) {
  Lcod3 red;
  red.code = 'R' | ('G' << 8);
  Lcod3 blue;
  blue.code = 'B';
  blue.dc = 500;
  ASSERT_TRUE(add(red));
  ASSERT_TRUE(add(blue));
  ASSERT_EQ(context.tables.pdc_primary.size(), 1u);
  const auto& table = *context.tables.pdc_primary.front();
  EXPECT_EQ(table.channels, 7u);
  EXPECT_EQ(table.dclut[0][0], 100u);
  EXPECT_EQ(table.dclut[2][0], 500u);

  EXPECT_FALSE(add(blue));
  EXPECT_EQ(output(),
            "parser_error: Duplicate PDC table (bin=1 temp=25 bright=100 sf=60 freq=120 chan=4) "
            "found in input.\n");
}

// Green has the same key as the red block, so it would join that table if nothing else differed.
// The index runs are compared in readBlock, the frame count only in fillTable, once the table has
// been found.
TEST_F(PdcTablesTest, LaterBlocksMustAgreeWithTheFirst) {
  Lcod3 red;
  red.code = 'R';
  ASSERT_TRUE(add(red));
  struct Case {
    void (*change)(Lcod3&);
    const char* line;
  } cases[] = {
      {[](Lcod3& b) { b.dcIndexBase = 1001; }, "parser_error: inconsistent DC index\n"},
      {[](Lcod3& b) { b.pmIndexBase = 2001; }, "parser_error: inconsistent PM index\n"},
      {[](Lcod3& b) { b.frames = 2; }, "parser_error: inconsistent nframes value\n"},
  };
  for (const auto& c : cases) {
    Lcod3 green;
    green.code = 'G';
    c.change(green);
    clearOutput();
    EXPECT_FALSE(add(green));
    EXPECT_EQ(output(), c.line);
  }
}

// The loop fills the list with 0 to 90 degrees in steps of ten.
TEST_F(PdcTablesTest, AnEleventhTemperatureIsTooMany) {
  for (std::uint16_t i = 0; i < 10; ++i) {
    Lcod3 b;
    b.tenths = static_cast<std::uint16_t>(100 * i);
    ASSERT_TRUE(add(b)) << output();
  }
  Lcod3 again;  // a held value is accepted
  again.tenths = 0;
  // A new sf makes this a different key, so the block is not refused as a duplicate of the one at
  // 0 degrees.
  again.sf = 61;
  EXPECT_TRUE(add(again));
  Lcod3 eleventh;
  eleventh.tenths = 5000;
  EXPECT_FALSE(add(eleventh));
  EXPECT_EQ(output(), "parser_error: Too many index values for LUT tables\n");
}

struct BinCase {
  const char* name;
  std::optional<std::uint32_t> ffr;
  std::uint16_t bin;
  float weight;
};

class PdcBinTest : public PdcTablesTest, public ::testing::WithParamInterface<BinCase> {};

// Two blocks are read but the property is asked for once, because the first block fixes the bin.
// The second has another temperature so that it is no duplicate where bin 1 is chosen.
TEST_P(PdcBinTest, ChosenOnceFromTheProperty) {
  host.ffrRawIndex = GetParam().ffr;
  reset();
  ASSERT_TRUE(add(Lcod3{}));
  Lcod3 other;
  other.tenths = 300;
  ASSERT_TRUE(add(other));
  EXPECT_EQ(context.tables.bin, GetParam().bin);
  EXPECT_FLOAT_EQ(context.tables.weight, GetParam().weight);
  EXPECT_EQ(host.keysAsked, std::vector<std::string>{"FFR_raw_index"});
}

// The numerators are 16.16 values set against thresholds 1 to 6: 2.25 lies a quarter of the way
// from 2 to 3, so bin 2 with weight 0.25. Above 5 nothing is blended, so 5.5 gives bin 5 with
// weight 0.
INSTANTIATE_TEST_SUITE_P(Bins, PdcBinTest,
                         ::testing::Values(BinCase{"absent", std::nullopt, 1, 0},  // absent: 0.5
                                           BinCase{"index_0_5", 65536 / 2, 1, 0},
                                           BinCase{"index_1_5", 65536 * 3 / 2, 1, 0.5f},
                                           BinCase{"index_2_25", 65536 * 9 / 4, 2, 0.25f},
                                           BinCase{"index_5_5", 65536 * 11 / 2, 5, 0},
                                           BinCase{"index_7", 65536 * 7, 6, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// 2.5 lies between thresholds 2 and 3, hence bin 2 and weight 0.5.
TEST_F(PdcTablesTest, ABinOverrideTakesThePlaceOfTheProperty) {
  context.tables.bin_override = 2.5f;
  ASSERT_TRUE(add(Lcod3{}));
  EXPECT_EQ(context.tables.bin, 2u);
  EXPECT_FLOAT_EQ(context.tables.weight, 0.5f);
  EXPECT_TRUE(host.keysAsked.empty());
}

TEST_F(PdcTablesTest, GridOfFourValidatesAndSendsEveryTable) {
  addGrid(1, 100);
  EXPECT_TRUE(parser_validate(context)) << output();
  EXPECT_TRUE(parser_commit(context));
  auto tables = host.withSelector(25);
  ASSERT_EQ(tables.size(), 4u);
  // The most recently read table goes first: 40 degrees, freq 120.
  EXPECT_EQ(tables[0].scalars, (std::vector<std::uint32_t>{1, 0, 0, 1}));
  EXPECT_EQ(tables[3].scalars, (std::vector<std::uint32_t>{0, 0, 0, 0}));
  const Bytes c = host.withSelector(26).at(0).data;
  EXPECT_EQ(le(c, 214, 2), 2u);
  EXPECT_EQ(le(c, 224, 2), 2u);
  // The frequencies come out in ascending order, and the positions in the scalars above refer to
  // that order.
  EXPECT_EQ(le(c, 104, 4), 60u);
  EXPECT_EQ(le(c, 108, 4), 120u);
}

// A failed validation leaves the validated flag clear; parser_commit then returns true but sends
// nothing, not even the configuration.
TEST_F(PdcTablesTest, IncompleteTablesFailValidationAndAreNotCommitted) {
  struct Case {
    void (*fill)(PdcTablesTest&);
    const char* line;
  } cases[] = {
      {[](PdcTablesTest& t) {
         Lcod3 b;
         b.code = 'R' | ('G' << 8);
         ASSERT_TRUE(t.add(b));
       },
       "parser_error: PDC missing at least 1 channel\n"},
      {[](PdcTablesTest& t) {
         t.addGrid(1, 100);
         Lcod3 b;
         // A third temperature makes the grid 3 × 2 = 6 points, while only 5 tables are there.
         b.tenths = 900;
         ASSERT_TRUE(t.add(b));
       },
       "parser_error: missing PDC LUTs\n"},
      {[](PdcTablesTest& t) {
         // The property gives 1.5, so bin 2 is needed as well, but only bin 1 is added.
         t.host.ffrRawIndex = 65536 * 3 / 2;
         t.reset();
         t.addGrid(1, 100);
       },
       "parser_error: PDC missing bin\n"},
  };
  for (const auto& c : cases) {
    host.sent.clear();
    // The last case sets the property, so it is cleared ahead of the reset to start each case
    // alike.
    host.ffrRawIndex.reset();
    reset();
    c.fill(*this);
    clearOutput();
    EXPECT_FALSE(parser_validate(context));
    EXPECT_EQ(output(), c.line);
    EXPECT_TRUE(parser_commit(context));
    EXPECT_TRUE(host.sent.empty());
  }
}

// Both bins hold the same four keys, so every primary table finds its partner by position.
TEST_F(PdcTablesTest, TablesOfTwoBinsAreInterpolated) {
  host.ffrRawIndex = 65536 * 3 / 2;  // bin 1, weight 0.5
  reset();
  addGrid(1, 100);
  addGrid(2, 201);
  Lcod3 third;  // a bin that is not interpolated is read and dropped
  // Its temperature and frequency are already in the grid; a new key value would have enlarged the
  // grid even though the table is dropped.
  third.bin = 4;
  ASSERT_TRUE(add(third));
  EXPECT_TRUE(parser_validate(context)) << output();
  EXPECT_TRUE(parser_commit(context));
  EXPECT_EQ(output(), "parser_info: PDC bin interpolation, bin = 1.5\n");
  auto tables = host.withSelector(25);
  ASSERT_EQ(tables.size(), 4u);
  for (const auto& t : tables) {
    EXPECT_EQ(le(t.data, 0, 4), 3u);
    EXPECT_EQ(le(t.data, 4, 2), 151u);  // 100 + 0.5 × 101, rounded
    EXPECT_EQ(le(t.data, 1738, 2), 300u);
  }
}

TEST_F(PdcTablesTest, InterpolationFaultsStopTheSending) {
  // Weight 0.9 takes 1 and 0 to 0.
  host.ffrRawIndex = 124518;
  reset();
  addGrid(1, 100);
  // Written straight into the tables, because a block whose curve is all zeros would be refused
  // when read. Green becomes 1 + 0.9 × (0 - 1) = 0.1, which rounds to 0, while red still blends to
  // 100 and passes.
  for (auto& table : context.tables.pdc_primary) table->dclut[1].fill(1);
  addGrid(2, 100);
  for (auto& table : context.tables.pdc_secondary) table->dclut[1].fill(0);
  ASSERT_TRUE(parser_validate(context));
  clearOutput();
  EXPECT_FALSE(parser_commit(context));
  EXPECT_EQ(output(),
            "parser_info: PDC bin interpolation, bin = 1.89999\n"
            "parser_error: lerped DCLUT[1, 0, 0, 1, 1] is all zeros\n");
  EXPECT_TRUE(host.withSelector(25).empty());
}

// The value 1.5 lies between minus infinity and 2, so the weight is infinity divided by infinity.
// Validation lets it through, as a NaN is not above 0, but sending takes it as different from 0
// and looks for a partner that is not there.
TEST_F(PdcTablesTest, AWeightThatIsNoNumberFindsNoPartner) {
  Lcod3 b;
  b.thresholds = {-std::numeric_limits<float>::infinity(), 2, 3, 4, 5, 6};
  host.ffrRawIndex = 65536 * 3 / 2;
  reset();
  ASSERT_TRUE(add(b));
  ASSERT_TRUE(std::isnan(context.tables.weight));
  EXPECT_TRUE(parser_validate(context));
  clearOutput();
  EXPECT_FALSE(parser_commit(context));
  // Only the end is compared, since a NaN may be printed with or without a sign.
  EXPECT_THAT(output(), ::testing::EndsWith("nan\nparser_error: bin tables do not correlate.\n"));
}

TEST_F(PdcTablesTest, DriverRefusalsAreReportedPerTable) {
  addGrid(1, 100);
  ASSERT_TRUE(parser_validate(context));
  // The configuration is send 0 and the first table send 1. Tables go newest first, so send 2 is
  // 40 degrees at frequency 60, positions [1 0 0 0], and the two after it are still sent.
  host.failing = {2};  // the second table
  EXPECT_FALSE(parser_commit(context));
  EXPECT_EQ(host.withSelector(25).size(), 4u);
  EXPECT_EQ(output(),
            "parser_info: PDC bin interpolation, bin = 1\n"
            "parser_error: failed to set PDC LUT [1 0 0 0] \n");

  host.sent.clear();
  // If the configuration is refused, no table follows it.
  host.failing = {0};  // the configuration
  EXPECT_FALSE(parser_commit(context));
  EXPECT_EQ(host.sent.size(), 1u);
}

// Between the passes the tables stay in the context and nothing is reset.
TEST_F(PdcTablesTest, TablesLastAcrossPassesAndValidateAlikeEachTime) {
  // Pass 1: a table that lacks its blue channel.
  Lcod3 rg;
  rg.code = 'R' | ('G' << 8);
  rg.tenths = 400;
  ASSERT_TRUE(add(rg));
  EXPECT_FALSE(parser_validate(context));
  EXPECT_TRUE(parser_commit(context));
  EXPECT_TRUE(host.sent.empty());

  // Pass 2: the blue channel joins the same table, found by its key, and a
  // table at a lower temperature shifts the positions.
  Lcod3 blue;
  blue.code = 'B';
  blue.tenths = 400;
  Lcod3 lower;
  lower.tenths = 100;
  ASSERT_TRUE(add(blue)) << output();
  ASSERT_TRUE(add(lower));
  ASSERT_EQ(context.tables.pdc_primary.size(), 2u);
  // Validating twice shows that a pass changes only the positions and leaves the keys to be looked
  // up again. The table at 10 degrees was read last, so it is sent first.
  for (int again = 0; again < 2; ++again) {
    host.sent.clear();
    EXPECT_TRUE(parser_validate(context)) << output();
    EXPECT_TRUE(parser_commit(context));
    auto tables = host.withSelector(25);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].scalars[0], 0u);  // 10 degrees
    EXPECT_EQ(tables[1].scalars[0], 1u);  // 40 degrees
  }
}

}  // namespace
}  // namespace calibration_parser_test
