/*
 * Checks how a SPUC block travels from the container to selector 34 of the driver: splitting into
 * chunks, size and version checks, busy retries and stopping on failure. Each test builds a
 * container, runs the whole tool in-process and then inspects the recorded driver calls, the
 * output and the sleeps. The fixture swaps the platform's sleep for a recorder, so the retry tests
 * finish without waiting.
 */
#include <gtest/gtest.h>

#include "tools/calibration_loader/TableTestSupport.h"

namespace loader {
namespace {

using calstream::code;
using calstream::kVersion1;
using calstream::StreamBuilder;
using namespace loader::testing;

constexpr std::uint32_t kSpuc = 34;

class SpucTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d.platform.sleep = [this](unsigned seconds) { slept.push_back(seconds); };
  }

  // The HGOD block behind the SPUC block shows, through its call to selector 37, that the reader
  // still stands at the right place afterwards.
  RunResult run(std::uint32_t words, std::uint32_t version = 0x200) {
    return runBlocks(d, [&](StreamBuilder& s) {
      spucBlock(s, words, version);
      s.block(code("HGOD"), kVersion1, {1, 2, 3});  // read after it
    });
  }

  // Counts attempts, not successes: a chunk that the driver answered with busy appears once per
  // try.
  std::vector<display::SetBlockCall> chunks() const {
    return d.platform.framebuffer.callsWith(kSpuc);
  }

  TestDevice d;
  std::vector<unsigned> slept;
};

// 2500 words make chunks of 1000, 1000 and 500, each sent at the full 4028 bytes (28 of header,
// 4000 of data). Version 0x2A7 passes because the low byte is masked off before the comparison
// with 0x200.
TEST_F(SpucTest, ChunksOfAThousandWords) {
  RunResult r = run(2500, 0x2A7);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "upload_stream: Upload of SPUC file successful\nAll done\n");
  auto sent = chunks();
  ASSERT_EQ(sent.size(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    const core::Data& chunk = sent[i].data;
    ASSERT_EQ(chunk.size(), 4028u);
    EXPECT_EQ(sent[i].scalars, (std::vector<std::uint32_t>{i, 10000}));
    EXPECT_EQ(u32At(chunk, 0), 0u);
    EXPECT_EQ(u32At(chunk, 8), 2500u);
    EXPECT_EQ(u32At(chunk, 12), 0u);
    EXPECT_EQ(u32At(chunk, 28), 1 + 1000 * i);  // payload word 1000 i
  }
  // The short last chunk keeps the words of the one before beyond its own.
  EXPECT_EQ(u32At(sent[2].data, 28 + 4 * 499), 2500u);
  // Word 500 lies past the 500 words of the last chunk, so it still holds word 1500 of the
  // payload, whose value is 1501.
  EXPECT_EQ(u32At(sent[2].data, 28 + 4 * 500), 1501u);
  EXPECT_TRUE(slept.empty());
  // Sent while the container is walked, before the mode switch and the
  // other uploads.
  EXPECT_EQ(selectors(d.platform.framebuffer), (std::vector<std::uint32_t>{34, 34, 34, 37}));
  EXPECT_EQ(d.modeChanges(), (std::vector<bool>{false, true}));
}

// 256 words are 1024 bytes, exactly the minimum; 255 words give 1020 and end the run before any
// driver call.
TEST_F(SpucTest, PayloadSizes) {
  RunResult r = run(256);
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(chunks().size(), 1u);
  EXPECT_EQ(chunks()[0].scalars, (std::vector<std::uint32_t>{0, 1024}));
  EXPECT_EQ(u32At(chunks()[0].data, 28 + 4 * 255), 256u);
  EXPECT_EQ(u32At(chunks()[0].data, 28 + 4 * 256), 0u);

  TestDevice small;
  r = runBlocks(small, [](StreamBuilder& s) { spucBlock(s, 255); });
  EXPECT_EQ(r.code, 1);
  // Two newlines: one from the message's own format, one from the line printer.
  EXPECT_EQ(errorLine(r), "error: upload_stream: bad file size (1020) for data to upload\n\n");
  EXPECT_TRUE(small.platform.framebuffer.calls().empty());
}

TEST_F(SpucTest, BadVersionIsReportedAndSkipped) {
  RunResult r = run(300, 0x10000);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "read_spuc: Bad SPUC data version\nAll done\n");
  EXPECT_TRUE(chunks().empty());
  EXPECT_EQ(d.platform.framebuffer.callsWith(37).size(), 1u);
}

// 1500 words are two chunks. Three busy answers and one success for chunk 0, then chunk 1, make
// five calls.
TEST_F(SpucTest, BusyFirstChunkIsRetriedEverySecond) {
  d.platform.framebuffer.scriptResult(kSpuc, display::kIOVelmarBusy, 3);
  RunResult r = run(1500);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(slept, (std::vector<unsigned>{1, 1, 1}));
  ASSERT_EQ(chunks().size(), 5u);
  EXPECT_EQ(chunks()[3].scalars[0], 0u);
  EXPECT_EQ(chunks()[4].scalars[0], 1u);
  EXPECT_EQ(r.out, "upload_stream: Upload of SPUC file successful\nAll done\n");
}

// One more busy answer is scripted than there are tries, so the limit ends the loop. The sleep
// follows every busy try, the last included, hence 30 sleeps.
TEST_F(SpucTest, GivesUpAfterThirtyBusyTries) {
  d.platform.framebuffer.scriptResult(kSpuc, display::kIOVelmarBusy, 31);
  RunResult r = run(1500);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(slept.size(), 30u);
  EXPECT_EQ(chunks().size(), 30u);
  EXPECT_EQ(r.out, "upload_stream: bad return stat E00002D5\nAll done\n");
}

// The first chunk succeeds and the second is busy. Only chunk 0 is retried, so the third is not
// sent, yet the run still exits with 0.
TEST_F(SpucTest, FailedChunkStopsTheUpload) {
  d.platform.framebuffer.scriptResult(kSpuc, 0);
  d.platform.framebuffer.scriptResult(kSpuc, display::kIOVelmarBusy);  // later chunks: no retry
  RunResult r = run(2500);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(chunks().size(), 2u);
  EXPECT_TRUE(slept.empty());
  EXPECT_EQ(r.out, "upload_stream: bad return stat E00002D5\nAll done\n");
}

// The block name is accepted with its letters reversed too; 300 words are 1200 bytes, above the
// minimum.
TEST_F(SpucTest, OtherNameOrderAndHostileSize) {
  RunResult r = runBlocks(d, [](StreamBuilder& s) {
    s.begin(code("CUPS"), 0x200);
    for (int i = 0; i < 300; ++i) s.u32(i);
    s.end();
  });
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(chunks().size(), 1u);

  // A size word far beyond the input allocates nothing.
  TestDevice hostile;
  StreamBuilder s;
  s.header(code("ADCL"), kVersion1, 0xFFFFFFF0).header(code("SPUC"), 0x200, 0xFFFFFF00).zeros(64);
  hostile.setPanelItem(s.data());
  r = hostile.run({"-F"});
  EXPECT_EQ(errorLine(r), "error: Unexpected EOF on input\n");
}

}  // namespace
}  // namespace loader
