/*
 * Runs streams of CA, CDFD and HGOD blocks through the loader and compares the recorded driver
 * calls with the expected records. CA and HGOD end in one record, where a repeated entry replaces
 * the earlier one. CDFD gathers a configuration and several tables, refuses a second set of
 * coefficients or degamma, and is sent only with -C. The helpers fill blocks with words that count
 * up from a given number, so a value at an offset can be traced back to its source word.
 */
#include <gtest/gtest.h>

#include "tools/calibration_loader/TableTestSupport.h"

namespace loader {
namespace {

using calstream::code;
using calstream::kVersion1;
using calstream::StreamBuilder;
using namespace loader::testing;

constexpr std::uint32_t kCa = 7, kCdfdConfig = 8, kCdfdTheta = 10, kCdfdThreshold = 9, kHgod = 37;

TEST(CaRecordTest, SubBlocksFillTheirFields) {
  TestDevice d;
  RunResult r = runBlocks(d, [](StreamBuilder& s) {
    s.begin(code("  CA"));
    wordsBlock(s, code("IREX"), 3, 10);
    wordsBlock(s, code("NOTE"), 2, 99);  // not a CA field: skipped
    wordsBlock(s, code("RLUT"), 5, 100);
    wordsBlock(s, code("CTVL"), 4, 20);
    wordsBlock(s, code("VLVL"), 65, 1000);
    // PRCD may be shorter than its field, which has 16 words from 2816 to the end of the record at
    // 2880.
    wordsBlock(s, code("PRCD"), 10, 50);
    wordsBlock(s, code("RDSF"), 1, 7);
    wordsBlock(s, code("RDSF"), 1, 8);  // met twice: the later one holds
    s.end();
  });
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("info: Set CA Data succeeded\n"), std::string::npos);
  auto calls = d.platform.framebuffer.callsWith(kCa);
  ASSERT_EQ(calls.size(), 1u);
  const core::Data& ca = calls[0].data;
  ASSERT_EQ(ca.size(), 2880u);
  EXPECT_TRUE(calls[0].scalars.empty());
  EXPECT_EQ(u32At(ca, 0), 1u);
  EXPECT_EQ(u32At(ca, 4), 10u);
  // IREX starts at 4 with the value 10, so its third word, at 4 + 2 x 4, is 12.
  EXPECT_EQ(u32At(ca, 12), 12u);
  EXPECT_EQ(u32At(ca, 16), 0u);  // SIEX absent
  // RLUT varies in length, so its word count is stored ahead of the values. The fifth value is at
  // 68 + 4 x 4 and the word after it stays zero.
  EXPECT_EQ(u32At(ca, 64), 5u);  // RLUT length
  EXPECT_EQ(u32At(ca, 68), 100u);
  EXPECT_EQ(u32At(ca, 68 + 16), 104u);
  EXPECT_EQ(u32At(ca, 68 + 20), 0u);
  EXPECT_EQ(u32At(ca, 2480), 20u);
  EXPECT_EQ(u32At(ca, 2492), 23u);
  EXPECT_EQ(u32At(ca, 2500), 1000u);
  EXPECT_EQ(u32At(ca, 2756), 1064u);
  EXPECT_EQ(u32At(ca, 2780), 8u);
  EXPECT_EQ(u32At(ca, 2816), 50u);
  EXPECT_EQ(u32At(ca, 2816 + 36), 59u);
  EXPECT_EQ(u32At(ca, 2816 + 40), 0u);  // PRCD's other 6 words
}

TEST(CaRecordTest, EmptyBlockIsStillSentAndLengthsAreChecked) {
  TestDevice d;
  RunResult r = runBlocks(d, [](StreamBuilder& s) { s.block(code("  CA"), kVersion1); });
  ASSERT_EQ(r.code, 0) << r.err;
  auto ca = d.platform.framebuffer.callsWith(kCa).at(0).data;
  EXPECT_EQ(u32At(ca, 0), 1u);
  // 2880 bytes less the leading word leave 2876, zero throughout, as absent sub-blocks leave their
  // fields at zero.
  EXPECT_EQ(std::count(ca.begin() + 4, ca.end(), 0), 2876);

  // CTVL needs exactly 4 words, so one fewer and one more are both tried; 601 words are too many
  // for RLUT, and an empty IREX is refused as well.
  struct Case {
    std::uint32_t name;
    std::uint32_t count;
  } refused[] = {{code("CTVL"), 3},
                 {code("CTVL"), 5},
                 {code("RLUT"), 601},
                 {code("IREX"), 0},
                 {code("PRCW"), 9}};
  for (const auto& c : refused) {
    TestDevice bad;
    r = runBlocks(bad, [&](StreamBuilder& s) {
      s.begin(code("  CA")).begin(c.name);
      for (std::uint32_t i = 0; i < c.count; ++i) s.u32(i);
      s.end().end();
    });
    EXPECT_EQ(errorLine(r), "error: Invalid block length\n") << c.name << " " << c.count;
  }
  TestDevice tooLong;
  r = runBlocks(tooLong, [](StreamBuilder& s) {
    // Size 7 stands for three header words and four words of data, but three follow, so the
    // sub-block would run past the end of its CA block.
    s.begin(code("  CA")).header(code("IREX"), kVersion1, 7).words({1, 2, 3}).end();
  });
  EXPECT_EQ(errorLine(r), "error: read_ca: input data not well-formed.\n");
}

// A complete CDFD block: coefficients, degamma, two theta and one
// threshold table.
void cdfd(StreamBuilder& s) {
  s.begin(code("CDFD"));
  wordsBlock(s, code("CDCF"), 4, 1);
  wordsBlock(s, code("CDDG"), 33, 100);
  wordsBlock(s, code("CTHE"), 19, 200);
  wordsBlock(s, code("CTHE"), 19, 300);
  wordsBlock(s, code("CTHR"), 35, 400);
  s.end();
}

TEST(CdfdTest, SentOnlyWithMinusC) {
  TestDevice skipped;
  RunResult r = runBlocks(skipped, cdfd);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err,
            "info: fetching signed bundle from KSR\n"
            "warning: skipping CDFD config, not sending to driver\n"
            "warning: skipping CDFD tables\n");
  EXPECT_TRUE(skipped.platform.framebuffer.calls().empty());

