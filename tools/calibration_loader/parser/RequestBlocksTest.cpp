/*
 * Checks how calibration blocks of four kinds become driver requests, by feeding hand-built
 * payloads to the parser and reading back what it sent. The builders make payloads of known bytes,
 * process() runs one block, and the request then turns up in host.sent, or in display.sent once
 * useDisplay() has swapped the callbacks. Offsets in the request are tied to offsets in the
 * payload, and the attached copy is compared byte by byte. Refusal tests compare the whole output
 * and then require that nothing was sent. Both lists grow during a test, so a second request is
 * found at index 1.
 */
#include <set>

#include "tools/calibration_loader/parser/FakeDisplay.h"
#include "tools/calibration_loader/parser/ParserTestSupport.h"

namespace calibration_parser_test {
namespace {

// The major version sits in the upper 16 bits and the minor in the lower, so 0x10001 in the tests
// below is major 1, minor 1.
constexpr std::uint32_t kV1 = 0x10000;
constexpr std::uint32_t kV2 = 0x20000;
const char* const kNotWellFormed = "parser_error: incoming data not well formed\n";

// bytes no byte of which is 0, so that a field read from the wrong place or
// left out shows.
Bytes pattern(std::size_t size, std::uint8_t seed = 1) {
  Bytes b(size);
  // The remainder is 0 to 254, so adding 1 gives 1 to 255. As 7 shares no factor with 255, a value
  // comes back only after 255 bytes, and a field read a few bytes off does not match by chance.
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>((i * 7 + seed) % 255 + 1);
  return b;
}

// One field of a request: count values of width payload bytes from
// payload offset from, each held in stride request bytes from offset to.
struct Field {
  std::size_t to;
  std::size_t from;
  std::size_t count;
  unsigned width;
  unsigned stride;
};

// Every field holds its payload values and every other byte is zero.
// Ranges in alsoSet are checked by the caller.
void expectFields(const Bytes& request, const Bytes& payload, std::initializer_list<Field> fields,
                  std::initializer_list<std::pair<std::size_t, std::size_t>> alsoSet = {}) {
  // Request offsets accounted for, either by a field or by the caller; what is left at the end has
  // to be zero, padding between fields included.
  std::set<std::size_t> filled;
  // The ranges are half open: {0, 4} covers bytes 0 to 3.
  for (auto [from, to] : alsoSet)
    for (std::size_t i = from; i < to; ++i) filled.insert(i);
  for (const Field& f : fields)
    for (std::size_t i = 0; i < f.count; ++i) {
      // The request side is read at the full stride, so a widened value must also have zero upper
      // bytes: with width 3 and stride 4 the fourth byte is compared too.
      EXPECT_EQ(le(request, f.to + f.stride * i, f.stride),
                le(payload, f.from + f.width * i, f.width))
          << "request offset " << f.to + f.stride * i;
      for (std::size_t b = 0; b < f.stride; ++b) filled.insert(f.to + f.stride * i + b);
    }
  for (std::size_t i = 0; i < request.size(); ++i) {
    if (filled.count(i)) continue;
    EXPECT_EQ(request[i], 0u) << "request offset " << i;
  }
}

class RequestBlocksTest : public ParserFixture {
 public:
  // Call it before process(): a request sent earlier has already gone to the host.
  void useDisplay() { parser_set_callbacks(context, parser_display_callbacks(display)); }
  FakeDisplay display;
};

// --- BCAL ---

Bytes bcal(std::uint8_t x, std::uint8_t y, std::uint8_t z, std::size_t size) {
  Bytes p = pattern(size);
  // A payload of 216 bytes or less has no byte 216, so it keeps the plain pattern and its count
  // arguments have no effect.
  if (size > 216) {
    p[214] = x;
    p[215] = y;
    p[216] = z;
  }
  return p;
}

TEST_F(RequestBlocksTest, BcalRequestPointsAtItsFramesAndTheHostCopiesThem) {
  useDisplay();
  // The axes take 2 × (2 + 2 + 3) = 14 bytes from offset 217, so frame data starts at 231. The 81
  // bytes left hold 40 values of 16 bits, which is 5 frames of 8, and byte 311 is spare.
  Bytes payload = bcal(2, 2, 3, 312);
  ASSERT_TRUE(process(kNameBCAL, kV1, payload)) << output();
  // ASSERT rather than EXPECT, because the lines after it index the list and must not run when it
  // is empty.
  ASSERT_EQ(display.sent.size(), 1u);
  const Sent& s = display.sent[0];
  EXPECT_EQ(s.selector, 45u);
  EXPECT_TRUE(s.scalars.empty());
  const Bytes& r = s.data;
  ASSERT_EQ(r.size(), 288u);
  EXPECT_EQ(le(r, 0, 4), 1u);
  EXPECT_EQ(le(r, 268, 4), 80u);  // 5 frames of 2 + 2 × 3 values
  EXPECT_EQ(le(r, 280, 4), 5u);
  // The payload is packed while the request is aligned, so offsets drift apart. Each axis has a
  // fixed area in the request, and the slots past its count must stay zero.
  expectFields(r, payload,
               {{8, 0, 1, 2, 2},
                {12, 2, 1, 3, 4},
                {16, 5, 1, 3, 4},
                {20, 8, 1, 2, 2},
                {22, 10, 1, 2, 2},
                {24, 12, 12, 2, 2},
                {48, 36, 12, 2, 2},
                {72, 60, 5, 2, 2},
                {82, 70, 12, 2, 2},
                {106, 94, 60, 2, 2},
                {226, 214, 1, 1, 1},
                {228, 217, 2, 2, 2},
                {240, 215, 1, 1, 1},
                {242, 221, 2, 2, 2},
                {252, 216, 1, 1, 1},
                {254, 225, 3, 2, 2}},
               {{0, 4}, {268, 284}});
  // The copy holds the frame data after the axes, zero up to 16384 bytes.
  ASSERT_EQ(s.attached.size(), 16384u);
  EXPECT_TRUE(std::equal(payload.begin() + 231, payload.begin() + 311, s.attached.begin()));
  EXPECT_TRUE(allZero(s.attached, 80, 16384));
}

// A frame holds x + y × z values. Counts of 0 make that 0, which cannot serve as a divisor for the
// frame count; counts 6, 5 and 7 fill the axis areas of the request and give 6 + 35 = 41.
TEST_F(RequestBlocksTest, BcalEdgesOfItsAxes) {
  useDisplay();
  // No values per frame: no frames, an empty copy.
  ASSERT_TRUE(process(kNameBCAL, kV1, bcal(0, 0, 0, 260)));
  // Full axes and frame data that ends in a spare byte.
  ASSERT_TRUE(process(kNameBCAL, kV1, bcal(6, 5, 7, 256 + 4 * 41)));
  ASSERT_EQ(display.sent.size(), 2u);
  EXPECT_EQ(le(display.sent[0].data, 268, 4), 0u);
  EXPECT_EQ(le(display.sent[0].data, 280, 4), 0u);
  EXPECT_EQ(le(display.sent[1].data, 280, 4), 2u);  // (164 + 3) / 2 / 41
  // Only whole frames count towards the size: 2 × 41 × 2 = 164 bytes, although 167 follow the
  // axes.
  EXPECT_EQ(le(display.sent[1].data, 268, 4), 164u);
}

TEST_F(RequestBlocksTest, BcalRefusals) {
  // An empty line stands for a refusal without any message. In the last case the axes end at 217 +
  // 2 × 18 = 253, one byte past a payload of 252.
  struct Case {
    std::uint32_t version;
    Bytes payload;
    const char* line;
  } cases[] = {
      {0x10001, bcal(1, 1, 1, 260), ""},         {kV1, bcal(1, 1, 1, (13044 - 3) * 4), ""},
      {kV1, bcal(0, 0, 0, 216), kNotWellFormed},  // no room for the axis counts
      {kV1, bcal(7, 1, 1, 400), kNotWellFormed},  // more X than the request holds
      {kV1, bcal(1, 6, 1, 400), kNotWellFormed}, {kV1, bcal(1, 1, 8, 400), kNotWellFormed},
      {kV1, bcal(6, 5, 7, 252), kNotWellFormed},  // axes run past the payload
  };
  for (const auto& c : cases) {
    // Output gathers over calls, so without this a case would also be compared with the messages
    // of those before it.
    clearOutput();
    EXPECT_FALSE(process(kNameBCAL, c.version, c.payload));
    EXPECT_EQ(output(), c.line);
  }
  EXPECT_TRUE(host.sent.empty());
}

// --- BLAH ---

Bytes blah(std::size_t size = 292) {
  Bytes p = pattern(size, 3);
  // Little-endian, so bytes 2 and 1 read as 0x0102 = 258.
  p[0] = 2;
  p[1] = 1;  // data version 258
  return p;
}

TEST_F(RequestBlocksTest, BlahRequestFieldByField) {
  Bytes payload = blah(300);
  ASSERT_TRUE(process(kNameBLAH, kV1, payload));
  EXPECT_EQ(output(), "parser_info: Processing BLAH data version 258\n");
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.sent[0].selector, 46u);
  EXPECT_TRUE(host.sent[0].scalars.empty());
  const Bytes& r = host.sent[0].data;
  ASSERT_EQ(r.size(), 360u);
  EXPECT_EQ(le(r, 0, 4), 1u);
  // The last field ends at payload byte 287 + 5 = 292, which is why 292 bytes suffice and 288 are
  // refused below; the 8 extra bytes here change nothing.
  expectFields(
      r, payload,
      {{4, 3, 1, 1, 1},      {5, 8, 4, 1, 1},      {12, 12, 1, 4, 4},    {16, 35, 70, 1, 1},
       {88, 105, 16, 1, 1},  {104, 121, 10, 2, 2}, {124, 141, 11, 2, 2}, {148, 163, 10, 3, 4},
       {188, 193, 11, 2, 2}, {212, 215, 10, 4, 4}, {292, 255, 11, 2, 2}, {314, 277, 4, 1, 1},
       {318, 281, 1, 2, 2},  {320, 283, 2, 1, 1},  {322, 285, 1, 2, 2},  {324, 2, 1, 1, 1},
       {326, 4, 1, 2, 2},    {328, 6, 1, 2, 2},    {332, 16, 1, 4, 4},   {336, 20, 1, 4, 4},
       {340, 24, 1, 4, 4},   {344, 28, 1, 4, 4},   {348, 32, 1, 1, 2},   {350, 33, 1, 2, 2},
       {352, 287, 5, 1, 1}},
      {{0, 4}});
}

// The order of checks shows in the output: a wrong block version or a short payload stops before
// the data version is announced, a zero step only after it.
TEST_F(RequestBlocksTest, BlahRefusals) {
  struct Case {
    std::uint32_t version;
    std::size_t zeroAt;  // a step value made 0 (0: none)
    std::size_t size;
    const char* line;
  } cases[] = {
      {kV2, 0, 292, "parser_error: Unexpected BLAH block version 0x20000\n"},
      {kV1, 0, 288, kNotWellFormed},
      {kV1, 12, 292,
       "parser_info: Processing BLAH data version 258\n"
       "parser_error: Step values should be nonzero\n"},
      {kV1, 16, 292,
       "parser_info: Processing BLAH data version 258\n"
       "parser_error: Step values should be nonzero\n"},
      {kV1, 24, 292,
       "parser_info: Processing BLAH data version 258\n"
       "parser_error: Step values should be nonzero\n"},
  };
  for (const auto& c : cases) {
    Bytes payload = blah(c.size);
    if (c.zeroAt) std::fill_n(payload.begin() + c.zeroAt, 4, 0);
    clearOutput();
    EXPECT_FALSE(process(kNameBLAH, c.version, payload));
    EXPECT_EQ(output(), c.line);
  }
  EXPECT_TRUE(host.sent.empty());
}

// --- PSFA and PSFM ---

TEST_F(RequestBlocksTest, PsfaVersion1SizesItsDataFromTheDimensions) {
  Payload p;
  p.u8(2).u8(3).u8(0).u8(1);  // 2 × 3 × 1 × 2 × 6 = 72 bytes
  Bytes data = pattern(72);
  p.bytes.insert(p.bytes.end(), data.begin(), data.end());
  ASSERT_TRUE(process(kNamePSFA, kV1, p.bytes));
  ASSERT_EQ(host.sent.size(), 1u);
  const Sent& s = host.sent[0];
  EXPECT_EQ(s.selector, 51u);
  EXPECT_TRUE(s.scalars.empty());
  const Bytes& r = s.data;
  ASSERT_EQ(r.size(), 56u);
  EXPECT_EQ(le(r, 0, 4), 1u);
  EXPECT_EQ(r[8], 0u);
  EXPECT_EQ(r[9], 0u);
  EXPECT_TRUE(allZero(r, 10, 26));
  // The four dimension bytes arrive unchanged and in order, so 2, 3, 0, 1 read as one
  // little-endian number.
  EXPECT_EQ(le(r, 26, 4), 0x01000302u);
  EXPECT_EQ(le(r, 32, 4), 16384u);
  EXPECT_NE(le(r, 40, 8), 0u);
  EXPECT_TRUE(allZero(r, 48, 56));
  ASSERT_EQ(s.attached.size(), 16384u);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), s.attached.begin()));
  EXPECT_TRUE(allZero(s.attached, 72, 16384));
}

