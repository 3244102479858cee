#include "platform/pb/PBDataWriter.h"

#include <algorithm>

#include "platform/pb/PBCodable.h"

void PBDataWriter::grow(std::size_t count) {
  bytes_.resize(std::max(used_ + count, bytes_.size() * 2));
}

namespace pb_detail {

// Each value's wire form, as lambdas so that the run loops inline them.
constexpr auto sameUint32 = [](std::uint32_t v) { return v; };
constexpr auto sameUint64 = [](std::uint64_t v) { return v; };
constexpr auto zigZag = [](std::int32_t v) { return PBEncodeZigZag32(v); };
constexpr auto signExtended = [](std::int32_t v) {
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
};

// Each value's size.
constexpr auto sizeOfUint32 = [](std::uint32_t v) { return PBVarintSize32(v); };
constexpr auto sizeOfUint64 = [](std::uint64_t v) { return PBVarintSize(v); };
constexpr auto sizeOfSint32 = [](std::int32_t v) { return PBVarintSize32(PBEncodeZigZag32(v)); };
// A negative int32 takes ten bytes, sign-extended.
constexpr auto sizeOfInt32 = [](std::int32_t v) {
  return v < 0 ? 10u : PBVarintSize32(static_cast<std::uint32_t>(v));
};

// Counted in blocks short enough that a block's sum of sizes of at most ten
// bytes fits the size's own type.
template <typename T, typename Size>
std::size_t sizeOfPackedValues(const T* values, std::uint64_t count, Size size) {
  constexpr std::uint64_t kBlock = 1u << 24;
  std::size_t run = 0;
  for (std::uint64_t start = 0; start < count; start += kBlock) {
    const std::uint64_t end = std::min(count, start + kBlock);
    decltype(size(values[0])) block = 0;
    for (std::uint64_t i = start; i < end; ++i) block += size(values[i]);
    run += block;
  }
  return run;
}

// The values are encoded through a local pointer that nothing else can
// change, so it stays in a register across the stores. A run of one byte
// per value is the values narrowed, a loop that runs on vector
// instructions.
template <typename T, typename Wire>
std::uint8_t* rawPackedRun(std::uint8_t* out, const T* values, std::uint64_t count,
                           std::size_t runSize, std::uint32_t field, Wire wire) {
  out = PBRawWriteVarint(rawKey(out, field, kLengthDelimited), runSize);
  if (runSize == count) {
    for (std::uint64_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(wire(values[i]));
    return out + count;
  }
  for (std::uint64_t i = 0; i < count; ++i) out += PBEncodeVarint(out, wire(values[i]));
  return out;
}

// The run's length is counted first, so that the key and length go straight
// in front of the values.
template <typename T, typename Size, typename Wire>
void writePackedRun(PBDataWriter& writer, const T* values, std::uint64_t count, std::uint32_t field,
                    Size size, Wire wire) {
  const std::size_t run = sizeOfPackedValues(values, count, size);
  writeWithin(writer, run, [&](std::uint8_t* out) {
    return rawPackedRun(out, values, count, run, field, wire);
  });
}

}  // namespace pb_detail

std::uint8_t* PBRawWritePackedUint32(std::uint8_t* out, const std::uint32_t* values,
                                     std::uint64_t count, std::size_t runSize,
                                     std::uint32_t field) {
  return pb_detail::rawPackedRun(out, values, count, runSize, field, pb_detail::sameUint32);
}

std::uint8_t* PBRawWritePackedUint64(std::uint8_t* out, const std::uint64_t* values,
                                     std::uint64_t count, std::size_t runSize,
                                     std::uint32_t field) {
  return pb_detail::rawPackedRun(out, values, count, runSize, field, pb_detail::sameUint64);
}

std::uint8_t* PBRawWritePackedSint32(std::uint8_t* out, const std::int32_t* values,
                                     std::uint64_t count, std::size_t runSize,
                                     std::uint32_t field) {
  return pb_detail::rawPackedRun(out, values, count, runSize, field, pb_detail::zigZag);
}

std::uint8_t* PBRawWritePackedInt32(std::uint8_t* out, const std::int32_t* values,
                                    std::uint64_t count, std::size_t runSize, std::uint32_t field) {
  return pb_detail::rawPackedRun(out, values, count, runSize, field, pb_detail::signExtended);
}

void PBDataWriterWritePackedUint32(PBDataWriter& writer, const std::uint32_t* values,
                                   std::uint64_t count, std::uint32_t field) {
  pb_detail::writePackedRun(writer, values, count, field, pb_detail::sizeOfUint32,
                            pb_detail::sameUint32);
}

void PBDataWriterWritePackedUint64(PBDataWriter& writer, const std::uint64_t* values,
                                   std::uint64_t count, std::uint32_t field) {
  pb_detail::writePackedRun(writer, values, count, field, pb_detail::sizeOfUint64,
                            pb_detail::sameUint64);
}

void PBDataWriterWritePackedSint32(PBDataWriter& writer, const std::int32_t* values,
                                   std::uint64_t count, std::uint32_t field) {
  pb_detail::writePackedRun(writer, values, count, field, pb_detail::sizeOfSint32,
                            pb_detail::zigZag);
}

void PBDataWriterWritePackedInt32(PBDataWriter& writer, const std::int32_t* values,
                                  std::uint64_t count, std::uint32_t field) {
  pb_detail::writePackedRun(writer, values, count, field, pb_detail::sizeOfInt32,
                            pb_detail::signExtended);
}

void PBDataWriterWriteSubmessage(PBDataWriter& writer, const PBCodable& message,
                                 std::uint32_t field) {
  PBDataWriterMark mark;
  PBDataWriterPlaceMark(writer, &mark, field);
  message.writeTo(writer);
  PBDataWriterRecallMark(writer, &mark);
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

std::size_t PBSizeOfPackedUint32Values(const std::uint32_t* values, std::uint64_t count) {
  return pb_detail::sizeOfPackedValues(values, count, pb_detail::sizeOfUint32);
}

std::size_t PBSizeOfPackedUint64Values(const std::uint64_t* values, std::uint64_t count) {
  return pb_detail::sizeOfPackedValues(values, count, pb_detail::sizeOfUint64);
}

std::size_t PBSizeOfPackedSint32Values(const std::int32_t* values, std::uint64_t count) {
  return pb_detail::sizeOfPackedValues(values, count, pb_detail::sizeOfSint32);
}

std::size_t PBSizeOfPackedInt32Values(const std::int32_t* values, std::uint64_t count) {
  return pb_detail::sizeOfPackedValues(values, count, pb_detail::sizeOfInt32);
}
