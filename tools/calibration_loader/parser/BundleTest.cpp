#include <fstream>
#include <iterator>

#include "tools/calibration_loader/parser/ParserTestSupport.h"

namespace calibration_parser_test {
namespace {

// A block whose size word is sizeWords, or what frames the payload.
Bytes block(std::uint32_t name, std::uint32_t version, const Bytes& payload,
            std::optional<std::uint32_t> sizeWords = std::nullopt) {
  Payload p;
  p.u32(name).u32(version).u32(
      sizeWords.value_or(static_cast<std::uint32_t>(payload.size() / 4 + 3)));
  p.bytes.insert(p.bytes.end(), payload.begin(), payload.end());
  return p.bytes;
}

Bytes container(std::initializer_list<Bytes> blocks) {
  Bytes inner;
  for (const auto& b : blocks) inner.insert(inner.end(), b.begin(), b.end());
  return block(kNameADCL, 0x10000, inner);
}

// A complete one-table PDC set and a one-table LUS set.
Bytes lcod3() {
  Payload p;
  p.u16(1);
  for (float t : {1.f, 2.f, 3.f, 4.f, 5.f, 6.f}) p.f32(t);
  p.u16(1).u16(200).u16(60).u16(100).u32('R' | ('G' << 8) | ('B' << 16));
  p.fill(15 * 4);
  for (int i = 0; i < 17; ++i) p.u16(10 + i);
  for (int i = 0; i < 289; ++i) p.u16(40);
  for (int i = 0; i < 17; ++i) p.u16(20 + i);
  for (int i = 0; i < 289; ++i) p.u16(50);
  p.u16(1).u32(120).u16(0).u16(0);
  return block(kNameLCOD, 0x30000, p.bytes);
}

Bytes blsp() {
  Payload p;
  p.u16(10).u16(1).u8(0).fill(15, 9);
  return block(kNameBLSP, 0x10000, p.bytes);
}

Bytes blahBlock() {
  Payload p;
  p.fill(292, 1);
  return block(kNameBLAH, 0x10000, p.bytes);
}

class BundleTest : public ParserFixture {
 public:
  bool parse(const Bytes& bytes) {
    auto exact = std::make_unique<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), exact.get());
    return parser_parse_bundle(context, exact.get(), bytes.size());
  }
  std::vector<std::uint32_t> selectors() const {
    std::vector<std::uint32_t> out;
    for (const auto& s : host.sent) out.push_back(s.selector);
    return out;
  }
};

TEST_F(BundleTest, ContainerIsDecodedValidatedCommittedAndFreed) {
  Bytes unknown = block(0x58585858, 0x10000, Bytes(8, 0));
  EXPECT_TRUE(parse(container({blahBlock(), lcod3(), unknown, blsp()})));
  EXPECT_EQ(selectors(), (std::vector<std::uint32_t>{46, 26, 25, 53, 52}));
  EXPECT_EQ(output(),
            "parser_info: Processing BLAH data version 257\n"
            "parser_error: unknown block name 0x58585858\n"
            "parser_error: skipping unknown block 0x58585858\n"
            "parser_info: PDC bin interpolation, bin = 1\n"
            "parser_info: all done\n");
  EXPECT_TRUE(context.tables.pdc_primary.empty());
  EXPECT_TRUE(context.tables.lus_list.empty());
  EXPECT_EQ(context.tables.pdc_version, 0u);
  EXPECT_TRUE(context.callbacks.set_block);  // the callbacks stay
}

TEST_F(BundleTest, EmptyContainer) {
  EXPECT_TRUE(parse(container({})));
  EXPECT_EQ(output(), "parser_info: all done\n");
}

