#pragma once
// The writer of the protobuf wire format that generated messages use.
//
// Every field writer takes the writer, the value and the field number; the
// field number kPBPackedValue writes the value alone, without a key, as the
// values inside a packed run are written.

#include <cstdint>

#include "platform/core/Value.h"

class PBCodable;

inline constexpr std::uint32_t kPBPackedValue = 0xFFFFFFFF;

class PBDataWriter {
 public:
  // The bytes written so far.
  const core::Data& data() const { return data_; }
  core::Data& mutableData() { return data_; }

 private:
  core::Data data_;
};

// An open length-delimited section, between PBDataWriterPlaceMark and
// PBDataWriterRecallMark.
struct PBDataWriterMark {
  std::uint64_t offset = 0;  // where the section's bytes begin
};

void PBDataWriterWriteUint32Field(PBDataWriter& writer, std::uint32_t value, std::uint32_t field);
void PBDataWriterWriteUint64Field(PBDataWriter& writer, std::uint64_t value, std::uint32_t field);
// Negative values take ten bytes, sign-extended to 64 bits as protobuf's int32.
void PBDataWriterWriteInt32Field(PBDataWriter& writer, std::int32_t value, std::uint32_t field);
void PBDataWriterWriteSint32Field(PBDataWriter& writer, std::int32_t value, std::uint32_t field);
void PBDataWriterWriteBOOLField(PBDataWriter& writer, bool value, std::uint32_t field);
void PBDataWriterWriteDataField(PBDataWriter& writer, const core::Data& value, std::uint32_t field);
void PBDataWriterWriteStringField(PBDataWriter& writer, const core::Text& value,
                                  std::uint32_t field);

// Key, length and the message's writeTo output.
void PBDataWriterWriteSubmessage(PBDataWriter& writer, const PBCodable& message,
                                 std::uint32_t field);

// Opens a length-delimited section of the field; sections nest, and each is
// closed by PBDataWriterRecallMark, innermost first, which fills in its
// length.
void PBDataWriterPlaceMark(PBDataWriter& writer, PBDataWriterMark* mark, std::uint32_t field);
void PBDataWriterRecallMark(PBDataWriter& writer, const PBDataWriterMark* mark);

// ZigZag encoding of a signed 32-bit value.
inline std::uint32_t PBEncodeZigZag32(std::int32_t value) {
  const auto n = static_cast<std::uint32_t>(value);
  return (n << 1) ^ (0u - (n >> 31));
}
