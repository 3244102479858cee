#include "platform/pb/PBDataWriter.h"

#include <algorithm>

#include "platform/pb/PBCodable.h"

void PBDataWriter::grow(std::size_t count) {
  bytes_.resize(std::max(used_ + count, bytes_.size() * 2));
}

namespace pb_detail {

void writeBytesField(PBDataWriter& writer, const void* bytes, std::size_t length,
                     std::uint32_t field) {
  std::uint8_t* out = writer.reserve(kPBWriterSlack + length);
  std::size_t n = 0;
  if (field != kPBPackedValue) n = PBEncodeVarint(out, key(field, kLengthDelimited));
  n += PBEncodeVarint(out + n, length);
  if (length > 0) std::memcpy(out + n, bytes, length);
  writer.advance(n + length);
}

inline std::size_t sizeOfValue(std::uint32_t value) {
  return PBVarintSize32(value);
}
inline std::size_t sizeOfValue(std::uint64_t value) {
  return PBVarintSize(value);
}

// The run's length is counted first, so that the key and length go straight
// in front of the values. The values are encoded through a local pointer: a
// store through a byte pointer could change the writer's own fields, so
// writing each value through the writer would read them again after every
// byte.
template <typename T, typename Wire>
void writePackedRun(PBDataWriter& writer, const T* values, std::uint64_t count, std::uint32_t field,
                    Wire wire) {
  std::size_t run = 0;
  for (std::uint64_t i = 0; i < count; ++i) run += sizeOfValue(wire(values[i]));
  std::uint8_t* const start = writer.reserve(kPBWriterSlack + run);
  std::uint8_t* out = start;
  out += PBEncodeVarint(out, key(field, kLengthDelimited));
  out += PBEncodeVarint(out, run);
  for (std::uint64_t i = 0; i < count; ++i) out += PBEncodeVarint(out, wire(values[i]));
  writer.advance(static_cast<std::size_t>(out - start));
}

}  // namespace pb_detail

void PBDataWriterWritePackedUint32(PBDataWriter& writer, const std::uint32_t* values,
                                   std::uint64_t count, std::uint32_t field) {
  pb_detail::writePackedRun(writer, values, count, field, [](std::uint32_t v) { return v; });
}

void PBDataWriterWritePackedUint64(PBDataWriter& writer, const std::uint64_t* values,
                                   std::uint64_t count, std::uint32_t field) {
  pb_detail::writePackedRun(writer, values, count, field, [](std::uint64_t v) { return v; });
}

void PBDataWriterWritePackedSint32(PBDataWriter& writer, const std::int32_t* values,
                                   std::uint64_t count, std::uint32_t field) {
  pb_detail::writePackedRun(writer, values, count, field,
                            [](std::int32_t v) { return PBEncodeZigZag32(v); });
}

void PBDataWriterWritePackedInt32(PBDataWriter& writer, const std::int32_t* values,
                                  std::uint64_t count, std::uint32_t field) {
  pb_detail::writePackedRun(writer, values, count, field, [](std::int32_t v) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
  });
}

void PBDataWriterWriteSubmessage(PBDataWriter& writer, const PBCodable& message,
                                 std::uint32_t field) {
  PBDataWriterMark mark;
  PBDataWriterPlaceMark(writer, &mark, field);
  message.writeTo(writer);
  PBDataWriterRecallMark(writer, &mark);
}

std::size_t PBSizeOfSubmessage(const PBCodable& message, std::uint32_t field) {
  return pb_detail::sizeOfBytesField(message.byteSize(), field);
}

void PBDataWriterPlaceMark(PBDataWriter& writer, PBDataWriterMark* mark, std::uint32_t field) {
  std::uint8_t* out = writer.reserve(11);
  std::size_t n = PBEncodeVarint(out, pb_detail::key(field, pb_detail::kLengthDelimited));
  // One byte holds the length of most sections; a longer length makes room
  // for itself when the section is closed.
  out[n++] = 0;
  writer.advance(n);
  mark->offset = writer.size();
}

void PBDataWriterRecallMark(PBDataWriter& writer, const PBDataWriterMark* mark) {
  const std::uint64_t length = writer.size() - mark->offset;
  std::uint8_t encoded[10];
  const std::size_t n = PBEncodeVarint(encoded, length);
  if (n > 1) {
    // Moves the section's bytes up behind the longer length.
    writer.reserve(n - 1);
    std::uint8_t* section = writer.at(static_cast<std::size_t>(mark->offset));
    std::memmove(section + (n - 1), section, static_cast<std::size_t>(length));
    writer.advance(n - 1);
  }
  std::memcpy(writer.at(static_cast<std::size_t>(mark->offset) - 1), encoded, n);
}
