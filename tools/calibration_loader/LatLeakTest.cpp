/*
 * Runs the loader on calibration streams built in memory and checks the result from both ends: the
 * configuration and packed stream handed to the framebuffer, or the single error line of a refused
 * input. Most streams start from one complete table space, which a test then alters through hooks
 * or extra blocks, so that one rule at a time is broken. For accepted input, the packed stream is
 * decoded back into its parts and compared with values worked out by hand. The refusal tables are
 * split by stage, with block reading first and the checks across tables second.
 */
#include <gtest/gtest.h>

#include "tools/calibration_loader/LatLeakWriter.h"
#include "tools/calibration_loader/TableTestSupport.h"

namespace loader {
namespace {

using calstream::code;
using calstream::kVersion1;
using calstream::LutBlock;
using calstream::StreamBuilder;
using namespace loader::testing;

constexpr std::uint32_t kLatLeak = 35;
// One packed colour table: 17 * 17 * 17 = 4913 values of two bytes, without an index in front.
constexpr std::size_t kClutBytes = 9826;

// A complete LatLeak table space: bins in whole units, temperatures 25.0
// and 40.0, brightness 50, 100 and 200 with the threshold at 100. Every
// bin's entries name colour table `bin position` and curve 0, except the
// last point, which names colour table 9 and curve 1 in every bin.
struct Space {
  std::vector<std::uint32_t> bins = {40, 60};
  // In whole units like the brightness values, so space() can compare the two directly.
  std::uint16_t threshold = 100;
  bool bint = true;
  bool dnit = true;
  // Called for each 3LUT block before it is written; false leaves it out.
  std::function<void(LutBlock&)> change = [](LutBlock&) {};
  // Runs after change and therefore sees the altered block, not the one space() first made.
  std::function<bool(const LutBlock&)> keep = [](const LutBlock&) { return true; };
};

// Writes the blocks in a fixed order: entries, colour tables, curves, then the optional BINT and
// DNIT. The tests rely on the values used here.
void space(StreamBuilder& s, const Space& sp) {
  const std::uint16_t temperatures[] = {250, 400};
  const std::uint16_t brightness[] = {50, 100, 200};
  for (std::size_t l = 0; l < sp.bins.size(); ++l)
    for (std::uint16_t t : temperatures)
      for (std::uint16_t b : brightness) {
        // Above the threshold just the last temperature has an entry. With the threshold at 100
        // each bin gets five: 50 and 100 at both temperatures, and 200 at 40.0 alone.
        if (b > sp.threshold && t != 400) continue;
        bool last = t == 400 && b == 200;
        LutBlock lut{.bin = sp.bins[l] << 16,
                     .threshold = sp.threshold,
                     .temperature = t,
                     .brightness = b,
                     .curve = static_cast<std::uint16_t>(last ? 1 : 0),
                     .clut = static_cast<std::uint16_t>(last ? 9 : l)};
        sp.change(lut);
        if (sp.keep(lut)) lutBlock(s, lut);
      }
  // Table l starts at 100 * l and its value i is i higher, so a blend of two neighbouring tables
  // can be read off the first value: halfway between tables 0 and 1 it is 50.
  for (std::size_t l = 0; l < sp.bins.size(); ++l)
    clutBlock(s, static_cast<std::uint16_t>(l), static_cast<std::uint16_t>(100 * l));
  clutBlock(s, 9, 7);
  edgeBlock(s, 0, {1, 2, 3});
  edgeBlock(s, 1, {1, 2, 3});  // the same bytes: stored once
  if (sp.bint) bintBlock(s, 50, 100, {60, 80}, {3, 2});
  if (sp.dnit) dnitBlock(s, {50, 100}, {10, 5});
}

// The lambda holds its own copy of the space, so it stays usable after the argument is gone.
Blocks spaceOf(Space sp = {}) {
  return [sp](StreamBuilder& s) { space(s, sp); };
}

// The packed stream, decoded.
struct Packed {
  std::uint32_t tag = 0;
  std::uint16_t version = 0;
  std::vector<std::vector<std::uint32_t>> bints;  // interval, N, brightness..., weights...
  // Three curve positions followed by three colour table positions, one per channel. These are
  // positions in the packed lists, not the indexes used in the input.
  std::vector<std::array<std::uint16_t, 6>> entries;
  std::vector<core::Data> cluts;
  std::vector<core::Data> curves;
  std::size_t size = 0;
};

// Walks the stream once with a single cursor. The number of entries has to be passed in, because
// the stream gives counts for ranges, tables and curves but none for entries.
Packed decode(const core::Data& d, std::size_t entryCount) {
  Packed p;
  std::size_t at = 0;
  auto u16 = [&] {
    std::uint16_t v = u16At(d, at);
    at += 2;
    return v;
  };
  p.tag = u32At(d, 0);
  at = 4;
  p.version = u16();
  for (std::uint16_t n = u16(); n > 0; --n) {
    // Braces guarantee left-to-right evaluation, so the interval is read before the count. A
    // function call taking the two reads as arguments would not promise that order.
    std::vector<std::uint32_t> range = {u16(), u16()};
    // Brightness values are 32 bits wide and weights 16, hence one loop that moves the cursor by 4
    // and one that uses u16().
    for (std::uint32_t i = 0; i < range[1]; ++i, at += 4) range.push_back(u32At(d, at));
    for (std::uint32_t i = 0; i < range[1]; ++i) range.push_back(u16());
    p.bints.push_back(range);
  }
  for (std::size_t e = 0; e < entryCount; ++e) {
    std::array<std::uint16_t, 6> entry;
    for (auto& v : entry) v = u16();
    p.entries.push_back(entry);
  }
  for (std::uint16_t n = u16(); n > 0; --n, at += kClutBytes)
    p.cluts.emplace_back(d.begin() + at, d.begin() + at + kClutBytes);
  for (std::uint16_t n = u16(); n > 0; --n) {
    // The length precedes the bytes and counts just them; the next curve follows without padding.
    std::uint16_t length = u16();
    p.curves.emplace_back(d.begin() + at, d.begin() + at + length);
    at += length;
  }
  // Where the cursor ended. Comparing it with the stream's own size shows that no bytes are left
  // over.
  p.size = at;
  return p;
}

TEST(LatLeakStreamTest, InterpolatedBetweenTwoBins) {
  TestDevice d;
  // Bin 50 lies halfway between the bins 40 and 60, so both carry equal weight in the blend.
  RunResult r = runBlocks(d, spaceOf(), {"--latleak_bin", "50", "-F"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "LLC Bin = 50, data version = 7\nAll done\n");
  EXPECT_EQ(r.err, "info: fetching signed bundle from KSR\n");
  auto calls = d.platform.framebuffer.callsWith(kLatLeak);
  ASSERT_EQ(calls.size(), 1u);
  const core::Data& config = calls[0].data;
  ASSERT_EQ(config.size(), 360u);
  EXPECT_TRUE(calls[0].scalars.empty());
  EXPECT_EQ(u32At(config, 0), 1u);
  // Temperatures start at byte 8 and brightness values at byte 88, each in ascending order with
  // room for 20 values of four bytes. The brightness at byte 96 is therefore the third, 200.
  EXPECT_EQ(u32At(config, 8), 250u * 65536 / 10);
  EXPECT_EQ(u32At(config, 12), 400u * 65536 / 10);
  EXPECT_EQ(u32At(config, 88), 50u << 16);
  EXPECT_EQ(u32At(config, 96), 200u << 16);
  EXPECT_EQ(u32At(config, 168), 100u << 16);
  EXPECT_EQ(u32At(config, 172), 98304u);  // 1.5 in 16.16
  // The DNIT count, then its brightness values from byte 180 and its weights from byte 260. Bytes
  // 184 and 264 hold the second of each, 100 and 5.
  EXPECT_EQ(u16At(config, 176), 2u);
  EXPECT_EQ(u32At(config, 184), 100u << 16);
  EXPECT_EQ(u32At(config, 264), 5u << 16);
  // These agree with the two temperatures and three brightness values of the space.
  EXPECT_EQ(u16At(config, 340), 2u);
  EXPECT_EQ(u16At(config, 342), 3u);
  EXPECT_NE(u64At(config, 344), 0u);

  ASSERT_TRUE(calls[0].pointed);
  const core::Data& stream = *calls[0].pointed;
  EXPECT_EQ(u64At(config, 352), stream.size());
  // Entries: two temperatures below the threshold, three brightness values
  // at the last temperature.
  Packed p = decode(stream, 5);
  EXPECT_EQ(p.size, stream.size());
  EXPECT_EQ(p.tag, 0x434C5554u);
  // The tag is stored low byte first.
  EXPECT_EQ(stream[0], 0x54);
  EXPECT_EQ(p.version, 1u);
  ASSERT_EQ(p.bints.size(), 1u);
  // Interval 0 is the step from the first brightness, 50, to the second, 100. Brightness is packed
  // as 16.16 while weights stay plain numbers.
  EXPECT_EQ(p.bints[0], (std::vector<std::uint32_t>{0, 2, 60u << 16, 80u << 16, 3, 2}));
  // Bin 40 names table 0 and bin 60 table 1: halfway, value i is i + 50;
  // the last point's table 9 is the same in both bins.
  ASSERT_EQ(p.cluts.size(), 2u);
  EXPECT_EQ(u16At(p.cluts[0], 0), 50u);
  EXPECT_EQ(u16At(p.cluts[0], 2 * 4912), 4962u);
  EXPECT_EQ(u16At(p.cluts[1], 2 * 10), 17u);
  // The four points up to the threshold all blend tables 0 and 1 equally, so they share one stored
  // table.
  for (std::size_t e = 0; e < 4; ++e)
    EXPECT_EQ(p.entries[e], (std::array<std::uint16_t, 6>{0, 0, 0, 0, 0, 0})) << e;
  // Curve position 0 appears here although the input names curve 1, since both curves have the
  // same bytes. The colour table is the second one stored.
  EXPECT_EQ(p.entries[4], (std::array<std::uint16_t, 6>{0, 0, 0, 1, 1, 1}));
  ASSERT_EQ(p.curves.size(), 1u);
  EXPECT_EQ(p.curves[0], (core::Data{1, 2, 3}));
}

// Covers where the bin comes from and how it is clamped to the bins present. The printed line
// shows the bin used, and the first colour value confirms the blend: bin 70 lies halfway between
// tables 1 and 2, which start at 100 and 200, giving 150.
TEST(LatLeakStreamTest, BinChoice) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> bins;
    std::vector<std::string> args;
    core::Data llcRed;  // empty: no property
    const char* line;
    std::uint16_t firstValue;  // of the first stored colour table
  } cases[] = {
      {"no override, no property: 80, clamped", {40, 60}, {"-F"}, {}, "LLC Bin = 60", 100},
      {"the panel's llc-red", {40, 60}, {"-F"}, {0, 0x80, 0, 0}, "LLC Bin = 50", 50},
      {"llc-red of another length", {40, 60}, {"-F"}, {0, 0x80, 0}, "LLC Bin = 60", 100},
      {"below the first bin", {40, 60}, {"--latleak_bin", "10", "-F"}, {}, "LLC Bin = 40", 0},
      {"one bin only", {40}, {"--latleak_bin", "50", "-F"}, {}, "LLC Bin = 40", 0},
      {"between the last two of three",
       {40, 60, 80},
       {"--latleak_bin", "70", "-F"},
       {},
       "LLC Bin = 70",
       150},
      {"at a middle bin", {40, 60, 80}, {"--latleak_bin", "60", "-F"}, {}, "LLC Bin = 60", 100},
  };
  for (const auto& c : cases) {
    // A new device for each case keeps an llc-red property from reaching the next one.
    TestDevice d;
    if (!c.llcRed.empty()) d.platform.registry.putProperty(d.panel, "llc-red", c.llcRed);
    RunResult r = runBlocks(d, spaceOf({.bins = c.bins}), c.args);
    ASSERT_EQ(r.code, 0) << c.what << "\n" << r.err;
    EXPECT_EQ(r.out, std::string(c.line) + ", data version = 7\nAll done\n") << c.what;
    auto calls = d.platform.framebuffer.callsWith(kLatLeak);
    ASSERT_EQ(calls.size(), 1u);
    // Five entries whatever the number of bins, because the bins are blended into one before
    // packing.
    Packed p = decode(*calls[0].pointed, 5);
    EXPECT_EQ(u16At(p.cluts.at(0), 0), c.firstValue) << c.what;
  }
}

TEST(LatLeakStreamTest, CurvesMustAgreeBetweenBins) {
  TestDevice d;
  Space sp;
  // Makes one point of bin 60 name curve 1 where bin 40 names curve 0. Both curves hold the same
  // bytes, so the refusal shows that equal contents do not count as agreement.
  sp.change = [](LutBlock& lut) {
    if (lut.bin == 60u << 16 && lut.brightness == 50 && lut.temperature == 250) lut.curve = 1;
  };
  RunResult r = runBlocks(d, spaceOf(sp), {"--latleak_bin", "50", "-F"});
  EXPECT_EQ(errorLine(r), "error: No support curve interpolation\n");
  // With weight 0 the other bin's curve does not matter.
  TestDevice exact;
  r = runBlocks(exact, spaceOf(sp), {"--latleak_bin", "40", "-F"});
  EXPECT_EQ(r.code, 0) << r.err;
}

TEST(LatLeakStreamTest, ThresholdMustBeABrightnessValue) {
  TestDevice d;
  Space sp;
  // The same five points per bin are written, as 200 is still the sole brightness above the
  // threshold. What fails is that 150 is not among 50, 100 and 200.
  sp.threshold = 150;
  RunResult r = runBlocks(d, spaceOf(sp));
  EXPECT_EQ(errorLine(r), "error: interp threshold not in brightness table\n");
}

TEST(LatLeakStreamTest, RollingHash) {
  // Each step rotates the state right by 7 bits and then XORs in the byte; from zero this leaves
  // the byte itself.
  EXPECT_EQ(roll_hash(0, 0xAB), 0xABu);
  EXPECT_EQ(roll_hash(0x80, 3), 2u);                // 0x80 rotated right by 7 is 1
  EXPECT_EQ(roll_hash(1, 0), 0x0200000000000000u);  // the low bit wraps to bit 57
  std::uint64_t h = 0;
  for (std::uint8_t b : {1, 2, 3}) h = roll_hash(h, b);
  // The 2 is bit 1, which one rotation takes to bit 58. The 1 is bit 0, which two rotations take
  // to bit 57 and then to bit 50. The last byte, 3, is not rotated.
  EXPECT_EQ(h, 3u ^ (1ull << 58) ^ (1ull << 50));
}

TEST(LatLeakTablesTest, ReaderRefusals) {
  // Puts the extra blocks after a complete space, for cases that need an earlier block to clash
  // with. The other cases can be fragments, since the reader refuses them before the tables are
  // checked as a whole.
  auto with = [](const Blocks& extra) {
    return [extra](StreamBuilder& s) {
      space(s, {});
      extra(s);
    };
  };
  const Refusal cases[] = {
      {"3LUT of 11 words",
       [](StreamBuilder& s) { s.header(code("3LUT"), kVersion1, 11).zeros(32); },
       "error: Bad size for 3LUT\n"},
      {"3LUT without channels", [](StreamBuilder& s) { lutBlock(s, {.channels = 0}); },
       "error: useless 3LUT table\n"},
      {"3LUT channels twice",
       [](StreamBuilder& s) {
         // Red and green are stored first, then green comes again. The message shows the mask of
         // the second block, 2, and the point in 16.16: 2621440 is bin 40, 1638400 is 25.0 and
         // 6553600 is 100.
         lutBlock(s, {.channels = code("  RG")});
         lutBlock(s, {.channels = code("   G")});
       },
       "error: Duplicate 3LUT table (bin=2621440 temp=1638400 bright=6553600 chan=2) found in "
       "input.\n"},
      {"3LUT data version changes",
       [](StreamBuilder& s) {
         // The channels differ so that the duplicate check cannot be what refuses the second
         // block.
         lutBlock(s, {.channels = code("   R")});
         lutBlock(s, {.dataVersion = 8, .channels = code("   G")});
       },
       "error: 3LUT data version not constant\n"},
      {"3LUT threshold changes",
       [](StreamBuilder& s) {
         lutBlock(s, {.channels = code("   R")});
         lutBlock(s, {.threshold = 50, .channels = code("   G")});
       },
       "error: 3LUT data version not constant\n"},
      {"CLUT size",
       [](StreamBuilder& s) {
         // Two payload words and three header words give the 5 in the message.
         s.block(code("CLUT"), kVersion1, {1, 2});
       },
       "error: Invalid size (5) for CLUT\n"},
      {"CLUT index twice", with([](StreamBuilder& s) { clutBlock(s, 9, 1); }),
       "error: Duplicate CLUT index value (9)\n"},
      {"3EDG index twice", with([](StreamBuilder& s) { edgeBlock(s, 1, {4}); }),
       "error: Duplicate 3EDG index value (1)\n"},
      {"3EDG size",
       [](StreamBuilder& s) {
         // Seven bytes of fields and curve plus four zeros make 11, padded to three words, so the
         // block has 6 words where a one-byte curve needs 5.
         s.begin(code("3EDG"), kVersion1).u16(0).u16(1).u8(9).u16(0).zeros(4).end();
       },
       "error: Invalid size (6) for 3EDG\n"},
      {"BINT of 4 words", [](StreamBuilder& s) { s.block(code("BINT"), kVersion1, {0}); },
       "error: invalid size for BINT\n"},
      {"BINT size and count disagree",
       [](StreamBuilder& s) {
         // Six bytes of fields and six zeros give a block of 6 words, enough to pass the minimum,
         // but a count of 3 calls for 8.
         s.begin(code("BINT"), kVersion1).u16(1).u16(9).u16(3).zeros(6).end();
       },
       "error: invalid size for BINT\n"},
      {"BINT of no points", [](StreamBuilder& s) { bintBlock(s, 1, 9, {}, {}); },
       "error: invalid point count for BINT\n"},
      {"BINT of 101 points",
       [](StreamBuilder& s) {
         std::vector<std::uint16_t> points(101);
         // The points 1 to 101 rise and lie inside 0 to 200, leaving the count as the one thing
         // wrong.
         for (std::size_t i = 0; i < points.size(); ++i)
           points[i] = static_cast<std::uint16_t>(i + 1);
         bintBlock(s, 0, 200, points, std::vector<std::uint16_t>(101, 0));
       },
       "error: invalid point count for BINT\n"},
      {"BINT brightness 10, 10",
       [](StreamBuilder& s) {
         bintBlock(s, 1, 90, {10, 10}, {2, 1});
       },
       "error: Malformed BINT brightness sequence\n"},
      {"BINT brightness at low", [](StreamBuilder& s) { bintBlock(s, 10, 90, {10}, {2}); },
       "error: Malformed BINT brightness sequence\n"},
      {"BINT weights 3, 4",
       [](StreamBuilder& s) {
         bintBlock(s, 1, 90, {10, 20}, {3, 4});
       },
       "error: Malformed BINT weight sequence\n"},
      {"second DNIT", with([](StreamBuilder& s) { dnitBlock(s, {1}, {1}); }),
       "error: Multiple DNIT blocks found.\n"},
      {"DNIT of 3 words", [](StreamBuilder& s) { s.block(code("DNIT"), kVersion1); },
       "error: invalid size for DNIT\n"},
      {"DNIT of no points", [](StreamBuilder& s) { dnitBlock(s, {}, {}); },
       "error: invalid point count for DNIT\n"},
      {"DNIT of 21 points",
       [](StreamBuilder& s) {
         std::vector<std::uint16_t> points(21);
         // Rising values again, so that the count of 21 is what is refused and not the order.
         for (std::size_t i = 0; i < points.size(); ++i) points[i] = static_cast<std::uint16_t>(i);
         dnitBlock(s, points, points);
       },
       "error: invalid point count for DNIT\n"},
      {"DNIT brightness falls",
       [](StreamBuilder& s) {
         dnitBlock(s, {5, 4}, {1, 1});
       },
       "error: Malformed DNIT brightness sequence\n"},
      {"33 bins",
       [](StreamBuilder& s) {
         // The bin list holds 32 values. Each block names a new bin at the same temperature and
         // brightness, so the 33rd overflows that list and no other.
         for (std::uint32_t bin = 1; bin <= 33; ++bin) lutBlock(s, {.bin = bin});
       },
       "error: Too many index values for CLUT tables\n"},
  };
  expectRefusals(cases);
}

TEST(LatLeakTablesTest, ValidationRefusals) {
  // Takes one channel away from a single point by renaming its channels to red and green, which
  // gives the mask 3 in the message. The block is still written, so the entry exists but is
  // incomplete.
  auto dropLut = [](std::uint32_t bin, std::uint16_t temperature, std::uint16_t brightness) {
    return [=](LutBlock& lut) {
      if (lut.bin == bin << 16 && lut.temperature == temperature && lut.brightness == brightness)
        lut.channels = code("  RG");
    };
  };
  // Apart from the duplicate 3LUT case, these streams pass the block readers and fail when the
  // tables are compared with each other. Points in the messages are in 16.16: 3932160 is bin 60,
  // 2621440 is 40.0 and 13107200 is 200.
  const Refusal cases[] = {
      {"an entry short of a channel", spaceOf({.change = dropLut(60, 400, 200)}),
       "error: channel missing for bin 3932160, temp 2621440, bright 13107200 (mask=3)\n"},
      {"an entry naming no colour table",
       spaceOf({.change = [](LutBlock& lut) { lut.clut = lut.clut == 9 ? 8 : lut.clut; }}),
       "error: invalid table index for bin 3932160, temp 2621440, bright 13107200, channel 0\n"},
      {"no DNIT", spaceOf({.dnit = false}), "error: 3D CLUT is missing DNIT\n"},
      {"curves and tables without entries",
       [](StreamBuilder& s) {
         // Without any 3LUT block there are no bins, temperatures or brightness values.
         clutBlock(s, 0, 0);
         dnitBlock(s, {1}, {1});
       },
       "error: LatLeak table space has 0 dimension\n"},
      {"BINT with a single brightness value",
       [](StreamBuilder& s) {
         lutBlock(s, {});
         clutBlock(s, 0, 0);
         edgeBlock(s, 0, {1});
         dnitBlock(s, {100}, {1});
         // The default entry supplies brightness 100 alone, so the range has no lower neighbour to
         // start from.
         bintBlock(s, 50, 100, {60}, {1});
       },
       "error: Invalid BINT\n"},
      {"BINT high not a brightness",
       [](StreamBuilder& s) {
         space(s, {.bint = false});
         // The high end, 150, falls between the brightness values 100 and 200.
         bintBlock(s, 50, 150, {60}, {1});
       },
       "error: Invalid BINT\n"},
      {"BINT low not the brightness below",
       [](StreamBuilder& s) {
         space(s, {.bint = false});
         // The high end is found, but the brightness just below 100 is 50 and not 40.
         bintBlock(s, 40, 100, {60}, {1});
       },
       "error: BINT range doesn't match brightness values\n"},
      {"BINT ranges with one low",
       [](StreamBuilder& s) {
         space(s, {});
         // The space already has a range from 50 to 100; different points inside do not make the
         // second one distinct.
         bintBlock(s, 50, 100, {70}, {1});
       },
       "error: Duplicate BINT ranges\n"},
      {"an entry missing below the threshold",
       [](StreamBuilder& s) {
         // Moving (25.0, 100) to 40.0 makes it collide with the real (40.0, 100) written later, so
         // the duplicate check in the reader stops the run before coverage is looked at.
         space(s, {.change = [](LutBlock& lut) {
                 if (lut.temperature == 250 && lut.brightness == 100) lut.temperature = 400;
               }});
       },
       "error: Duplicate 3LUT table (bin=2621440 temp=2621440 bright=6553600 chan=7) found in "
       "input.\n"},
      {"an entry above the threshold before the last temperature",
       [](StreamBuilder& s) {
         space(s, {});
         // Adds brightness 200 at the default temperature, 25.0, to both bins. Above the threshold
         // an entry belongs at the last temperature alone.
         for (std::uint32_t bin : {40, 60})
           lutBlock(s, {.bin = bin << 16, .brightness = 200, .clut = 9});
       },
       "error: unexpected CLUT entry\n"},
  };
  expectRefusals(cases);
}

TEST(LatLeakTablesTest, CoverageAroundTheThreshold) {
  // Without the bin-60 entry (25.0, 100) the grid has a hole below the
  // threshold.
  TestDevice d;
  RunResult r = runBlocks(d, [](StreamBuilder& s) {
    space(s, {.keep = [](const LutBlock& lut) {
            // Drops the block entirely instead of changing it. The position [1, 0, 1] in the
            // message is the second bin, first temperature and second brightness; 100 equals the
            // threshold, so the full grid is required up to and including it.
            return !(lut.bin == 60u << 16 && lut.temperature == 250 && lut.brightness == 100);
          }});
  });
  EXPECT_EQ(errorLine(r), "error: Missing CLUT entry [1, 0, 1], thresh=6553600, bright=6553600\n");
}

TEST(LatLeakTablesTest, BintIntervalAndEdgePadding) {
  TestDevice d;
  RunResult r = runBlocks(d, [](StreamBuilder& s) {
    space(s, {.bint = false});
    bintBlock(s, 50, 100, {60, 70}, {9, 8});
    // The two ranges may meet at 100, and its equal weights are accepted. Being the step from the
    // second brightness to the third, it gets interval 1.
    bintBlock(s, 100, 200, {150, 160}, {1, 1});
    edgeBlock(s, 2, {1, 2, 3, 4, 5});  // 11 bytes, padded to 12: a 6-word block
  });
  ASSERT_EQ(r.code, 0) << r.err;
  core::Data stream = *d.platform.framebuffer.callsWith(kLatLeak).at(0).pointed;
  Packed p = decode(stream, 5);
  // The range read last comes first; two points take 4 + 12 bytes.
  ASSERT_EQ(p.bints.size(), 2u);
  EXPECT_EQ(p.bints[0], (std::vector<std::uint32_t>{1, 2, 150u << 16, 160u << 16, 1, 1}));
  EXPECT_EQ(p.bints[1], (std::vector<std::uint32_t>{0, 2, 60u << 16, 70u << 16, 9, 8}));
  // Eight bytes of tag, version and range count, then 16 for each range: interval and count, two
  // brightness values of four bytes and two weights of two.
  EXPECT_EQ(u16At(stream, 8 + 2 * 16), 0u);  // the entry table follows

  StreamBuilder s;
  calstream::edgeBlock(s, 2, {1, 2, 3, 4, 5});
  EXPECT_EQ(s.data().size(), 24u);
  // The third header word holds the block size in words, header included: 24 bytes are 6 words.
  EXPECT_EQ(u32At(s.data(), 8), 6u);
}

TEST(LatLeakTablesTest, NegativeTemperatures) {
  TestDevice d;
  RunResult r = runBlocks(d, spaceOf({.change = [](LutBlock& lut) {
                            // The block field is an unsigned 16-bit number of tenths, so -51 is
                            // stored as 65485 and must regain its sign when read.
                            if (lut.temperature == 250)
                              lut.temperature = static_cast<std::uint16_t>(-51);
                          }}));
  ASSERT_EQ(r.code, 0) << r.err;
  auto config = d.platform.framebuffer.callsWith(kLatLeak).at(0).data;
  // -5.1 degrees rounded down: -334233.6 to -334234; first in signed order.
  EXPECT_EQ(static_cast<std::int32_t>(u32At(config, 8)), -334234);
}

}  // namespace
}  // namespace loader
