// Every generated reader goes straight from a field to the next when the key
// it expects comes next, and takes the general loop otherwise. A key written
// one byte longer than needed reads as the same key but is never expected,
// so a payload with every key so written takes the general loop all the way:
// whatever the order, the cut or the fault, both must read alike.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/messages/KBBMetricUtility.h"
#include "app/messages/MessageRegistry.h"
#include "app/messages/MessageTestCases.h"
#include "app/messages/MessageTestSupport.h"

namespace {

using messages::testing::hexOf;
using messages::testing::varint;

// One top-level field of a payload: its key's bytes and its value's bytes
// (with the length in front for wire type 2).
struct Record {
  core::Data key;
  core::Data value;
  std::uint8_t type = 0;
};

std::uint64_t readVarint(const core::Data& bytes, std::size_t& pos) {
  std::uint64_t v = 0;
  for (unsigned shift = 0; pos < bytes.size(); shift += 7) {
    const std::uint8_t b = bytes[pos++];
    v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if (b < 0x80) break;
  }
  return v;
}

core::Data slice(const core::Data& bytes, std::size_t from, std::size_t to) {
  return core::Data(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                    bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

// The records of a payload that the writers wrote (wire types 0 and 2 only).
std::vector<Record> recordsOf(const core::Data& bytes) {
  std::vector<Record> out;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    Record r;
    const std::size_t start = pos;
    const std::uint64_t key = readVarint(bytes, pos);
    r.key = slice(bytes, start, pos);
    r.type = static_cast<std::uint8_t>(key & 7);
    const std::size_t valueStart = pos;
    const std::uint64_t n = readVarint(bytes, pos);
    if (r.type == 2) pos += n;
    r.value = slice(bytes, valueStart, pos);
    out.push_back(std::move(r));
  }
  return out;
}

// The same key as a varint one byte longer: the last byte gets the
// continuation bit and a zero byte follows.
core::Data longKey(core::Data key) {
  key.back() |= 0x80;
  key.push_back(0x00);
  return key;
}

// The payload of the records, with long keys or not. A record marked
// `overlong` gets a length one more than the bytes that follow it and loses
// its own bytes, so its read fails right before the next record's key.
core::Data payloadOf(const std::vector<Record>& records, bool longKeys, std::size_t overlong = -1) {
  core::Data out;
  for (std::size_t i = records.size(); i-- > 0;) {
    const Record& r = records[i];
    core::Data head = longKeys ? longKey(r.key) : r.key;
    core::Data value = r.value;
    if (i == overlong) value = varint(out.size() + 1);
    head.insert(head.end(), value.begin(), value.end());
    out.insert(out.begin(), head.begin(), head.end());
  }
  return out;
}

// The payload cut after `n` bytes, and the same cut of its long-key twin: the
// records whose keys are whole before the cut, with long keys, then the
// bytes of the cut key or value as they are.
std::pair<core::Data, core::Data> cutPair(const std::vector<Record>& records, std::size_t n) {
  const core::Data whole = payloadOf(records, false);
  core::Data twin;
  std::size_t pos = 0;
  for (const Record& r : records) {
    if (pos >= n) break;
    if (pos + r.key.size() > n) {
      twin.insert(twin.end(), whole.begin() + static_cast<std::ptrdiff_t>(pos),
                  whole.begin() + static_cast<std::ptrdiff_t>(n));
      break;
    }
    const core::Data key = longKey(r.key);
    twin.insert(twin.end(), key.begin(), key.end());
    const std::size_t valueEnd = std::min(n, pos + r.key.size() + r.value.size());
    twin.insert(twin.end(), whole.begin() + static_cast<std::ptrdiff_t>(pos + r.key.size()),
                whole.begin() + static_cast<std::ptrdiff_t>(valueEnd));
    pos += r.key.size() + r.value.size();
  }
  return {slice(whole, 0, n), twin};
}

class MessageReaderTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    messageClass_ = MessageRegistry::classNamed(GetParam());
    ASSERT_NE(messageClass_, nullptr);
    auto m = messageClass_->create();
    ASSERT_TRUE(fillForTest(*m));
    records_ = recordsOf(m->data());
  }

  // Both payloads read alike: the same answer and the same message, whole
  // or as far as it was read.
  void expectAlike(const core::Data& bytes, const core::Data& twin) const {
    auto a = messageClass_->create();
    auto b = messageClass_->create();
    PBDataReader ra(bytes);
    PBDataReader rb(twin);
    const bool okA = a->readFrom(ra);
    const bool okB = b->readFrom(rb);
    EXPECT_EQ(okA, okB) << hexOf(bytes);
    EXPECT_TRUE(a->isEqual(*b)) << hexOf(bytes);
    EXPECT_EQ(a->data(), b->data()) << hexOf(bytes);
    EXPECT_EQ(a->dictionaryRepresentation(), b->dictionaryRepresentation()) << hexOf(bytes);
  }

  void expectAlike(const std::vector<Record>& records) const {
    expectAlike(payloadOf(records, false), payloadOf(records, true));
  }

  // A field number the class does not declare, outside the metric-ID range.
  std::uint32_t unknownNumber() const {
    std::uint32_t n = 1;
    for (const FieldForTest& f : declaredFieldsForTest(GetParam())) n = std::max(n, f.number + 1);
    EXPECT_LT(n, KBBMetricUtility::kSmallestMetricId);
    return n;
  }

  const PBCodableClass* messageClass_ = nullptr;
  std::vector<Record> records_;
};

TEST_P(MessageReaderTest, FieldsInAnyOrderReadAsThroughTheGeneralLoop) {
  std::vector<Record> records = records_;
  expectAlike(records);
  std::reverse(records.begin(), records.end());
  expectAlike(records);

  std::vector<Record> twice;
  for (const Record& r : records_) {
    twice.push_back(r);
    twice.push_back(r);
  }
  expectAlike(twice);

  // Unknown fields, a varint and a length-delimited one, around every field.
  const std::uint32_t unknown = unknownNumber();
  const Record unknownVarint{varint(std::uint64_t{unknown} << 3), varint(300), 0};
  const Record unknownBytes{varint((std::uint64_t{unknown} << 3) | 2), core::Data{2, 0x08, 0x01},
                            2};
  std::vector<Record> interleaved{unknownBytes};
  for (const Record& r : records_) {
    interleaved.push_back(r);
    interleaved.push_back(unknownVarint);
  }
  expectAlike(interleaved);
}

TEST_P(MessageReaderTest, EveryCutReadsAsThroughTheGeneralLoop) {
  const std::size_t size = payloadOf(records_, false).size();
  for (std::size_t n = 0; n <= size; ++n) {
    const auto [bytes, twin] = cutPair(records_, n);
    expectAlike(bytes, twin);
  }
}

// A length-delimited value that does not fit, or whose last byte asks for
// one more, fails with the next field's key right behind it: the reader must
// not go on to that field.
TEST_P(MessageReaderTest, AFailedValueStopsBeforeTheNextExpectedKey) {
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (records_[i].type != 2) continue;
    expectAlike(payloadOf(records_, false, i), payloadOf(records_, true, i));
    if (records_[i].value.size() < 2) continue;  // no byte of its own
    std::vector<Record> unfinished = records_;
    unfinished[i].value.back() |= 0x80;
    expectAlike(unfinished);
  }
}

std::vector<std::string> classNames() {
  std::vector<std::string> out;
  for (const PBCodableClass* c : MessageRegistry::allClasses()) out.emplace_back(c->name);
  return out;
}

INSTANTIATE_TEST_SUITE_P(AllClasses, MessageReaderTest, ::testing::ValuesIn(classNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
