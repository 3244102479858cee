/*
 * Tests the block walk and the stream primitives. The walk tests replace the kind table with
 * readers that record what they were given, then run the whole tool on a built stream and compare
 * the recording, exit code and messages. The primitive tests skip the walk: they put a stream
 * straight into a Tool's pass and call the read functions on it.
 */
#include <gtest/gtest.h>

#include "tools/calibration_loader/BlockKinds.h"
#include "tools/calibration_loader/BlockStream.h"
#include "tools/calibration_loader/ConsoleStream.h"
#include "tools/calibration_loader/MemoryStream.h"
#include "tools/calibration_loader/TestDevice.h"
#include "tools/calibration_loader/Tool.h"
#include "tools/calibration_loader/stream/StreamBuilder.h"

namespace loader {
namespace {

using calstream::code;
using calstream::kVersion1;
using calstream::StreamBuilder;
using testing::RunResult;
using testing::TestDevice;

// What the recording readers saw: each block's name and payload words.
struct Seen {
  std::uint32_t name;
  std::vector<std::uint32_t> words;
  friend bool operator==(const Seen&, const Seen&) = default;
};
// Global because a block reader is a plain function pointer and cannot carry a place to store its
// results.
std::vector<Seen> seen;

// Consumes the payload exactly, so the walk has nothing left to skip after it.
void record(Tool& t, const block_header& h) {
  Seen s{h.name, {}};
  for (std::uint64_t i = 0; i < payload_words(h); ++i) s.words.push_back(read_u32(t));
  seen.push_back(s);
}

// Reads one word of its payload and leaves the rest.
void record_first_word(Tool& t, const block_header& h) {
  seen.push_back({h.name, {read_u32(t)}});
}

// BCAL and BLAH carry the flags they have in the real table. LCOD gets the reader that stops
// early, to exercise the skipping of an unread rest.
constexpr block_kind kRecordingKinds[] = {
    {code("BCAL"), 0, record, true, true},
    {code("BLAH"), 0, record, true, false},
    {code("HGOD"), 0, record, false, false},
    {code("SPUC"), code("CUPS"), record, false, false},
    {code("LCOD"), 0, record_first_word, false, false},
};

// Swaps the kind table around each test. Both the table and the recording are global, so SetUp
// clears the recording and TearDown puts the built-in table back for tests outside this fixture.
class BlockWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seen.clear();
    test_hooks::use_block_kinds(kRecordingKinds);
  }
  void TearDown() override { test_hooks::restore_block_kinds(); }

  RunResult walk(const core::Data& stream, std::vector<std::string> args = {"-F"}) {
    d.setPanelItem(stream);
    return d.run(args);
  }

  TestDevice d;
};

constexpr std::uint32_t kContainer = code("ADCL");

TEST_F(BlockWalkTest, SkipsUnknownBlocksBeforeTheContainerAndStopsAfterIt) {
  StreamBuilder s;
  // HGOD has a reader but is not a top-level kind, so ahead of the container it is skipped just
  // like the unknown XXXX.
  s.block(code("XXXX"), kVersion1, {1, 2}).block(code("HGOD"), kVersion1, {9});
  s.begin(kContainer).block(code("HGOD"), kVersion1, {1, 2, 3}).block(code("ZZZZ"), 0, {4});
  s.block(code("BLAH"), kVersion1, {5}).end();
  s.block(code("HGOD"), kVersion1, {6});  // after the container: never read
  // A lone byte cannot form a header, so a walk that went on past the container would end with the
  // end-of-input error instead of code 0.
  s.u8(0xFF);
  RunResult r = walk(s.data());
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(seen, (std::vector<Seen>{{code("HGOD"), {1, 2, 3}}, {code("BLAH"), {5}}}));
}

