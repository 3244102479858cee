/*
 * Takes 'BLSP' blocks from raw payload to driver calls and checks the report lines, the parser's
 * kept state and the bytes the recording host receives. The fixture gives each test a fresh
 * context, which the tests fill with tables before they validate and commit. That order matters,
 * because a commit sends only what the last validation approved.
 */
#include "tools/calibration_loader/parser/ParserTestSupport.h"

namespace calibration_parser_test {
namespace {

constexpr std::uint32_t kBlsp = 0x10000;

// A 'BLSP' payload of a block of sizeWords words: duration, second key,
// variant, then n bytes per channel.
Bytes blsp(std::uint16_t duration, std::uint16_t secondKey, std::uint8_t variant,
           std::uint32_t sizeWords = 8) {
  Payload p;
  p.u16(duration).u16(secondKey).u8(variant);
  // The 17 is the 12 header bytes plus the 5 key bytes written above; the rest is shared by three
  // channels. 8 words give (32 − 17) / 3 = 5 entries, 9 words give (36 − 17) / 3 = 6.
  std::uint32_t entries = (sizeWords * 4 - 17) / 3;
  for (std::uint32_t c = 0; c < 3; ++c)
    for (std::uint32_t j = 0; j < entries; ++j) p.u8(0x10 * (c + 1) + j);
  p.bytes.resize((sizeWords - 3) * 4);
  return p.bytes;
}

class LusTablesTest : public ParserFixture {
 public:
  bool add(std::uint16_t duration, std::uint16_t secondKey, std::uint8_t variant,
           std::uint32_t sizeWords = 8) {
    return process(kNameBLSP, kBlsp, blsp(duration, secondKey, variant, sizeWords));
  }
};

TEST_F(LusTablesTest, TablesDecodeValidateAndSendWithTheirPositions) {
  // Duration 20 is read before 10 yet gets position 1: positions follow the ascending values,
  // while the tables are sent in reading order.
  ASSERT_TRUE(add(20, 3, 0));
  ASSERT_TRUE(add(10, 3, 0));
  // Variant 1 exists for duration 10 alone, so three tables make a complete set: (2 + 1 × 2 − 1) ×
  // 1.
  ASSERT_TRUE(add(10, 3, 1));
  EXPECT_TRUE(parser_validate(context)) << output();
  EXPECT_TRUE(parser_commit(context));
  EXPECT_EQ(output(), "");
  ASSERT_EQ(host.sent.size(), 4u);

  const Sent& config = host.sent[0];
  EXPECT_EQ(config.selector, 53u);
  EXPECT_TRUE(config.scalars.empty());
  const Bytes& c = config.data;
  ASSERT_EQ(c.size(), 76u);
  EXPECT_EQ(le(c, 0, 4), 1u);
  EXPECT_EQ(le(c, 4, 4), 3u * 256);
  EXPECT_TRUE(allZero(c, 8, 44));
  EXPECT_EQ(le(c, 44, 2), 10u);
  EXPECT_EQ(le(c, 46, 2), 20u);
  EXPECT_EQ(c[64], 0u);
  EXPECT_EQ(c[65], 1u);
  EXPECT_EQ(le(c, 66, 2), 1u);
  EXPECT_EQ(le(c, 68, 2), 2u);
  EXPECT_EQ(le(c, 70, 2), 2u);
  EXPECT_EQ(le(c, 72, 2), 1u);
  EXPECT_EQ(le(c, 74, 2), 0u);

  // In reading order, each with {duration, second key, variant} positions.
  std::vector<std::vector<std::uint32_t>> scalars;
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(host.sent[i].selector, 52u);
    scalars.push_back(host.sent[i].scalars);
  }
  EXPECT_EQ(scalars, (std::vector<std::vector<std::uint32_t>>{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}));
  const Bytes& t = host.sent[1].data;
  ASSERT_EQ(t.size(), 68u);
  EXPECT_EQ(le(t, 0, 4), 1u);
  EXPECT_EQ(le(t, 4, 4), 5u);
  // The payload holds one channel after the other, the sent table interleaves them: entry 1 of
  // channel 2 (0x31) lands at byte 8 + 3 + 2 = 13.
  for (std::size_t j = 0; j < 5; ++j)
    for (std::size_t ch = 0; ch < 3; ++ch) EXPECT_EQ(t[8 + 3 * j + ch], 0x10 * (ch + 1) + j);
  EXPECT_TRUE(allZero(t, 8 + 15, 68));
}

TEST_F(LusTablesTest, RefusedBlocks) {
  // An empty line means a silent refusal, as for 21 words or another version. The 4-byte payload
  // ends inside the 5 key bytes. 20 words pass the block limit, but their (80 − 17) / 3 = 21
  // entries per channel are too many.
  struct Case {
    std::uint32_t version;
    Bytes payload;
    const char* line;
  } cases[] = {
      {kBlsp, blsp(1, 1, 0, 21), ""},
      {0x10001, blsp(1, 1, 0), ""},
      {0x20000, blsp(1, 1, 0), ""},
      {kBlsp, Bytes(4, 0), "parser_error: incoming data not well formed\n"},
      {kBlsp, Bytes{}, "parser_error: incoming data not well formed\n"},
      {kBlsp, blsp(1, 1, 0, 20), "parser_error: lut size too big\n"},
  };
  for (const auto& c : cases) {
    reset();
    clearOutput();
    EXPECT_FALSE(process(kNameBLSP, c.version, c.payload));
    EXPECT_EQ(output(), c.line);
  }
}

TEST_F(LusTablesTest, LaterBlocksMustMatchTheFirst) {
  ASSERT_TRUE(add(1, 1, 0, 8));   // 5 entries
  EXPECT_FALSE(add(2, 1, 0, 9));  // 6 entries
  EXPECT_EQ(output(), "parser_error: lut sizes should be the same\n");
  clearOutput();
  EXPECT_FALSE(add(1, 1, 0));
  EXPECT_EQ(output(), "parser_error: duplicate tables\n");
  clearOutput();
  ASSERT_TRUE(add(1, 1, 1));
  EXPECT_FALSE(add(1, 1, 2));  // a third variant
  EXPECT_EQ(output(), "parser_error: Too many index values for LUT tables\n");
  // Of the five blocks only the two accepted ones are kept; a refused block adds no table.
  EXPECT_EQ(context.tables.lus_list.size(), 2u);
}

TEST_F(LusTablesTest, DurationsCountByTheirValueModulo32) {
  // Durations 1 and 33 share one bit: k = 1, so (2 + 1 × 2 − 1) × 1 tables.
  ASSERT_TRUE(add(1, 5, 1));
  ASSERT_TRUE(add(33, 5, 1));
  ASSERT_TRUE(add(1, 5, 0));
  EXPECT_EQ(context.tables.lus.variant_durations, 1u);
  EXPECT_TRUE(parser_validate(context)) << output();

  // Durations 1 and 2 do not: k = 2 asks for (2 + 2 × 2 − 2) × 1.
  reset();
  ASSERT_TRUE(add(1, 5, 1));
  ASSERT_TRUE(add(2, 5, 1));
  ASSERT_TRUE(add(1, 5, 0));
  EXPECT_EQ(context.tables.lus.variant_durations, 2u);
  // That makes 4 tables, and only three were added.
  EXPECT_FALSE(parser_validate(context));
  EXPECT_EQ(output(), "parser_error: missing LUS LUTs\n");
}

TEST_F(LusTablesTest, ValidationAndCommitAcrossTwoPasses) {
  // Pass 1: three of the four tables of 2 durations × 2 second keys.
  ASSERT_TRUE(add(10, 1, 0));
  ASSERT_TRUE(add(20, 1, 0));
  ASSERT_TRUE(add(10, 2, 0));
  EXPECT_FALSE(parser_validate(context));
  // With nothing approved the commit has nothing to send, which counts as success.
  EXPECT_TRUE(parser_commit(context));
  EXPECT_TRUE(host.sent.empty());

  // Pass 2: the last one; validation gives the same positions every time.
  ASSERT_TRUE(add(20, 2, 0));
  for (int again = 0; again < 2; ++again) {
    // The host appends every call, so the previous round's tables must go before counting.
    host.sent.clear();
    EXPECT_TRUE(parser_validate(context)) << output();
    EXPECT_TRUE(parser_commit(context));
    auto tables = host.withSelector(52);
    ASSERT_EQ(tables.size(), 4u);
    EXPECT_EQ(tables[3].scalars, (std::vector<std::uint32_t>{1, 1, 0}));
  }

  // Pass 3: a new second key without its tables takes the approval back.
  ASSERT_TRUE(add(10, 3, 0));
  host.sent.clear();
  // Three second keys now need 2 × 3 = 6 tables and five are held, so the earlier approval must
  // not survive.
  EXPECT_FALSE(parser_validate(context));
  EXPECT_TRUE(parser_commit(context));
  EXPECT_TRUE(host.sent.empty());
}

TEST_F(LusTablesTest, DriverRefusalsFailTheCommit) {
  ASSERT_TRUE(add(10, 1, 0));
  ASSERT_TRUE(add(20, 1, 0));
  ASSERT_TRUE(parser_validate(context));
  // Indexes count the calls in host.sent, refused ones included: 0 is the configuration, 1 the
  // first table. The second table is still sent after that refusal, hence two below.
  host.failing = {1};
  EXPECT_FALSE(parser_commit(context));
  EXPECT_EQ(host.withSelector(52).size(), 2u);
  // Clearing restarts the indexes, so 0 is the configuration again; once it is refused, no table
  // follows.
  host.sent.clear();
  host.failing = {0};
  EXPECT_FALSE(parser_commit(context));
  EXPECT_EQ(host.sent.size(), 1u);
}

}  // namespace
}  // namespace calibration_parser_test
