#pragma once
// The writers of the protobuf wire format that generated messages use.
//
// Every field writer takes where it writes (a PBDataWriter, which grows as
// it goes, or for the PBRawWrite... writers a pointer into a buffer sized
// ahead), the value and the field number; the field number kPBPackedValue
// writes the value alone, without a key, as the values inside a packed run
// are written. Each writer has a PBSizeOf... counterpart giving the number
// of bytes it writes, so that a message can size its buffer once and then
// be written without a room check.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/core/Value.h"

class PBCodable;

inline constexpr std::uint32_t kPBPackedValue = 0xFFFFFFFF;
// Room that a writer asks for beyond the bytes it writes: a key and a varint
// of ten bytes each.
inline constexpr std::size_t kPBWriterSlack = 20;

class PBDataWriter {
 public:
  PBDataWriter() = default;
  // A writer whose buffer holds `capacity` bytes before it has to grow.
  explicit PBDataWriter(std::size_t capacity) : bytes_(capacity) {}

  // The bytes written so far.
  const core::Data& data() const {
    if (bytes_.size() != used_) bytes_.resize(used_);
    return bytes_;
  }
  // The bytes written, handed over; the writer is empty afterwards.
  core::Data takeData() {
    bytes_.resize(used_);
    used_ = 0;
    return std::move(bytes_);
  }
  std::size_t size() const { return used_; }

  // Where the next `count` bytes go, with room for them; `advance` then
  // counts those written.
  std::uint8_t* reserve(std::size_t count) {
    if (bytes_.size() - used_ < count) grow(count);
    return bytes_.data() + used_;
  }
  void advance(std::size_t count) { used_ += count; }
  // The byte at `offset` of what was written.
  std::uint8_t* at(std::size_t offset) { return bytes_.data() + offset; }

 private:
  void grow(std::size_t count);

  // Sized ahead of the bytes written (used_), trimmed when they are read.
  mutable core::Data bytes_;
  std::size_t used_ = 0;
};

// An open length-delimited section, between PBDataWriterPlaceMark and
// PBDataWriterRecallMark.
struct PBDataWriterMark {
  std::uint64_t offset = 0;  // where the section's bytes begin
};

inline std::size_t PBVarintSize(std::uint64_t value) {
  // Seven bits a byte; 0 takes one byte. For every bit index below 64,
  // (index * 9 + 73) / 64 is index / 7 + 1, without a division.
  const auto index = static_cast<std::size_t>(63 ^ __builtin_clzll(value | 1));
  return (index * 9 + 73) / 64;
}
// The same for a 32-bit value, counted by comparisons alone in 32 bits so
// that a loop over an array of them runs on vector instructions.
inline std::uint32_t PBVarintSize32(std::uint32_t value) {
  return 1 + std::uint32_t{value >= (1u << 7)} + std::uint32_t{value >= (1u << 14)} +
         std::uint32_t{value >= (1u << 21)} + std::uint32_t{value >= (1u << 28)};
}

// Appends one varint at `out`; the number of bytes written (at most ten).
// `out` must have room for two bytes even when one is written: values below
// 2^14 are written without a branch on their length.
inline std::size_t PBEncodeVarint(std::uint8_t* out, std::uint64_t value) {
  if (value < 0x4000) [[likely]] {
    const std::size_t two = value >= 0x80 ? 1 : 0;
    out[0] = static_cast<std::uint8_t>(value | (two << 7));
    out[1] = static_cast<std::uint8_t>(value >> 7);
    return 1 + two;
  }
  std::size_t n = 0;
  while (value >= 0x80) {
    out[n++] = static_cast<std::uint8_t>(value | 0x80);
    value >>= 7;
  }
  out[n++] = static_cast<std::uint8_t>(value);
  return n;
}

namespace pb_detail {

constexpr std::uint8_t kVarint = 0;
constexpr std::uint8_t kLengthDelimited = 2;

inline std::uint64_t key(std::uint32_t field, std::uint8_t type) {
  return (static_cast<std::uint64_t>(field) << 3) | type;
}

inline std::size_t sizeOfKey(std::uint32_t field, std::uint8_t type) {
  return field != kPBPackedValue ? PBVarintSize(key(field, type)) : 0;
}

inline std::size_t sizeOfVarintField(std::uint64_t value, std::uint32_t field) {
  return sizeOfKey(field, kVarint) + PBVarintSize(value);
}

inline std::size_t sizeOfBytesField(std::size_t length, std::uint32_t field) {
  return sizeOfKey(field, kLengthDelimited) + PBVarintSize(length) + length;
}

}  // namespace pb_detail

// ---- Writing into a buffer sized ahead ----
//
// The PBRawWrite... writers write at `out` without asking for room and
// answer where the next byte goes. Their caller has counted the bytes with
// the PBSizeOf... counterparts and holds kPBRawSlack bytes more: inside a
// packed run a varint of one byte stores two (see PBEncodeVarint).
inline constexpr std::size_t kPBRawSlack = 1;