  TestDevice d;
  // A failed theta table stops neither the second one nor the thresholds, and a success line for
  // theta still appears.
  d.platform.framebuffer.scriptResult(kCdfdTheta, 0x10);
  r = runBlocks(d, cdfd, {"-C", "-F"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err,
            "info: fetching signed bundle from KSR\n"
            "info: SetCDFDTableConfig succeeded\n"
            "warning: Set CDFD Theta failed: 10\n"
            "info: Set CDFD Theta succeeded\n"
            "info: Set CDFD Thresholds succeeded\n");
  const auto& f = d.platform.framebuffer;
  ASSERT_EQ(selectors(f),
            (std::vector<std::uint32_t>{kCdfdConfig, kCdfdTheta, kCdfdTheta, kCdfdThreshold}));
  const core::Data& config = f.calls()[0].data;
  // One word, 4 coefficients and 33 degamma words: 4 + 16 + 132 = 152 bytes, so the last degamma
  // word is at 148.
  ASSERT_EQ(config.size(), 152u);
  EXPECT_EQ(u32At(config, 0), 1u);
  EXPECT_EQ(u32At(config, 4), 1u);
  EXPECT_EQ(u32At(config, 16), 4u);
  EXPECT_EQ(u32At(config, 20), 100u);
  EXPECT_EQ(u32At(config, 148), 132u);
  ASSERT_EQ(f.calls()[1].data.size(), 76u);
  EXPECT_EQ(u32At(f.calls()[1].data, 0), 200u);
  // The scalar numbers the tables in reading order; the thresholds count from 0 again.
  EXPECT_EQ(f.calls()[1].scalars, (std::vector<std::uint32_t>{0}));
  EXPECT_EQ(u32At(f.calls()[2].data, 72), 318u);
  EXPECT_EQ(f.calls()[2].scalars, (std::vector<std::uint32_t>{1}));
  ASSERT_EQ(f.calls()[3].data.size(), 140u);
  EXPECT_EQ(u32At(f.calls()[3].data, 136), 434u);
  EXPECT_EQ(f.calls()[3].scalars, (std::vector<std::uint32_t>{0}));
}

// A CDFD block holding one sub-block of `count` words.
Blocks cdfdWith(const char (&name)[5], std::uint32_t count) {
  // The code is worked out here and captured by value, as the returned lambda runs after this call
  // has ended.
  std::uint32_t sub = code(name);
  return [sub, count](StreamBuilder& s) {
    s.begin(code("CDFD")).begin(sub);
    for (std::uint32_t i = 0; i < count; ++i) s.u32(i);
    s.end().end();
  };
}

TEST(CdfdTest, Refusals) {
  const Refusal cases[] = {
      {"coefficients only", cdfdWith("CDCF", 4), "error: CDFD config data incomplete.\n"},
      {"second coefficients",
       [](StreamBuilder& s) {
         s.begin(code("CDFD"));
         wordsBlock(s, code("CDCF"), 4, 1);
         // With 5 words this one has a wrong size as well. The duplicate is what gets reported, so
         // that check comes before the size check.
         wordsBlock(s, code("CDCF"), 5, 1);
         s.end();
       },
       "error: Duplicate coeffs for CDFD\n"},
      {"second degamma",
       [](StreamBuilder& s) {
         s.begin(code("CDFD"));
         wordsBlock(s, code("CDDG"), 33, 1);
         s.end();
         // The repeat sits in a second CDFD block, which shows that the parts are gathered across
         // blocks.
         s.begin(code("CDFD"));
         wordsBlock(s, code("CDDG"), 33, 1);
         s.end();
       },
       "error: Duplicate degamma for CDFD\n"},
      {"coefficient size", cdfdWith("CDCF", 3), "error: Wrong block size for CDFD coeffs\n"},
      {"degamma size", cdfdWith("CDDG", 34), "error: wrong degamma table size found.\n"},
      {"theta size", cdfdWith("CTHE", 18), "error: Invalid theta table size\n"},
      {"threshold size", cdfdWith("CTHR", 36), "error: Invalid threshold table size\n"},
      {"too long",
       [](StreamBuilder& s) { s.begin(code("CDFD")).header(code("CTHE"), kVersion1, 4).end(); },
       "error: read_cdfd: input data not well-formed.\n"},
  };
  expectRefusals(cases, {"-C", "-F"});
  // Only sub-blocks of other names: nothing to send, nothing said.
  TestDevice other;
  RunResult r = runBlocks(other, [](StreamBuilder& s) {
    s.begin(code("CDFD"));
    wordsBlock(s, code("CDXX"), 2, 1);
    s.end();
  });
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "info: fetching signed bundle from KSR\n");
}