TEST_F(BlockWalkTest, ABareTopLevelBlockIsReadAlone) {
  StreamBuilder s;
  // NOPE has an empty payload: its size is 3, the smallest the walk accepts. BLAH is then read as
  // a bare block and the walk stops, leaving HGOD unread.
  s.block(code("NOPE"), 0, {}).block(code("BLAH"), kVersion1, {7, 8});
  s.block(code("HGOD"), kVersion1, {1});
  RunResult r = walk(s.data());
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(seen, (std::vector<Seen>{{code("BLAH"), {7, 8}}}));
  EXPECT_EQ(r.out, "All done\n");
}

TEST_F(BlockWalkTest, EmptyContainersAndTheOtherNameOrder) {
  // The container's size is 3, so no payload words remain and the inner loop never starts.
  RunResult r = walk(StreamBuilder().block(kContainer, kVersion1).data());
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(seen.empty());

  StreamBuilder s;
  // Covers two aliases at once: the container name in swapped byte order, and CUPS as the second
  // code of the SPUC kind. The reader sees the name as the stream gave it, so CUPS is what gets
  // recorded.
  s.begin(swapped(kContainer)).block(code("CUPS"), 0x200, {3}).end();
  r = walk(s.data());
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(seen, (std::vector<Seen>{{code("CUPS"), {3}}}));
  // The name bytes of the other order read "ADCL" in the file.
  EXPECT_EQ(std::string(s.data().begin(), s.data().begin() + 4), "ADCL");
}

