/*
 * Drives the protobuf wire reader and writer, the repeated-number storage and the message base
 * class with hand-encoded bytes. Reader tests check the value and also the cursor left behind:
 * _pos is the next byte, _length is the current section's end as an absolute offset, and _error
 * turns nonzero on failure. Writer tests compare whole buffers, and the size tests tie the
 * PBSizeOf functions to what the writers append. Marks work in pairs on both sides: placing one
 * opens a length-prefixed section, recalling it closes the section, inner before outer. A
 * one-field message near the end exercises the base class.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/pb/PBCodable.h"

namespace {

using Bytes = core::Data;

// One input with its expected result. Cases without an error are read a second time with more
// bytes behind them.
struct VarintCase {
  Bytes bytes;
  std::uint64_t value;
  bool error;
  std::uint64_t pos;  // where reading stops
};

TEST(PBDataReaderTest, VarintRule) {
  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  // Each byte carries seven bits, lowest group first, and its top bit says that another follows:
  // 96 01 is 0x16 + (1 << 7) = 22 + 128 = 150. A cut-off varint gives 0 and leaves the position
  // behind the bytes it used, so {80} stops at 1.
  const std::vector<VarintCase> cases = {
      {{0x00}, 0, false, 1},
      {{0x7F}, 127, false, 1},
      {{0x80, 0x01}, 128, false, 2},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 0xFFFFFFFFu, false, 5},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, max, false, 10},
      // A tenth byte with its continuation bit gives 0 without an error, and
      // reading goes on behind it.
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x05}, 0, false, 10},
      {{0x80}, 0, true, 1},
      {{}, 0, true, 0},
      {{0x96, 0x01, 0x7F}, 150, false, 2},
  };
  for (const auto& c : cases) {
    PBDataReader reader(c.bytes);
    EXPECT_EQ(PBReaderReadVarint(reader), c.value) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(reader._error != 0, c.error) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(reader._pos, c.pos) << ::testing::PrintToString(c.bytes);
    // More bytes would complete a cut-off varint, {80} followed by 01 being 128, so failing cases
    // can't be repeated this way.
    if (c.error) continue;
    // With ten bytes or more left, the same varint reads the same way.
    Bytes followed = c.bytes;
    // Twelve extra bytes leave at least ten to read even for a one-byte case. A read that runs on
    // into them shows up in the value or the position.
    followed.insert(followed.end(), 12, 0x01);
    PBDataReader far(followed);
    EXPECT_EQ(PBReaderReadVarint(far), c.value) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(far._error, 0) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(far._pos, c.pos) << ::testing::PrintToString(c.bytes);
  }
}

TEST(PBDataReaderTest, VarintStopsAtTheSectionLimitNotTheBuffer) {
  const Bytes bytes = {0x80, 0x01};
  PBDataReader reader(bytes);
  // The section now ends after the first byte, although the buffer still holds the 01 that would
  // complete 128.
  reader._length = 1;
  EXPECT_EQ(PBReaderReadVarint(reader), 0u);
  EXPECT_EQ(reader._error, 1);
  EXPECT_EQ(reader._pos, 1u);
}

// An expected key is taken only in its shortest form and only when all of it
// lies inside the section; otherwise nothing is read.
TEST(PBDataReaderTest, SkipKeyTakesOnlyTheWholeShortestKey) {
  struct Case {
    Bytes bytes;
    std::uint64_t length;  // the section's end
    bool taken;
  };
  // Key 0x3F8 (field 127, wire type 0) is F8 07.
  const std::vector<Case> cases = {
      {{0xF8, 0x07, 0x01}, 3, true},
      {{0xF8, 0x07}, 2, true},
      {{0xF8, 0x07}, 1, false},
      {{0xF8}, 1, false},
      {{0xF8, 0x87, 0x00}, 3, false},
      {{0x78, 0x07}, 2, false},
      {{}, 0, false},
  };
  // 0x3F8 is 1016: its low seven bits 0x78 plus the continuation bit give F8, and 1016 >> 7 gives
  // 07. F8 87 00 decodes to the same number but is one byte too long, and 78 07 lacks the
  // continuation bit, so neither is taken.
  for (const auto& c : cases) {
    // The section's end is passed apart from the buffer's, so F8 07 with length 1 has its second
    // byte in memory but out of bounds.
    PBDataReader reader(c.bytes.data(), c.length);
    EXPECT_EQ(PBReaderSkipKey<0x3F8>(reader), c.taken) << ::testing::PrintToString(c.bytes);
    // A refused key moves nothing and sets no error, so a caller can still read the same bytes as
    // an ordinary key.
    EXPECT_EQ(reader._pos, c.taken ? 2u : 0u);
    EXPECT_EQ(reader._error, 0);
  }
  const Bytes one = {0x08, 0x96, 0x01};
  PBDataReader reader(one);
  EXPECT_TRUE(PBReaderSkipKey<8>(reader));
  // The next byte is 96, the value of field 1 and not another key 08, so the position stays at 1.
  EXPECT_FALSE(PBReaderSkipKey<8>(reader));
  EXPECT_EQ(reader._pos, 1u);
}

TEST(PBDataReaderTest, ZigZagKeepsEveryValue) {
  // Zigzag maps 0, -1, 1, -2 to 0, 1, 2, 3, which keeps small magnitudes short. 1073741824 is 2^30
  // and doubles to 2^31, setting the top bit, so decoding has to shift without carrying a sign.
  // The minimum maps to 0xFFFFFFFF.
  const std::vector<std::int32_t> values = {0,
                                            1,
                                            -1,
                                            2,
                                            -100,
                                            1073741824,
                                            std::numeric_limits<std::int32_t>::max(),
                                            std::numeric_limits<std::int32_t>::min()};
  for (std::int32_t v : values) EXPECT_EQ(PBDecodeZigZag32(PBEncodeZigZag32(v)), v);
  // 0xC7 is 199; odd codes are negative, so it stands for -(199 + 1) / 2 = -100.
  EXPECT_EQ(PBDecodeZigZag32(0xC7), -100);
  EXPECT_EQ(PBEncodeZigZag32(-1), 1u);
  // Only the low 32 bits of the varint count.
  EXPECT_EQ(PBDecodeZigZag32(0x100000003ull), -2);
}

TEST(PBDataReaderTest, ReadDataAndStringTakeTheirLength) {
  // Three length-prefixed values in a row: "abc", an empty one, and one that claims two bytes
  // where a single byte is left.
  const Bytes bytes = {0x03, 'a', 'b', 'c', 0x00, 0x02, 'x'};
  PBDataReader reader(bytes);
  EXPECT_EQ(PBReaderReadString(reader), std::optional<core::Text>("abc"));
  // Length 0 gives a value that is present and empty, unlike the nullopt of a failed read.
  EXPECT_EQ(PBReaderReadData(reader), std::optional<core::Data>(core::Data{}));
  EXPECT_EQ(reader._error, 0);
  // The last length runs past the end.
  EXPECT_EQ(PBReaderReadData(reader), std::nullopt);
  EXPECT_EQ(reader._error, 1);
}

// Read into a field that already holds a value, the new value replaces it
// whole; a failed read leaves the field empty.
TEST(PBDataReaderTest, ReadIntoAFieldReplacesWhatItHeld) {
  // The lengths are 4, 1 and 5, and the last has only one byte behind it.
  const Bytes bytes = {0x04, 'l', 'o', 'n', 'g', 0x01, 's', 0x05, 'x'};
  std::optional<core::Text> text;
  std::optional<core::Data> data;
  PBDataReader reader(bytes);
  PBReaderReadStringInto(reader, text);
  EXPECT_EQ(text, std::optional<core::Text>("long"));
  PBReaderReadStringInto(reader, text);
  // The shorter value shows that no old tail survives: overwriting just the first byte of "long"
  // would give "song".
  EXPECT_EQ(text, std::optional<core::Text>("s"));
  PBReaderReadStringInto(reader, text);
  EXPECT_EQ(text, std::nullopt);
  // The first reader ended in an error, so the data variant starts again at the front with its own
  // reader.
  PBDataReader again(bytes);
  PBReaderReadDataInto(again, data);
  EXPECT_EQ(data, std::optional<core::Data>(core::Data{'l', 'o', 'n', 'g'}));
  PBReaderReadDataInto(again, data);
  EXPECT_EQ(data, std::optional<core::Data>(core::Data{'s'}));
  PBReaderReadDataInto(again, data);
  EXPECT_EQ(data, std::nullopt);
  EXPECT_EQ(again._error, 1);
}

TEST(PBDataReaderTest, HugeLengthsNeverWrapAround) {
  // A ten-byte length near 2^64 would wrap pos + length; it must fail.
  const Bytes bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 'a'};
  // The length is 2^64 - 1 and reading stands at 10 behind it, so pos + length would wrap to 9,
  // which looks inside the 11 bytes. Data, string and mark each get a fresh reader, because a
  // failure leaves the error set.
  for (int which = 0; which < 3; ++which) {
    PBDataReader reader(bytes);
    bool ok = true;
    if (which == 0) ok = PBReaderReadData(reader).has_value();
    if (which == 1) ok = PBReaderReadString(reader).has_value();
    if (which == 2) {
      PBDataReaderMark mark;
      ok = PBReaderPlaceMark(reader, &mark);
    }
    EXPECT_FALSE(ok) << which;
    EXPECT_EQ(reader._error, 1) << which;
    // A failed mark must not install the bogus length as the section's end.
    EXPECT_EQ(reader._length, bytes.size()) << which;
  }
  PBDataReader reader(bytes);
  // Skipping wire type 2 takes its length from the input too, so it needs the same bound.
  EXPECT_FALSE(PBReaderSkipValueWithTag(reader, 1, 2));
}

TEST(PBDataReaderTest, InvalidUTF8BecomesReplacementCharacters) {
  // The UTF-8 encoding of U+FFFD.
  const std::string fffd = "\xEF\xBF\xBD";
  // A cut-off but so far valid prefix such as E2 82 is replaced as a unit, while bytes that can't
  // begin or continue a sequence are replaced one by one: C0 AF gives two characters and ED A0 80
  // gives three. Some literals are split because a hex escape takes in every hex digit that
  // follows, so "\xFFb" would not be FF and then b.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB6", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB6"},
      {"a\xFF"
       "b",
       "a" + fffd + "b"},
      {"\xC0\xAF", fffd + fffd},                        // overlong
      {"\xE2\x82", fffd},                               // cut off
      {"\xED\xA0\x80", fffd + fffd + fffd},             // surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"\x80x", fffd + "x"},                            // stray continuation
      {std::string("\0z", 2), std::string("\0z", 2)},   // NUL is valid
      {"\xFF", fffd},
      {"ab\xC3", "ab" + fffd},
      {"\xC3\xA9\xFF\xFExy\xE2\x82\xACz\xE2", "\xC3\xA9" + fffd + fffd + "xy\xE2\x82\xACz" + fffd},
      // Around runs of eight ASCII bytes.
      {"1234567\xFF", "1234567" + fffd},
      {"12345678\xFF", "12345678" + fffd},
      {"123456789\xFF"
       "abcdefgh",
       "123456789" + fffd + "abcdefgh"},
      {"12345678abcdefg\xC3\xA9xyz", "12345678abcdefg\xC3\xA9xyz"},
      {"abcdefg\xC3\xA9", "abcdefg\xC3\xA9"},
      {"abcdefg\xC3", "abcdefg" + fffd},
      {"\xFF"
       "abcdefghijklmnop",
       fffd + "abcdefghijklmnop"},
  };
  for (const auto& [in, out] : cases) {
    // A single length byte is enough only for inputs below 128 bytes; a longer case would need a
    // real varint here.
    Bytes bytes = {static_cast<std::uint8_t>(in.size())};
    bytes.insert(bytes.end(), in.begin(), in.end());
    PBDataReader reader(bytes);
    EXPECT_EQ(PBReaderReadString(reader), std::optional<core::Text>(out)) << in;
  }
}

TEST(PBDataReaderTest, MarksEnterAndLeaveSections) {
  // Section of 4 bytes {02, 'x', 'y', 07} then 09.
  const Bytes bytes = {0x04, 0x02, 0x01, 0x02, 0x07, 0x09};
  PBDataReader reader(bytes);
  PBDataReaderMark outer;
  ASSERT_TRUE(PBReaderPlaceMark(reader, &outer));
  // The length byte has been read, so the section ends at 1 + 4 = 5.
  EXPECT_EQ(reader._length, 5u);
  PBDataReaderMark inner;
  ASSERT_TRUE(PBReaderPlaceMark(reader, &inner));
  // In the same way the inner section ends at 2 + 2 = 4, and the mark keeps the outer end 5 for
  // the recall.
  EXPECT_EQ(reader._length, 4u);
  // The inner section is left unread; reading resumes at its end.
  PBReaderRecallMark(reader, &inner);
  EXPECT_EQ(reader._pos, 4u);
  EXPECT_EQ(reader._length, 5u);
  // The byte at offset 4 is the last of the outer section, so it's readable only once the outer
  // end is back.
  EXPECT_EQ(PBReaderReadVarint(reader), 7u);
  PBReaderRecallMark(reader, &outer);
  EXPECT_EQ(reader._length, bytes.size());
  EXPECT_EQ(PBReaderReadVarint(reader), 9u);
  EXPECT_EQ(reader._error, 0);
}

TEST(PBDataReaderTest, ASectionNeverReachesPastItsEnclosingSection) {
  // The inner length 3 fits in the buffer but not in the outer section of 2.
  const Bytes bytes = {0x02, 0x03, 0x01, 0x01, 0x01};
  PBDataReader reader(bytes);
  PBDataReaderMark outer;
  ASSERT_TRUE(PBReaderPlaceMark(reader, &outer));
  PBDataReaderMark inner;
  // Reading stands at 2 behind the inner length, and 2 + 3 = 5 is the buffer's end but lies past
  // the outer end, 1 + 2 = 3.
  EXPECT_FALSE(PBReaderPlaceMark(reader, &inner));
  // The refused section leaves the outer bound in force.
  EXPECT_EQ(reader._length, 3u);
  EXPECT_FALSE(PBReaderReadData(reader).has_value());
}

TEST(PBDataReaderTest, PlaceMarkWithACutOffLengthFails) {
  const Bytes bytes = {0x80};
  PBDataReader reader(bytes);
  PBDataReaderMark mark;
  // 80 announces another byte that isn't there; with no complete length there's no section to
  // enter.
  EXPECT_FALSE(PBReaderPlaceMark(reader, &mark));
  EXPECT_EQ(reader._error, 1);
}

// One field value to skip; pos is compared only where ok is true.
struct SkipCase {
  std::uint32_t tag;
  std::uint8_t type;
  Bytes bytes;  // the value after its key
  bool ok;
  std::uint64_t pos;
};

TEST(PBDataReaderTest, SkipValueWithTag) {
  // The trailing 55 belongs to whatever comes next, so a skip that goes too far shows in the
  // position. In the first group, 10 05 is field 2, 1B opens group 3, 08 01 lies inside it, 1C
  // closes it and 0C closes group 1, seven bytes in all. 14 is the end key of field 2, which can't
  // close group 1.
  const std::vector<SkipCase> cases = {
      {1, 0, {0x96, 0x01, 0x55}, true, 2},
      {1, 0, {0x96}, false, 1},
      {1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 0x55}, true, 8},
      {1, 1, {1, 2, 3, 4, 5, 6, 7}, false, 0},
      {1, 5, {1, 2, 3, 4, 0x55}, true, 4},
      {1, 5, {1, 2, 3}, false, 0},
      {1, 2, {0x02, 0xAA, 0xBB, 0x55}, true, 3},
      {1, 2, {0x05, 0xAA}, false, 1},
      // A group of field 1 holding field 2 = 5 and a nested group of field 3.
      {1, 3, {0x10, 0x05, 0x1B, 0x08, 0x01, 0x1C, 0x0C, 0x55}, true, 7},
      // An end-group key of another field.
      {1, 3, {0x10, 0x05, 0x14}, false, 3},
      // A group that never ends.
      {1, 3, {0x10, 0x05}, false, 2},
      {1, 4, {0x00}, false, 0},
      {1, 6, {0x00}, false, 0},
      {1, 7, {0x00}, false, 0},
  };
  for (const auto& c : cases) {
    PBDataReader reader(c.bytes);
    // The key counts as already read, so its field number and wire type come in as arguments and
    // the bytes begin with the value.
    const bool ok = PBReaderSkipValueWithTag(reader, c.tag, c.type);
    EXPECT_EQ(ok, c.ok) << int(c.type) << " " << ::testing::PrintToString(c.bytes);
    // The error flag has to agree with the answer, for unsupported wire types as well as for short
    // input.
    EXPECT_EQ(reader._error == 0, c.ok) << ::testing::PrintToString(c.bytes);
    if (c.ok) {
      EXPECT_EQ(reader._pos, c.pos) << ::testing::PrintToString(c.bytes);
    }
  }
}

TEST(PBDataReaderTest, NestedGroupsAreSkippedToABoundedDepth) {
  // Builds a balanced nest less its first start key: depth 1 is just 0C, and depth 3 is 0B 0B 0C
  // 0C 0C.
  auto nested = [](unsigned depth) {
    Bytes bytes;  // the start key of the outermost group has been read
    for (unsigned i = 1; i < depth; ++i) bytes.push_back(0x0B);  // start group 1
    for (unsigned i = 0; i < depth; ++i) bytes.push_back(0x0C);  // end group 1
    return bytes;
  };
  {
    // The outermost group counts towards the limit: exactly the maximum passes, and one level more
    // fails although its keys balance.
    const Bytes bytes = nested(kPBMaxGroupDepth);
    PBDataReader reader(bytes);
    EXPECT_TRUE(PBReaderSkipValueWithTag(reader, 1, 3));
    EXPECT_EQ(reader._pos, bytes.size());
  }
  {
    const Bytes bytes = nested(kPBMaxGroupDepth + 1);
    PBDataReader reader(bytes);
    EXPECT_FALSE(PBReaderSkipValueWithTag(reader, 1, 3));
  }
  {
    // Far deeper than any stack would take if skipping recursed.
    const Bytes bytes(1000000, 0x0B);
    PBDataReader reader(bytes);
    EXPECT_FALSE(PBReaderSkipValueWithTag(reader, 1, 3));
  }
}

// The writer is a plain function pointer, so a case's lambda can't capture anything.
struct WriteCase {
  std::string name;
  void (*write)(PBDataWriter&);
  Bytes bytes;
};

TEST(PBDataWriterTest, FieldWriters) {
  // A key is field << 3 | wire type, itself a varint: field 3 with type 2 is 1A, and field 24 with
  // type 2 is 194, written C2 01. A negative int32 is widened to 64 bits with its sign and takes
  // ten bytes, while sint32 -100 becomes 199 and takes two. False is written like any other value,
  // so leaving a field out is up to the caller.
  const std::vector<WriteCase> cases = {
      {"uint32", [](PBDataWriter& w) { PBDataWriterWriteUint32Field(w, 123, 1); }, {0x08, 0x7B}},
      {"uint32 max",
       [](PBDataWriter& w) { PBDataWriterWriteUint32Field(w, 0xFFFFFFFF, 2); },
       {0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
      {"uint64",
       [](PBDataWriter& w) { PBDataWriterWriteUint64Field(w, 1ull << 63, 1); },
       {0x08, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}},
      {"int32 negative",
       [](PBDataWriter& w) { PBDataWriterWriteInt32Field(w, -1, 3); },
       {0x18, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
      {"sint32",
       [](PBDataWriter& w) { PBDataWriterWriteSint32Field(w, -100, 11); },
       {0x58, 0xC7, 0x01}},
      {"bool", [](PBDataWriter& w) { PBDataWriterWriteBOOLField(w, true, 7); }, {0x38, 0x01}},
      {"bool no", [](PBDataWriter& w) { PBDataWriterWriteBOOLField(w, false, 7); }, {0x38, 0x00}},
      {"two-byte key",
       [](PBDataWriter& w) { PBDataWriterWriteUint32Field(w, 1, 127); },
       {0xF8, 0x07, 0x01}},
      {"data",
       [](PBDataWriter& w) {
         PBDataWriterWriteDataField(w, core::Data{1, 2}, 24);
       },
       {0xC2, 0x01, 0x02, 0x01, 0x02}},
      {"string",
       [](PBDataWriter& w) { PBDataWriterWriteStringField(w, "ab", 3); },
       {0x1A, 0x02, 'a', 'b'}},
      {"packed value alone",
       [](PBDataWriter& w) {
         // This field number suppresses the key, leaving the bare values: 300 is AC 02, and -1 in
         // zigzag form is 01.
         PBDataWriterWriteUint32Field(w, 300, kPBPackedValue);
         PBDataWriterWriteSint32Field(w, -1, kPBPackedValue);
       },
       {0xAC, 0x02, 0x01}},
      {"packed run",
       [](PBDataWriter& w) {
         PBDataWriterMark mark;
         PBDataWriterPlaceMark(w, &mark, 2);
         PBDataWriterWriteUint32Field(w, 3, kPBPackedValue);
         PBDataWriterWriteUint32Field(w, 7, kPBPackedValue);
         // The length is known only now; recalling the mark puts the 02 in front of the values
         // already written.
         PBDataWriterRecallMark(w, &mark);
       },
       {0x12, 0x02, 0x03, 0x07}},
      {"empty section",
       [](PBDataWriter& w) {
         PBDataWriterMark mark;
         PBDataWriterPlaceMark(w, &mark, 1);
         // A section without content still gets its key and a zero length.
         PBDataWriterRecallMark(w, &mark);
       },
       {0x0A, 0x00}},
  };
  for (const auto& c : cases) {
    PBDataWriter writer;
    c.write(writer);
    EXPECT_EQ(writer.data(), c.bytes) << c.name;
  }
}

// Each size counts exactly the bytes its writer writes, at every varint
// length step.
TEST(PBDataWriterTest, SizesMatchTheBytesWritten) {
  std::vector<std::uint32_t> values;
  for (unsigned bits = 0; bits <= 32; ++bits) {
    // The 64-bit type keeps the shift by 32 defined. Each round adds the values on both sides of a
    // power of two, such as 127 and 128, where the length goes from one byte to two; the last adds
    // only 0xFFFFFFFF, since 2^32 doesn't fit.
    const std::uint64_t step = 1ull << bits;
    if (step > 1) values.push_back(static_cast<std::uint32_t>(step - 1));
    if (step <= 0xFFFFFFFFull) values.push_back(static_cast<std::uint32_t>(step));
  }
  // Measures a write by running it on an empty writer.
  const auto written = [](auto write) {
    PBDataWriter writer;
    write(writer);
    return writer.size();
  };
  // These sums hold the values' bytes alone, without the key and length of the run.
  std::size_t runU = 0;
  std::size_t runS = 0;
  std::vector<std::int32_t> signedValues;
  for (std::uint32_t v : values) {
    // The same bit patterns read as signed numbers, so those from 2^31 up test negative values.
    const auto s = static_cast<std::int32_t>(v);
    signedValues.push_back(s);
    EXPECT_EQ(PBSizeOfUint32Field(v, 1),
              written([&](PBDataWriter& w) { PBDataWriterWriteUint32Field(w, v, 1); }))
        << v;
    // Field 127 has a two-byte key, so the key's share of the size is tested beyond one byte too.
    EXPECT_EQ(PBSizeOfSint32Field(s, 127),
              written([&](PBDataWriter& w) { PBDataWriterWriteSint32Field(w, s, 127); }))
        << s;
    runU += PBSizeOfUint32Field(v, kPBPackedValue);
    runS += PBSizeOfSint32Field(s, kPBPackedValue);
  }
  // PBSizeOfPackedRun turns the sum of the values into the size of the whole field, adding the key
  // and the length varint.
  EXPECT_EQ(PBSizeOfPackedRun(runU, 5), written([&](PBDataWriter& w) {
              PBDataWriterWritePackedUint32(w, values.data(), values.size(), 5);
            }));
  EXPECT_EQ(PBSizeOfPackedRun(runS, 6), written([&](PBDataWriter& w) {
              PBDataWriterWritePackedSint32(w, signedValues.data(), signedValues.size(), 6);
            }));
  // Sizing a whole array at once must agree with adding up its values one by one.
  EXPECT_EQ(PBSizeOfPackedUint32Values(values.data(), values.size()), runU);
  EXPECT_EQ(PBSizeOfPackedSint32Values(signedValues.data(), signedValues.size()), runS);

  // int32 and uint64 runs, at every varint length step of 64 bits.
  std::size_t runI = 0;
  std::size_t runL = 0;
  std::vector<std::uint64_t> longValues;
  // Stopping at 63 keeps the shift defined. The last round gives 2^63 - 1, which takes nine bytes,
  // and 2^63, which takes ten.
  for (unsigned bits = 0; bits < 64; ++bits) {
    for (const std::uint64_t v : {(1ull << bits) - 1, 1ull << bits}) {
      longValues.push_back(v);
      runL += PBSizeOfUint64Field(v, kPBPackedValue);
      EXPECT_EQ(PBSizeOfUint64Field(v, 1),
                written([&](PBDataWriter& w) { PBDataWriterWriteUint64Field(w, v, 1); }))
          << v;
    }
  }
  // Every negative value counts ten bytes here, unlike in the sint32 run.
  for (std::int32_t s : signedValues) runI += PBSizeOfInt32Field(s, kPBPackedValue);
  EXPECT_EQ(PBSizeOfPackedUint64Values(longValues.data(), longValues.size()), runL);
  EXPECT_EQ(PBSizeOfPackedInt32Values(signedValues.data(), signedValues.size()), runI);
  EXPECT_EQ(PBSizeOfPackedRun(runL, 7), written([&](PBDataWriter& w) {
              PBDataWriterWritePackedUint64(w, longValues.data(), longValues.size(), 7);
            }));
  EXPECT_EQ(PBSizeOfPackedRun(runI, 8), written([&](PBDataWriter& w) {
              PBDataWriterWritePackedInt32(w, signedValues.data(), signedValues.size(), 8);
            }));
}

// A run whose values all take one byte is written by a loop of its own.
TEST(PBDataWriterTest, PackedRunsOfOneBytePerValue) {
  const std::uint32_t u[] = {0, 1, 127};
  // In zigzag form these are 0, 1, 126 and 127; 63 and -64 are the outermost values that still fit
  // one byte.
  const std::int32_t s[] = {0, -1, 63, -64};
  const std::uint64_t l[] = {5, 127};
  PBDataWriter writer;
  PBDataWriterWritePackedUint32(writer, u, 3, 1);
  PBDataWriterWritePackedSint32(writer, s, 4, 2);
  // Only the 63 is passed, since a negative plain int32 would take ten bytes.
  PBDataWriterWritePackedInt32(writer, s + 2, 1, 3);
  PBDataWriterWritePackedUint64(writer, l, 2, 4);
  EXPECT_EQ(writer.data(), (Bytes{0x0A, 0x03, 0x00, 0x01, 0x7F, 0x12, 0x04, 0x00, 0x01, 0x7E, 0x7F,
                                  0x1A, 0x01, 0x3F, 0x22, 0x02, 0x05, 0x7F}));
}

TEST(PBDataWriterTest, LongNestedSectionsGetTheirFullLength) {
  PBDataWriter writer;
  PBDataWriterMark outer;
  PBDataWriterPlaceMark(writer, &outer, 1);
  PBDataWriterMark inner;
  PBDataWriterPlaceMark(writer, &inner, 2);
  // 200 bytes push every length over 127 and so into two bytes: the inner section holds 1 + 2 +
  // 200 = 203 bytes, and the outer one 1 + 2 + 203 plus the two of field 4, 208 in all.
  const core::Data payload(200, 0xAB);
  PBDataWriterWriteDataField(writer, payload, 3);
  // The inner section closes before field 4 is written, which makes that field part of the outer
  // one.
  PBDataWriterRecallMark(writer, &inner);
  PBDataWriterWriteUint32Field(writer, 5, 4);
  PBDataWriterRecallMark(writer, &outer);

  // Read it back: the lengths must frame exactly what was written.
  PBDataReader reader(writer.data());
  EXPECT_EQ(PBReaderReadVarint(reader), 0x0Au);
  PBDataReaderMark o;
  ASSERT_TRUE(PBReaderPlaceMark(reader, &o));
  EXPECT_EQ(reader._length, writer.data().size());
  EXPECT_EQ(PBReaderReadVarint(reader), 0x12u);
  PBDataReaderMark i;
  ASSERT_TRUE(PBReaderPlaceMark(reader, &i));
  EXPECT_EQ(PBReaderReadVarint(reader), 0x1Au);
  EXPECT_EQ(PBReaderReadData(reader), std::optional<core::Data>(payload));
  // The payload ends exactly at the inner section's end, so the inner length counts neither too
  // much nor too little.
  EXPECT_EQ(reader._pos, reader._length);
  PBReaderRecallMark(reader, &i);
  EXPECT_EQ(PBReaderReadVarint(reader), 0x20u);
  EXPECT_EQ(PBReaderReadVarint(reader), 5u);
  EXPECT_EQ(reader._pos, reader._length);
  PBReaderRecallMark(reader, &o);
  EXPECT_EQ(reader._pos, writer.data().size());
  EXPECT_EQ(reader._error, 0);
}

TEST(PBRepeatedTest, StorageOperations) {
  PBRepeatedUInt32 a;
  EXPECT_EQ(a.count, 0u);
  // Twenty additions make the storage grow on the way; size is its capacity and count the part in
  // use.
  for (std::uint32_t v = 0; v < 20; ++v) PBRepeatedUInt32Add(&a, v * 3);
  ASSERT_EQ(a.count, 20u);
  EXPECT_GE(a.size, a.count);
  EXPECT_EQ(a.list[19], 57u);

  PBRepeatedUInt32 b;
  PBRepeatedUInt32Copy(&b, &a);
  EXPECT_TRUE(PBRepeatedUInt32IsEqual(&a, &b));
  EXPECT_EQ(PBRepeatedUInt32Hash(&a), PBRepeatedUInt32Hash(&b));
  // Copying a run onto itself must not lose its values.
  PBRepeatedUInt32Copy(&b, &b);
  EXPECT_TRUE(PBRepeatedUInt32IsEqual(&a, &b));

  // Setting from the storage's own values.
  PBRepeatedUInt32Set(&b, b.list + 18, 2);
  // The source pointed into b's own list, so the values 18 * 3 and 19 * 3 had to outlive the
  // change of storage.
  ASSERT_EQ(b.count, 2u);
  EXPECT_EQ(b.list[0], 54u);
  EXPECT_EQ(b.list[1], 57u);
  EXPECT_FALSE(PBRepeatedUInt32IsEqual(&a, &b));

  PBRepeatedUInt32Clear(&a);
  EXPECT_EQ(a.count, 0u);
  // Clearing drops the list and not just the count, and the result compares and hashes like a run
  // that was never filled.
  EXPECT_EQ(a.list, nullptr);
  PBRepeatedUInt32 empty;
  EXPECT_TRUE(PBRepeatedUInt32IsEqual(&a, &empty));
  EXPECT_EQ(PBRepeatedUInt32Hash(&a), PBRepeatedUInt32Hash(&empty));
  EXPECT_EQ(PBRepeatedUInt32NSArray(&a), core::Array{});
}

// Runs move between the block cache's size classes and past the largest
// one as they grow, shrink by Set and are copied; each keeps its values.
TEST(PBRepeatedTest, RunsKeepTheirValuesAcrossBlockSizes) {
  PBRepeatedUInt64 a;
  // 2000 values of eight bytes make 16000 bytes, reached by growing step by step.
  for (std::uint64_t v = 0; v < 2000; ++v) PBRepeatedUInt64Add(&a, v * 7);
  PBRepeatedUInt64 b;
  PBRepeatedUInt64Copy(&b, &a);
  ASSERT_TRUE(PBRepeatedUInt64IsEqual(&a, &b));
  // From inside the large run into a small one, and back out of it.
  PBRepeatedUInt64Set(&b, b.list + 1990, 10);
  ASSERT_EQ(b.count, 10u);
  // b now holds the old elements 1990 to 1999, so its last value is 1999 * 7.
  EXPECT_EQ(b.list[9], 1999u * 7);
  // Here the source is the front of a's own list; the copy that follows then has to make room for
  // ten values again.
  PBRepeatedUInt64Set(&a, a.list, 3);
  PBRepeatedUInt64Copy(&a, &b);
  EXPECT_TRUE(PBRepeatedUInt64IsEqual(&a, &b));
  PBRepeatedUInt64Clear(&b);
  for (std::uint64_t v = 0; v < 600; ++v) PBRepeatedUInt64Add(&b, v);
  EXPECT_EQ(b.list[599], 599u);
  // Clearing and refilling b left a alone, so a copy doesn't share its source's storage.
  EXPECT_EQ(a.list[0], 1990u * 7);
}

TEST(PBRepeatedTest, ArraysHoldNumbersOfTheElementKind) {
  PBRepeatedUInt32 u32;
  // This value and 1 << 63 have their top bit set and would turn negative in a signed number of
  // the same width, hence the checks on the kind.
  PBRepeatedUInt32Add(&u32, 0xFFFFFFFF);
  PBRepeatedUInt64 u64;
  PBRepeatedUInt64Add(&u64, 1ull << 63);
  PBRepeatedInt32 i32;
  PBRepeatedInt32Add(&i32, -5);
  const core::Array a = PBRepeatedUInt32NSArray(&u32);
  const core::Array b = PBRepeatedUInt64NSArray(&u64);
  const core::Array c = PBRepeatedInt32NSArray(&i32);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(a[0].number()->kind(), core::Number::Kind::UInt32);
  EXPECT_EQ(a[0].number()->unsignedIntValue(), 0xFFFFFFFFu);
  EXPECT_EQ(b[0].number()->kind(), core::Number::Kind::UInt64);
  EXPECT_EQ(b[0].number()->unsignedLongLongValue(), 1ull << 63);
  EXPECT_EQ(c[0].number()->kind(), core::Number::Kind::Int32);
  EXPECT_EQ(c[0].number()->intValue(), -5);
}

// A message of one uint32 field 1, enough to try the base class.
class OneField final : public PBCodable {
 public:
  // The descriptor is built once, on first use; its lambdas create an empty message or one read
  // from data without the caller naming the type.
  static const PBCodableClass& klass() {
    static const PBCodableClass c{
        "OneField", [] { return std::shared_ptr<PBCodable>(std::make_shared<OneField>()); },
        [](const core::Data& d) { return std::shared_ptr<PBCodable>(initWithData<OneField>(d)); }};
    return c;
  }
  const PBCodableClass& codableClass() const override { return klass(); }
  bool readFrom(PBDataReader& r) override {
    // The bound is the section's end, so the same loop reads a message nested in another one.
    while (r._pos < r._length && !r._error) {
      const std::uint64_t key = PBReaderReadVarint(r);
      // An end-group key ends the message without an error; a failed key read leaves here too and
      // is told apart by the final return.
      if (r._error || (key & 7) == 4) break;
      if ((key >> 3) == 1) {
        has = true;
        // A wider varint is cut to its low 32 bits.
        value = static_cast<std::uint32_t>(PBReaderReadVarint(r));
      } else if (!PBReaderSkipValueWithTag(r, static_cast<std::uint32_t>(key >> 3),
                                           static_cast<std::uint8_t>(key & 7))) {
        return false;
      }
    }
    return !r._error;
  }
  void writeTo(PBDataWriter& w) const override {
    // Presence decides, not the value: a field set to 0 is still written.
    if (has) PBDataWriterWriteUint32Field(w, value, 1);
  }
  bool isEqual(const PBCodable&) const override { return false; }
  std::uint64_t hash() const override { return value; }
  core::Dictionary dictionaryRepresentation() const override {
    core::Dictionary d;
    if (has) d.emplace("value", core::Number::fromUInt32(value));
    return d;
  }
  std::shared_ptr<PBCodable> copyCodable() const override { return nullptr; }
  void copyTo(PBCodable&) const override {}
  void mergeFrom(const PBCodable&) override {}

  bool has = false;
  std::uint32_t value = 0;
};

TEST(PBCodableTest, InitWithDataYieldsNothingWhenTheReadFails) {
  // 08 is the key of field 1 and 2A is 42.
  auto good = PBCodable::initWithData<OneField>(core::Data{0x08, 0x2A});
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->value, 42u);
  // A key with no value behind it fails the whole message, so no half-read object comes back.
  EXPECT_EQ(PBCodable::initWithData<OneField>(core::Data{0x08}), nullptr);
  // 12 05 is the unknown field 2 claiming five bytes that aren't there; the failed skip counts as
  // a failed read.
  EXPECT_EQ(OneField::klass().fromData(core::Data{0x12, 0x05}), nullptr);
  // Empty input is a valid message with no fields set.
  ASSERT_NE(OneField::klass().fromData(core::Data{}), nullptr);
}

TEST(PBCodableTest, DescriptionAndData) {
  OneField m;
  m.has = true;
  m.value = 7;
  EXPECT_EQ(m.data(), (core::Data{0x08, 0x07}));
  // The address differs from run to run, so only its form is checked.
  EXPECT_THAT(m.baseDescription(), ::testing::MatchesRegex("<OneField: 0x[0-9a-f]+>"));
  EXPECT_EQ(m.description(), m.baseDescription() + " {\n    value = 7;\n}");

  PBDataWriter writer;
  // The submessage is framed as field 3: key 1A, length 2, then the same two bytes that m.data()
  // gives.
  PBDataWriterWriteSubmessage(writer, m, 3);
  EXPECT_EQ(writer.data(), (core::Data{0x1A, 0x02, 0x08, 0x07}));
}

}  // namespace
