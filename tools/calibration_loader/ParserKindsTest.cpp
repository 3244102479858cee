// The block kinds that the walk hands to the calibration parser, the boot
// action's skips, and the parser's validation and commit at the end of the
// passes of a run.
#include <gtest/gtest.h>

#include "platform/display/TempFolder.h"
#include "tools/calibration_loader/TableTestSupport.h"
#include "tools/calibration_loader/stream/ParserKindBlocks.h"

namespace loader {
namespace {

using namespace loader::testing;
using namespace calstream;

// Builds a stream of the blocks alone, without the container around them, for the kinds that may
// also stand at the top level.
core::Data bare(const Blocks& fill) {
  StreamBuilder s;
  fill(s);
  return s.data();
}

// One input and the driver selectors it must cause, in order.
struct KindCase {
  const char* what;
  core::Data stream;
  std::vector<std::uint32_t> selectors;
};

// Every kind has its own selectors, except that PSFA and PSFM share 51. LCOD 3 and BLSP each need
// two requests: 26 goes before 25, and 53 before 52.
TEST(ParserKindsTest, EachKindReachesTheParser) {
  const KindCase cases[] = {
      {"BCAL", container([](StreamBuilder& s) { bcalBlock(s, {}); }), {45}},
      {"BLAH", container([](StreamBuilder& s) { blahBlock(s, {}); }), {46}},
      {"PSFA", container([](StreamBuilder& s) { psfaBlock(s, {}); }), {51}},
      {"PSFM", container([](StreamBuilder& s) { psfmBlock(s, {}); }), {51}},
      {"LCOD 3", container([](StreamBuilder& s) { pdcV3Block(s, {}); }), {26, 25}},
      {"BLSP", container([](StreamBuilder& s) { blspBlock(s, {}); }), {53, 52}},
      {"bare BCAL", bare([](StreamBuilder& s) { bcalBlock(s, {}); }), {45}},
      {"bare BLAH", bare([](StreamBuilder& s) { blahBlock(s, {}); }), {46}},
  };
  for (const auto& c : cases) {
    TestDevice d;
    d.setPanelItem(c.stream);
    RunResult r = d.run({"-F"});
    EXPECT_EQ(r.code, 0) << c.what << r.err;
    // Comparing the whole list also catches extra requests and a changed order.
    EXPECT_EQ(selectors(d.platform.framebuffer), c.selectors) << c.what;
  }
}

// The request carries a pointer to its frames, and the simulated driver records the bytes behind
// it. The test checks the sizes in the request and then the frames themselves.
TEST(ParserKindsTest, ABcalRequestPointsAtACopyOfItsFrames) {
  TestDevice d;
  RunResult r = runBlocks(d, [](StreamBuilder& s) { bcalBlock(s, {}); });
  ASSERT_EQ(r.code, 0) << r.err;
  auto call = d.platform.framebuffer.callsWith(45).at(0);
  // The size is 2 * 8 * 2 = 32 bytes, which matches the 16 two-byte values compared in the loop
  // below.
  EXPECT_EQ(u32At(call.data, 268), 2u * 8 * 2);
  EXPECT_EQ(u32At(call.data, 280), 2u);
  // Without recorded bytes the dereference in the loop would be invalid, so the test stops here.
  ASSERT_TRUE(call.pointed);
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(u16At(*call.pointed, 2 * i), 0x4000 + i) << i;
}

// One malformed input with the parser's output and the loader's error expected for it. An empty
// output means that the block is refused without a reason being printed.
struct RefusedCase {
  const char* what;
  core::Data stream;
  const char* out;  // the parser's reason
  const char* error;
};

TEST(ParserKindsTest, ARefusedBlockEndsTheRunWithItsKindsError) {
  const RefusedCase cases[] = {
      {"BCAL version", container([](StreamBuilder& s) { bcalBlock(s, {.version = 0x10001}); }), "",
       "error: Could not configure BCAL block\n\n"},
      {"bare BCAL version", bare([](StreamBuilder& s) { bcalBlock(s, {.version = 0x10001}); }), "",
       "error: Could not configure BCAL block\n\n"},
      {"BCAL shorter than its axes", container([](StreamBuilder& s) {
         s.block(code("BCAL"), kVersion1, {1, 2, 3});
       }),
       "parser_error: incoming data not well formed\n",
       "error: Could not configure BCAL block\n\n"},
      {"BLAH version", container([](StreamBuilder& s) { blahBlock(s, {.version = kVersion2}); }),
       "parser_error: Unexpected BLAH block version 0x20000\n",
       "error: Could not configure BLAH block\n\n"},
      {"BLAH step", container([](StreamBuilder& s) { blahBlock(s, {.step = 0}); }),
       "parser_info: Processing BLAH data version 1\n"
       "parser_error: Step values should be nonzero\n",
       "error: Could not configure BLAH block\n\n"},
      {"BLSP of 21 words", container([](StreamBuilder& s) { blspBlock(s, {.words = 21}); }), "",
       "error: Could not process BLSP block\n\n"},
      {"LCOD 3 frame count", container([](StreamBuilder& s) { pdcV3Block(s, {.frames = 3}); }),
       "parser_error: illegal frame count 3\n", "error: Could not configure LCOD block\n\n"},
      {"PSFA version", container([](StreamBuilder& s) { psfaBlock(s, {.version = kVersion3}); }),
       "", "error: Could not process PSF block\n\n"},
      {"PSFA data past the block", container([](StreamBuilder& s) {
         s.block(code("PSFA"), kVersion2, {0x01010101, 1000});
       }),
       "parser_error: incoming data not well formed\n", "error: Could not process PSF block\n\n"},
      {"PSFM four spare bytes",
       container([](StreamBuilder& s) { psfmBlock(s, {.length = 17, .spare = 4}); }),
       "parser_error: incoming data not well formed\n", "error: Could not process PSF block\n\n"},
      // A size word far beyond the input allocates nothing ('BCAL' is
      // refused on such a header, as it is larger than any it takes).
      {"bare BLAH past the input",
       bare([](StreamBuilder& s) { s.header(code("BLAH"), kVersion1, 0x40000000).u32(1); }), "",
       "error: Unexpected EOF on input\n"},
  };
  for (const auto& c : cases) {
    TestDevice d;
    d.setPanelItem(c.stream);
    RunResult r = d.run({"-F"});
    EXPECT_EQ(r.code, 1) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(errorLine(r), c.error) << c.what;
    EXPECT_TRUE(d.platform.framebuffer.calls().empty()) << c.what;
  }
}

// The block is valid here and the driver rejects the request. The driver's result is first
// reported as an info line, and the failure then comes back as the same error that a malformed
// BCAL block gives.
TEST(ParserKindsTest, ARequestTheDriverRefusesIsTheKindsError) {
  TestDevice d;
  d.platform.framebuffer.scriptResult(45, display::kIOVelmarBadArgument);
  RunResult r = runBlocks(d, [](StreamBuilder& s) { bcalBlock(s, {}); });
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("info: Parser SetBlock failed with 0xe00002c2\n\n"
                       "error: Could not configure BCAL block\n\n"),
            std::string::npos)
      << r.err;
}

// The same blocks run once with -F and once as a boot action, so the difference between the two
// lists is what the boot action skips.
TEST(ParserKindsTest, ABootActionSkipsBcalAndBlsp) {
  const Blocks blocks = [](StreamBuilder& s) {
    bcalBlock(s, {});
    blspBlock(s, {});
    blahBlock(s, {});
    s.block(code("HGOD"), kVersion1, {1, 2, 3});
  };
  {
    TestDevice d;
    RunResult r = runBlocks(d, blocks);
    ASSERT_EQ(r.code, 0) << r.err;
    // BLSP stands second in the stream, yet 53 and 52 come last: its tables are collected during
    // the walk and committed at the end of the pass, while the other kinds are sent as they are
    // met.
    EXPECT_EQ(selectors(d.platform.framebuffer), (std::vector<std::uint32_t>{45, 46, 37, 53, 52}));
  }
  {
    // The blocks after the skipped ones are read where they stand.
    TestDevice d;
    RunResult r = runBlocks(d, blocks, {"--launchd_boot"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(selectors(d.platform.framebuffer), (std::vector<std::uint32_t>{46, 37}));
  }
  {
    TestDevice d;
    // A skipped block that is the whole input still leaves a successful run, with no request to
    // the driver.
    d.setPanelItem(bare([](StreamBuilder& s) { bcalBlock(s, {}); }));
    RunResult r = d.run({"--launchd_boot"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "All done\n");
    EXPECT_TRUE(d.platform.framebuffer.calls().empty());
  }
}

// Two calibration files: the first with a PDC table and two LUS tables that
// lack a third, the second with another PDC table and the missing LUS one.
struct TwoFiles {
  // Declared before the device so that it is destroyed after it and the files stay in place while
  // the device exists.
  display::testing::TempFolder folder;
  TestDevice d{"P587"};
  TwoFiles() {
    d.platform.files.setDeviceRoot(folder.path().string());
    folder.write("System/Library/Display/P587/0-a", container([](StreamBuilder& s) {
                   pdcV3Block(s, {.temperature = 250});
                   blspBlock(s, {.duration = 10, .variant = 1});
                   blspBlock(s, {.duration = 20, .variant = 0});
                 }));
    folder.write("System/Library/Display/P587/0-b", container([](StreamBuilder& s) {
                   pdcV3Block(s, {.temperature = 400});
                   blspBlock(s, {.duration = 10, .variant = 0});
                 }));
    // The fixed list makes 0-a the first pass, which the order of the expected requests depends
    // on.
    d.platform.files.faults.glob = display::FileSystem::GlobResult{
        0, {"/System/Library/Display/P587/0-a", "/System/Library/Display/P587/0-b"}};
  }
};

// One parser context serves the whole run, so tables from the first file are still there in the
// second pass. Missing LUS tables after the first file cause only a warning, because a later file
// may complete them.
TEST(ParserKindsTest, EachPassValidatesAndCommitsTheTablesOfEveryInputSoFar) {
  TwoFiles f;
  RunResult r = f.d.run({"--fs"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "parser_error: missing LUS LUTs\n"
            "parser_info: PDC bin interpolation, bin = 1\n"
            "parser_info: PDC bin interpolation, bin = 1\n"
            "All done\n");
  EXPECT_EQ(r.err,
            "info: Processing /System/Library/Display/P587/0-a\n"
            "warning: Parser data validation failed\n"
            "info: Processing /System/Library/Display/P587/0-b\n");
  const auto& fb = f.d.platform.framebuffer;
  // The first pass commits its one PDC table; the second both, and the LUS
  // tables that are complete now.
  EXPECT_EQ(selectors(fb), (std::vector<std::uint32_t>{26, 25, 26, 25, 25, 53, 52, 52, 52}));
  auto configs = fb.callsWith(26);
  // This field grows from 1 to 2 as the second file adds a table at another temperature.
  EXPECT_EQ(u16At(configs.at(0).data, 214), 1u);
  EXPECT_EQ(u16At(configs.at(1).data, 214), 2u);
  // Positions in the grid of both inputs, the latest table first.
  auto tables = fb.callsWith(25);
  // In the first pass the table for 250 is alone and has position 0. In the second, the table for
  // 400 is sent first at position 1, followed by the one for 250, still at position 0.
  EXPECT_EQ(tables.at(0).scalars, (std::vector<std::uint32_t>{0, 0, 0, 0}));
  EXPECT_EQ(tables.at(1).scalars, (std::vector<std::uint32_t>{1, 0, 0, 0}));
  EXPECT_EQ(tables.at(2).scalars, (std::vector<std::uint32_t>{0, 0, 0, 0}));
  // Both passes share one period outside normal mode, even though the first one ended with a
  // warning.
  EXPECT_EQ(f.d.modeChanges(), (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace loader