TEST_F(BundleTest, ContainerRefusalsTouchNoTable) {
  Bytes good = container({lcod3()});
  Bytes longer = good;
  longer.resize(good.size() + 4);
  Bytes reversed = good;
  std::reverse(reversed.begin(), reversed.begin() + 4);
  struct Case {
    Bytes bytes;
    std::string line;
  } cases[] = {
      {reversed, "parser_error: unknown header block name 0x4c434441\n"},
      {longer, "parser_error: data size 340 mismatch header 339\n"},
      {Bytes(good.begin(), good.end() - 4), "parser_error: data size 338 mismatch header 339\n"},
      {Bytes(good.begin(), good.begin() + 8), "parser_error: block not well formed\n"},
      {Bytes{}, "parser_error: block not well formed\n"},
  };
  for (const auto& c : cases) {
    clearOutput();
    EXPECT_FALSE(parse(c.bytes));
    EXPECT_EQ(output(), c.line);
    EXPECT_TRUE(host.sent.empty());
  }
}

TEST_F(BundleTest, ABlockThatDoesNotFitStopsTheWalk) {
  Payload tail;  // two words: less than a header
  tail.u32(kNameBLAH).u32(0x10000);
  struct Case {
    Bytes broken;
  } cases[] = {
      {block(kNameBLAH, 0x10000, {}, 0)}, {block(kNameBLAH, 0x10000, {}, 1)},
      {block(kNameBLAH, 0x10000, {}, 2)}, {block(0, 0x10000, {})},
      {block(kNameBLAH, 0x10000, {}, 4)}, {tail.bytes},
  };
  for (const auto& c : cases) {
    host.sent.clear();
    reset();
    clearOutput();
    EXPECT_FALSE(parse(container({lcod3(), c.broken})));
    // What came before the break is still validated and committed.
    EXPECT_EQ(output(),
              "parser_error: block not well formed\n"
              "parser_info: PDC bin interpolation, bin = 1\n"
              "parser_info: all done\n");
    EXPECT_EQ(selectors(), (std::vector<std::uint32_t>{26, 25}));
  }
}

TEST_F(BundleTest, FailedValidationFailsTheBundle) {
  Bytes second = lcod3();
  // Another temperature and sf: a grid of four with two tables.
  second[12 + 28] = 0x2C;
  second[12 + 30] = 61;
  EXPECT_FALSE(parse(container({lcod3(), second})));
  EXPECT_TRUE(host.sent.empty());
  EXPECT_EQ(output(), "parser_error: missing PDC LUTs\nparser_info: all done\n");
}

TEST_F(BundleTest, ProcessBlockNeedsDataACallbackAndAKnownName) {
  block_header header{kNameBLAH, 0x10000, 76};
  EXPECT_FALSE(parser_process_block(context, nullptr, header));
  EXPECT_EQ(output(), "parser_error: no data\n");
  clearOutput();
  Bytes payload(292, 1);
  header.name = 0x58585858;
  EXPECT_FALSE(parser_process_block(context, payload.data(), header));
  EXPECT_EQ(output(), "parser_error: unknown block name 0x58585858\n");
  clearOutput();
  parser_set_callbacks(context, {});
  header.name = kNameBLAH;
  EXPECT_FALSE(parser_process_block(context, payload.data(), header));
  EXPECT_EQ(output(), "parser_error: no valid set block callback\n");
}

}  // namespace
}  // namespace calibration_parser_test

namespace calibration_parser_test {
namespace {

// The fuzz seed of a container of every kind: a mode byte and the display's
// "FFR_raw_index" answer before the container.
Bytes sampleContainer(std::uint32_t* ffr) {
  std::ifstream in(std::string(QVS_PARSER_CORPUS_DIR) + "/bundle_interpolated", std::ios::binary);
  Bytes seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  *ffr = static_cast<std::uint32_t>(le(seed, 1, 4));
  return Bytes(seed.begin() + 5, seed.end());
}

TEST_F(BundleTest, SampleContainerOfEveryKindUploadsEverything) {
  std::uint32_t ffr = 0;
  Bytes bytes = sampleContainer(&ffr);
  host.ffrRawIndex = ffr;
  reset();
  EXPECT_TRUE(parse(bytes)) << output();
  EXPECT_EQ(selectors(),
            (std::vector<std::uint32_t>{46, 45, 51, 51, 26, 25, 25, 25, 25, 53, 52, 52, 52, 52}));
  EXPECT_EQ(le(host.sent[5].data, 4, 2), 151u);  // interpolated between bins 1 and 2
}

}  // namespace
}  // namespace calibration_parser_test