// A single value's length follows from a branch, which the processor
// predicts, so that the next field's bytes need not wait for the
// arithmetic; runs of values that vary take PBEncodeVarint's form.
inline std::uint8_t* PBRawWriteVarint(std::uint8_t* out, std::uint64_t value) {
  if (value < 0x80) [[likely]] {
    *out = static_cast<std::uint8_t>(value);
    return out + 1;
  }
  return out + PBEncodeVarint(out, value);
}

namespace pb_detail {

inline std::uint8_t* rawKey(std::uint8_t* out, std::uint32_t field, std::uint8_t type) {
  return field != kPBPackedValue ? PBRawWriteVarint(out, key(field, type)) : out;
}

inline std::uint8_t* rawVarintField(std::uint8_t* out, std::uint64_t value, std::uint32_t field) {
  return PBRawWriteVarint(rawKey(out, field, kVarint), value);
}

inline std::uint8_t* rawBytesField(std::uint8_t* out, const void* bytes, std::size_t length,
                                   std::uint32_t field) {
  out = PBRawWriteVarint(rawKey(out, field, kLengthDelimited), length);
  if (length > 0) std::memcpy(out, bytes, length);
  return out + length;
}

}  // namespace pb_detail

// ZigZag encoding of a signed 32-bit value.
inline std::uint32_t PBEncodeZigZag32(std::int32_t value) {
  const auto n = static_cast<std::uint32_t>(value);
  return (n << 1) ^ (0u - (n >> 31));
}

inline std::uint8_t* PBRawWriteUint32Field(std::uint8_t* out, std::uint32_t value,
                                           std::uint32_t field) {
  return pb_detail::rawVarintField(out, value, field);
}
inline std::uint8_t* PBRawWriteUint64Field(std::uint8_t* out, std::uint64_t value,
                                           std::uint32_t field) {
  return pb_detail::rawVarintField(out, value, field);
}
// Negative values take ten bytes, sign-extended to 64 bits as protobuf's int32.
inline std::uint8_t* PBRawWriteInt32Field(std::uint8_t* out, std::int32_t value,
                                          std::uint32_t field) {
  return pb_detail::rawVarintField(
      out, static_cast<std::uint64_t>(static_cast<std::int64_t>(value)), field);
}
inline std::uint8_t* PBRawWriteSint32Field(std::uint8_t* out, std::int32_t value,
                                           std::uint32_t field) {
  return pb_detail::rawVarintField(out, PBEncodeZigZag32(value), field);
}
inline std::uint8_t* PBRawWriteBOOLField(std::uint8_t* out, bool value, std::uint32_t field) {
  return pb_detail::rawVarintField(out, value ? 1 : 0, field);
}
inline std::uint8_t* PBRawWriteDataField(std::uint8_t* out, const core::Data& value,
                                         std::uint32_t field) {
  return pb_detail::rawBytesField(out, value.data(), value.size(), field);
}
inline std::uint8_t* PBRawWriteStringField(std::uint8_t* out, const core::Text& value,
                                           std::uint32_t field) {
  return pb_detail::rawBytesField(out, value.data(), value.size(), field);
}

// A packed run under its key and length, `runSize` being the bytes of its
// values as the PBSizeOf... counterparts count them.
std::uint8_t* PBRawWritePackedUint32(std::uint8_t* out, const std::uint32_t* values,
                                     std::uint64_t count, std::size_t runSize, std::uint32_t field);
std::uint8_t* PBRawWritePackedUint64(std::uint8_t* out, const std::uint64_t* values,
                                     std::uint64_t count, std::size_t runSize, std::uint32_t field);
std::uint8_t* PBRawWritePackedSint32(std::uint8_t* out, const std::int32_t* values,
                                     std::uint64_t count, std::size_t runSize, std::uint32_t field);
std::uint8_t* PBRawWritePackedInt32(std::uint8_t* out, const std::int32_t* values,
                                    std::uint64_t count, std::size_t runSize, std::uint32_t field);

// ---- Writing through a PBDataWriter, which grows as it goes ----

namespace pb_detail {

// Asks for room for the largest key and varint, then writes raw.
template <typename Write>
void writeWithin(PBDataWriter& writer, std::size_t length, Write write) {
  std::uint8_t* const out = writer.reserve(kPBWriterSlack + length);
  writer.advance(static_cast<std::size_t>(write(out) - out));
}

}  // namespace pb_detail