// The stated length and the real number of bytes are separate, so that a payload can claim more
// than it holds.
Bytes psfa2(std::uint32_t length, std::size_t dataBytes) {
  Payload p;
  p.u8(4).u8(5).u8(6).u8(7).u32(length);
  Bytes rest = pattern(dataBytes, 9);
  p.bytes.insert(p.bytes.end(), rest.begin(), rest.end());
  return p.bytes;
}

TEST_F(RequestBlocksTest, PsfaVersion2CarriesItsTrailerAndRoundsUp) {
  // One byte over 16384, so the copy has to grow to the next multiple, 32768. The 16 trailing
  // bytes follow the data directly, at the odd offset 8 + 16385.
  Bytes payload = psfa2(16385, 16385 + 16);
  ASSERT_TRUE(process(kNamePSFA, kV2, payload));
  ASSERT_EQ(host.sent.size(), 1u);
  const Bytes& r = host.sent[0].data;
  EXPECT_EQ(r[9], 1u);
  EXPECT_TRUE(
      std::equal(payload.begin() + 8 + 16385, payload.begin() + 8 + 16385 + 16, r.begin() + 10));
  EXPECT_EQ(le(r, 26, 4), 0x07060504u);
  EXPECT_EQ(le(r, 32, 4), 32768u);
  const Bytes& copy = host.sent[0].attached;
  ASSERT_EQ(copy.size(), 32768u);
  EXPECT_TRUE(std::equal(payload.begin() + 8, payload.begin() + 8 + 16385, copy.begin()));
  EXPECT_TRUE(allZero(copy, 16385, 32768));
}

