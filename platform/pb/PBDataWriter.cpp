#include "platform/pb/PBDataWriter.h"

#include <algorithm>

#include "platform/pb/PBCodable.h"

void PBDataWriter::grow(std::size_t count) {
  bytes_.resize(std::max(used_ + count, bytes_.size() * 2));
}

namespace pb_detail {

void writeBytesField(PBDataWriter& writer, const void* bytes, std::size_t length,
                     std::uint32_t field) {
  std::uint8_t* out = writer.reserve(20 + length);
  std::size_t n = 0;
  if (field != kPBPackedValue) n = PBEncodeVarint(out, key(field, kLengthDelimited));
  n += PBEncodeVarint(out + n, length);
  if (length > 0) std::memcpy(out + n, bytes, length);
  writer.advance(n + length);
}

}  // namespace pb_detail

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