inline void PBDataWriterWriteUint32Field(PBDataWriter& writer, std::uint32_t value,
                                         std::uint32_t field) {
  pb_detail::writeWithin(
      writer, 0, [&](std::uint8_t* out) { return PBRawWriteUint32Field(out, value, field); });
}
inline void PBDataWriterWriteUint64Field(PBDataWriter& writer, std::uint64_t value,
                                         std::uint32_t field) {
  pb_detail::writeWithin(
      writer, 0, [&](std::uint8_t* out) { return PBRawWriteUint64Field(out, value, field); });
}
inline void PBDataWriterWriteInt32Field(PBDataWriter& writer, std::int32_t value,
                                        std::uint32_t field) {
  pb_detail::writeWithin(
      writer, 0, [&](std::uint8_t* out) { return PBRawWriteInt32Field(out, value, field); });
}
inline void PBDataWriterWriteSint32Field(PBDataWriter& writer, std::int32_t value,
                                         std::uint32_t field) {
  pb_detail::writeWithin(
      writer, 0, [&](std::uint8_t* out) { return PBRawWriteSint32Field(out, value, field); });
}
inline void PBDataWriterWriteBOOLField(PBDataWriter& writer, bool value, std::uint32_t field) {
  pb_detail::writeWithin(writer, 0,
                         [&](std::uint8_t* out) { return PBRawWriteBOOLField(out, value, field); });
}
inline void PBDataWriterWriteDataField(PBDataWriter& writer, const core::Data& value,
                                       std::uint32_t field) {
  pb_detail::writeWithin(writer, value.size(),
                         [&](std::uint8_t* out) { return PBRawWriteDataField(out, value, field); });
}
inline void PBDataWriterWriteStringField(PBDataWriter& writer, const core::Text& value,
                                         std::uint32_t field) {
  pb_detail::writeWithin(writer, value.size(), [&](std::uint8_t* out) {
    return PBRawWriteStringField(out, value, field);
  });
}

// Key, length and the message's writeTo output.
void PBDataWriterWriteSubmessage(PBDataWriter& writer, const PBCodable& message,
                                 std::uint32_t field);

// Opens a length-delimited section of the field; sections nest, and each is
// closed by PBDataWriterRecallMark, innermost first, which fills in its
// length.
void PBDataWriterPlaceMark(PBDataWriter& writer, PBDataWriterMark* mark, std::uint32_t field);
void PBDataWriterRecallMark(PBDataWriter& writer, const PBDataWriterMark* mark);

// A packed run of repeated values under one key and length, each value as
// the field writer of its type writes it.
void PBDataWriterWritePackedUint32(PBDataWriter& writer, const std::uint32_t* values,
                                   std::uint64_t count, std::uint32_t field);
void PBDataWriterWritePackedUint64(PBDataWriter& writer, const std::uint64_t* values,
                                   std::uint64_t count, std::uint32_t field);
void PBDataWriterWritePackedSint32(PBDataWriter& writer, const std::int32_t* values,
                                   std::uint64_t count, std::uint32_t field);
void PBDataWriterWritePackedInt32(PBDataWriter& writer, const std::int32_t* values,
                                  std::uint64_t count, std::uint32_t field);

// The bytes each writer above writes for the same arguments.
inline std::size_t PBSizeOfUint32Field(std::uint32_t value, std::uint32_t field) {
  return pb_detail::sizeOfVarintField(value, field);
}
inline std::size_t PBSizeOfUint64Field(std::uint64_t value, std::uint32_t field) {
  return pb_detail::sizeOfVarintField(value, field);
}
inline std::size_t PBSizeOfInt32Field(std::int32_t value, std::uint32_t field) {
  return pb_detail::sizeOfVarintField(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)),
                                      field);
}
inline std::size_t PBSizeOfSint32Field(std::int32_t value, std::uint32_t field) {
  return pb_detail::sizeOfVarintField(PBEncodeZigZag32(value), field);
}
inline std::size_t PBSizeOfBOOLField(bool, std::uint32_t field) {
  return pb_detail::sizeOfVarintField(1, field);
}
inline std::size_t PBSizeOfDataField(const core::Data& value, std::uint32_t field) {
  return pb_detail::sizeOfBytesField(value.size(), field);
}
inline std::size_t PBSizeOfStringField(const core::Text& value, std::uint32_t field) {
  return pb_detail::sizeOfBytesField(value.size(), field);
}
// The bytes of the values of a packed run, without its key and length.
std::size_t PBSizeOfPackedUint32Values(const std::uint32_t* values, std::uint64_t count);
std::size_t PBSizeOfPackedUint64Values(const std::uint64_t* values, std::uint64_t count);
std::size_t PBSizeOfPackedSint32Values(const std::int32_t* values, std::uint64_t count);
std::size_t PBSizeOfPackedInt32Values(const std::int32_t* values, std::uint64_t count);
// A packed run of `runSize` bytes under its key and length.
inline std::size_t PBSizeOfPackedRun(std::size_t runSize, std::uint32_t field) {
  return pb_detail::sizeOfBytesField(runSize, field);
}