TEST_F(RequestBlocksTest, PsfaOfOtherMinorVersionsSendsAnEmptyCopy) {
  ASSERT_TRUE(process(kNamePSFA, 0x10001, pattern(8)));
  ASSERT_EQ(host.sent.size(), 1u);
  const Bytes& r = host.sent[0].data;
  EXPECT_EQ(r[9], 0u);
  EXPECT_EQ(le(r, 32, 4), 0u);
  EXPECT_NE(le(r, 40, 8), 0u);  // a buffer all the same
}

TEST_F(RequestBlocksTest, PsfmDimensionsAndItsVersion1Length) {
  // 4 × 1 × (0 + 1) × (1 × 1 × 1 + 2 × 1 × (0 + 1)) = 12 bytes.
  Payload p;
  p.u8(1).u8(1).u8(0).u8(0).u8(1).u8(1).u8(1);
  Bytes data = pattern(12, 5);
  p.bytes.insert(p.bytes.end(), data.begin(), data.end());
  ASSERT_TRUE(process(kNamePSFM, kV1, p.bytes)) << output();
  ASSERT_EQ(host.sent.size(), 1u);
  const Bytes& r = host.sent[0].data;
  EXPECT_EQ(r[8], 1u);
  EXPECT_EQ(r[9], 0u);
  EXPECT_EQ(le(r, 32, 4), 16384u);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), host.sent[0].attached.begin()));

  // Seven different values, since the request scatters the dimensions over offsets 26 to 29 and 48
  // to 50 and equal ones would hide a swap.
  Payload dims;
  dims.u8(11).u8(12).u8(13).u8(14).u8(15).u8(16).u8(17).u32(2);
  Bytes rest = pattern(2 + 16);
  dims.bytes.insert(dims.bytes.end(), rest.begin(), rest.end());
  ASSERT_TRUE(process(kNamePSFM, kV2, dims.bytes)) << output();
  const Bytes& r2 = host.sent.at(1).data;
  EXPECT_EQ(r2[48], 11u);
  EXPECT_EQ(r2[49], 12u);
  EXPECT_EQ(r2[28], 13u);
  EXPECT_EQ(r2[29], 14u);
  EXPECT_EQ(r2[26], 15u);
  EXPECT_EQ(r2[27], 16u);
  EXPECT_EQ(r2[50], 17u);
  EXPECT_EQ(r2[9], 1u);
  EXPECT_TRUE(std::equal(rest.begin() + 2, rest.end(), r2.begin() + 10));
}

