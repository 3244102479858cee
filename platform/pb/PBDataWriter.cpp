#include "platform/pb/PBDataWriter.h"

#include "platform/pb/PBCodable.h"

namespace {

constexpr std::uint8_t kVarint = 0;
constexpr std::uint8_t kLengthDelimited = 2;

void appendVarint(core::Data& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(value));
}

void appendKey(core::Data& out, std::uint32_t field, std::uint8_t type) {
  appendVarint(out, (static_cast<std::uint64_t>(field) << 3) | type);
}

void writeVarintField(PBDataWriter& writer, std::uint64_t value, std::uint32_t field) {
  core::Data& out = writer.mutableData();
  if (field != kPBPackedValue) appendKey(out, field, kVarint);
  appendVarint(out, value);
}

void writeBytesField(PBDataWriter& writer, const void* bytes, std::size_t length,
                     std::uint32_t field) {
  core::Data& out = writer.mutableData();
  if (field != kPBPackedValue) appendKey(out, field, kLengthDelimited);
  appendVarint(out, length);
  const auto* begin = static_cast<const std::uint8_t*>(bytes);
  out.insert(out.end(), begin, begin + length);
}

}  // namespace

void PBDataWriterWriteUint32Field(PBDataWriter& writer, std::uint32_t value, std::uint32_t field) {
  writeVarintField(writer, value, field);
}

void PBDataWriterWriteUint64Field(PBDataWriter& writer, std::uint64_t value, std::uint32_t field) {
  writeVarintField(writer, value, field);
}

void PBDataWriterWriteInt32Field(PBDataWriter& writer, std::int32_t value, std::uint32_t field) {
  writeVarintField(writer, static_cast<std::uint64_t>(static_cast<std::int64_t>(value)), field);
}

void PBDataWriterWriteSint32Field(PBDataWriter& writer, std::int32_t value, std::uint32_t field) {
  writeVarintField(writer, PBEncodeZigZag32(value), field);
}

void PBDataWriterWriteBOOLField(PBDataWriter& writer, bool value, std::uint32_t field) {
  writeVarintField(writer, value ? 1 : 0, field);
}

void PBDataWriterWriteDataField(PBDataWriter& writer, const core::Data& value,
                                std::uint32_t field) {
  writeBytesField(writer, value.data(), value.size(), field);
}

void PBDataWriterWriteStringField(PBDataWriter& writer, const core::Text& value,
                                  std::uint32_t field) {
  writeBytesField(writer, value.data(), value.size(), field);
}

void PBDataWriterWriteSubmessage(PBDataWriter& writer, const PBCodable& message,
                                 std::uint32_t field) {
  PBDataWriterMark mark;
  PBDataWriterPlaceMark(writer, &mark, field);
  message.writeTo(writer);
  PBDataWriterRecallMark(writer, &mark);
}

void PBDataWriterPlaceMark(PBDataWriter& writer, PBDataWriterMark* mark, std::uint32_t field) {
  core::Data& out = writer.mutableData();
  appendKey(out, field, kLengthDelimited);
  // One byte holds the length of most sections; a longer length makes room
  // for itself when the section is closed.
  out.push_back(0);
  mark->offset = out.size();
}

void PBDataWriterRecallMark(PBDataWriter& writer, const PBDataWriterMark* mark) {
  core::Data& out = writer.mutableData();
  std::uint64_t length = out.size() - mark->offset;
  std::uint8_t encoded[10];
  std::size_t n = 0;
  while (length >= 0x80) {
    encoded[n++] = static_cast<std::uint8_t>(length | 0x80);
    length >>= 7;
  }
  encoded[n++] = static_cast<std::uint8_t>(length);
  const auto at = static_cast<std::ptrdiff_t>(mark->offset) - 1;
  out[static_cast<std::size_t>(at)] = encoded[0];
  if (n > 1) out.insert(out.begin() + at + 1, encoded + 1, encoded + n);
}