TEST_F(BlockWalkTest, BootActionsSkipTheirKinds) {
  StreamBuilder s;
  s.begin(kContainer).block(code("BCAL"), kVersion1, {1, 2}).block(code("HGOD"), kVersion1, {3});
  s.end();
  RunResult r = walk(s.data(), {"--launchd_boot"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(seen, (std::vector<Seen>{{code("HGOD"), {3}}}));
  // The second run uses the same fixture, so the first run's blocks must be dropped by hand.
  seen.clear();
  r = walk(s.data(), {"-F"});
  EXPECT_EQ(seen, (std::vector<Seen>{{code("BCAL"), {1, 2}}, {code("HGOD"), {3}}}));
}

// The reader takes one of LCOD's three words. Without the skip of the other two, the word 2 would
// be read as the name of the next block.
TEST_F(BlockWalkTest, AReaderThatLeavesPartOfItsPayloadDoesNotShiftTheNextHeader) {
  StreamBuilder s;
  s.begin(kContainer).block(code("LCOD"), 0x10000, {1, 2, 3}).block(code("HGOD"), kVersion1, {4});
  s.end();
  RunResult r = walk(s.data());
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(seen, (std::vector<Seen>{{code("LCOD"), {1}}, {code("HGOD"), {4}}}));
}

TEST_F(BlockWalkTest, MalformedStreams) {
  const std::string notWellFormed = "error: read_blocks: input data not well-formed.\n";
  const std::string eof = "error: Unexpected EOF on input\n";
  // Writes a container header with a size chosen by the case, so the size can disagree with the
  // blocks that follow.
  auto container = [](std::uint32_t size) {
    StreamBuilder s;
    s.header(kContainer, kVersion1, size);
    return s;
  };
  struct Case {
    const char* name;
    core::Data stream;
    std::string error;
  } cases[] = {
      {"last block one word too long",
       container(3 + 3 + 4)
           .block(code("HGOD"), kVersion1, {1})
           .header(code("HGOD"), kVersion1, 5)
           .words({1, 2})
           .data(),
       notWellFormed},
      {"inner size below 3",
       container(3 + 6).header(code("HGOD"), kVersion1, 2).words({0, 0, 0}).data(), notWellFormed},
      {"inner size 0", container(3 + 3).header(code("ZZZZ"), 0, 0).data(), notWellFormed},
      {"top-level size below 3", StreamBuilder().header(code("XXXX"), 0, 1).data(), notWellFormed},
      {"no container", StreamBuilder().block(code("XXXX"), 0, {1}).data(), eof},
      {"cut in a header", StreamBuilder().words({kContainer, kVersion1}).data(), eof},
      {"cut mid-payload",
       StreamBuilder().begin(kContainer).block(code("HGOD"), kVersion1, {1, 2, 3}).end().cut(5),
       eof},
      {"cut in a skipped block",
       StreamBuilder().begin(kContainer).block(code("ZZZZ"), kVersion1, {1, 2, 3}).end().cut(1),
       eof},
      {"huge size, little input", container(0xFFFFFFFF).header(code("ZZZZ"), 0, 0xFFFFFFF0).data(),
       eof},
  };
  for (const auto& c : cases) {
    // A new device for each case keeps the mode changes and output of one case out of the next.
    TestDevice fresh;
    fresh.setPanelItem(c.stream);
    RunResult r = fresh.run({"-F"});
    EXPECT_EQ(r.code, 1) << c.name;
    EXPECT_EQ(r.err, "info: fetching signed bundle from KSR\n" + c.error) << c.name;
    // A malformed stream must end the run before any display mode change is made.
    EXPECT_TRUE(fresh.modeChanges().empty()) << c.name;
  }
}

TEST(BlockStreamTest, PrimitivesAreLittleEndian) {
  TestDevice d;
  std::istringstream in;
  std::ostringstream out, err;
  Tool t(d.platform, in, out, err);
  core::Data bytes = StreamBuilder().u8(0x81).u16(0x1234).u32(0xA1B2C3D4).f32(1.5f).u32(0).data();
  t.pass.input = std::make_unique<memory_stream>(bytes.data(), bytes.data() + bytes.size());
  EXPECT_EQ(read_u8(t), 0x81);
  EXPECT_EQ(read_u16(t), 0x1234);
  EXPECT_EQ(read_u32(t), 0xA1B2C3D4u);
  EXPECT_EQ(read_f32(t), 1.5f);
  // Byte 0 is 0x81, so 0x1234 fills bytes 1 and 2 with its low byte 0x34 first.
  EXPECT_EQ(bytes[2], 0x12);
  // 1 + 2 + 4 + 4 bytes have been read; the last word then uses up the input, so one more byte
  // must fail.
  EXPECT_EQ(input_position(t), 11u);
  EXPECT_EQ(read_u32(t), 0u);
  EXPECT_THROW(read_u8(t), tool_exit);
  EXPECT_EQ(err.str(), "error: Unexpected EOF on input\n");
}

TEST(BlockStreamTest, PayloadsAreBoundedByTheInput) {
  TestDevice d;
  std::istringstream in;
  std::ostringstream out, err;
  Tool t(d.platform, in, out, err);
  core::Data bytes(64, 7);
  t.pass.input = std::make_unique<memory_stream>(bytes.data(), bytes.data() + bytes.size());
  // A size of 7 less the 3 header words is 4 words, or 16 bytes, which leaves 48 of the 64.
  EXPECT_EQ(read_payload(t, {0, 0, 3 + 4}, "no memory").size(), 16u);
  try {
    read_payload(t, {0, 0, 0xFFFFFFFF}, "no memory");
    FAIL();
  } catch (const tool_exit& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_EQ(err.str(), "error: Unexpected EOF on input\n");
}

// The position of 100 shows that the bytes were really read: a refusal based on a known length
// would have left it at 0. Only the first chunk's buffer is ever requested, although the header
// claims about 16 GiB.
TEST(BlockStreamTest, PayloadsOfStandardInputGrowOnlyWithTheBytesThatArrive) {
  TestDevice d;
  std::istringstream in(std::string(100, 'x'));
  std::ostringstream out, err;
  Tool t(d.platform, in, out, err);
  t.pass.input = std::make_unique<console_stream>(in);
  EXPECT_THROW(read_payload(t, {0, 0, 0xFFFFFFFF}, "no memory"), tool_exit);
  EXPECT_EQ(err.str(), "error: Unexpected EOF on input\n");
  EXPECT_EQ(input_position(t), 100u);
}

}  // namespace
}  // namespace loader