Bytes psfm2(std::uint32_t length, std::size_t spare) {
  Payload p;
  p.fill(7, 1).u32(length);
  // The sum length + 16 is done in 32 bits and wraps on purpose of the large case: 0xFFFFFFFF
  // gives 15 bytes of filling, not 4 GB. Widening length first would break that case.
  p.fill(length + 16 + spare, 2);
  return p.bytes;
}

TEST_F(RequestBlocksTest, PsfRefusals) {
  // Several lengths probe the arithmetic. For 17 the trailer needs 17 + 16 = 33 of 32 bytes.
  // 0xFFFFFFF8 + 16 would wrap to 8 in 32 bits and seem to fit. Dimensions of 255 ask for 255 ×
  // 255 × 256 × 256 × 6 bytes, which is beyond 32 bits.
  struct Case {
    std::uint32_t name;
    std::uint32_t version;
    Bytes payload;
    const char* line;
  } cases[] = {
      {kNamePSFA, 0x30000, pattern(80), ""},
      {kNamePSFM, 0x30000, pattern(80), ""},
      {kNamePSFA, kV1, Bytes{}, kNotWellFormed},
      {kNamePSFA, kV2, pattern(4), kNotWellFormed},
      {kNamePSFA, kV2, psfa2(17, 32), kNotWellFormed},  // trailer past the payload
      {kNamePSFA, kV2, psfa2(0xFFFFFFF8u, 32), kNotWellFormed},
      {kNamePSFA, kV1, Bytes{255, 255, 255, 255, 0, 0, 0, 0}, kNotWellFormed},
      {kNamePSFM, kV1, pattern(4), kNotWellFormed},
      {kNamePSFM, kV2, pattern(8), kNotWellFormed},
      {kNamePSFM, kV2, psfm2(1, 4), kNotWellFormed},  // four spare bytes
      {kNamePSFM, kV2, psfm2(0xFFFFFFFFu, 0), kNotWellFormed},
      {kNamePSFM, 0x10001, pattern(12), kNotWellFormed},
      // A room under 3 bytes: no length lies between room - 3 and room.
      {kNamePSFM, kV2, psfm2(1, 0), kNotWellFormed},
      {kNamePSFM, 0x20001, pattern(8), kNotWellFormed},
  };
  for (const auto& c : cases) {
    clearOutput();
    EXPECT_FALSE(process(c.name, c.version, c.payload));
    EXPECT_EQ(output(), c.line);
  }
  EXPECT_TRUE(host.sent.empty());
}

TEST_F(RequestBlocksTest, PsfmAcceptsUpToThreeSpareBytes) {
  // 7 + 4 + 2 + 16 + 3 = 32 bytes, a whole number of words, so the spare count is exactly the 3
  // asked for.
  Bytes payload = psfm2(2, 3);
  ASSERT_EQ(payload.size() % 4, 0u);
  EXPECT_TRUE(process(kNamePSFM, kV2, payload)) << output();
}

TEST_F(RequestBlocksTest, ADriverRefusalIsTheReadersResult) {
  // The three requests below are numbers 0, 1 and 2, so each of them is refused.
  host.failing = {0, 1, 2};
  EXPECT_FALSE(process(kNameBLAH, kV1, blah()));
  EXPECT_FALSE(process(kNamePSFA, kV1, Bytes{1, 1, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0}));
  EXPECT_FALSE(process(kNameBCAL, kV1, bcal(1, 1, 1, 260)));
  // A refused request is still recorded, which proves that the payloads were valid and the failure
  // came from the driver.
  EXPECT_EQ(host.sent.size(), 3u);
  EXPECT_EQ(output(), "parser_info: Processing BLAH data version 258\n");
}

}  // namespace
}  // namespace calibration_parser_test