TEST(HgodTest, RecordAndRefusals) {
  TestDevice d;
  d.platform.framebuffer.scriptResult(kHgod, 0xE00002C7);
  RunResult r = runBlocks(d, [](StreamBuilder& s) {
    s.block(code("HGOD"), kVersion1, {1, 2, 3});
    s.block(code("HGOD"), kVersion1, {4, 5, 6});  // replaces the first
  });
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err,
            "info: fetching signed bundle from KSR\n"
            "warning: SetHGOD failed: E00002C7\n");
  auto calls = d.platform.framebuffer.callsWith(kHgod);
  ASSERT_EQ(calls.size(), 1u);
  // The record is a leading word of 1 and the second block's three words, lowest byte first; the
  // first block's 2 and 3 are gone.
  EXPECT_EQ(calls[0].data, (core::Data{1, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0}));
  EXPECT_TRUE(calls[0].scalars.empty());

  // One block has the right length with version 0x10001, the other the right version with four
  // words; either difference alone is refused.
  for (auto blocks : std::vector<Blocks>{[](StreamBuilder& s) {
                                           s.block(code("HGOD"), 0x10001, {1, 2, 3});
                                         },
                                         [](StreamBuilder& s) {
                                           s.block(code("HGOD"), kVersion1, {1, 2, 3, 4});
                                         }}) {
    TestDevice bad;
    EXPECT_EQ(errorLine(runBlocks(bad, blocks)), "error: Bad size/version for HGOD\n");
  }
}

}  // namespace
}  // namespace loader
