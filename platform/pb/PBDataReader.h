#pragma once
// The reader of the protobuf wire format that generated message readers use.
//
// Generated readers take bytes straight from the four public fields: they
// read `_bytes[_pos]` while `_pos` is below `_length` (the end of the section
// being read) and set `_error` when a byte is wanted at or past it. The
// functions below read lengths as "length > remaining bytes of the section",
// so no length, however large, can reach past the section that holds it.
//
// Texts: a string field's bytes are taken as UTF-8; a sequence that is not
// valid UTF-8 (stray continuation bytes, overlong forms, surrogates, values
// above U+10FFFF, a sequence cut off by the end of the field) is replaced by
// U+FFFD, one replacement per maximal invalid subpart, so every text a
// message holds is valid UTF-8 and reads back unchanged once written.

#include <cstdint>
#include <optional>

#include "platform/core/Value.h"

struct PBDataReader {
  // Reads the whole of `data`, which must outlive the reader.
  explicit PBDataReader(const core::Data& data)
      : _bytes(data.data()), _pos(0), _length(data.size()), _error(0) {}
  explicit PBDataReader(core::Data&&) = delete;  // would read freed bytes
  PBDataReader(const std::uint8_t* bytes, std::uint64_t length)
      : _bytes(bytes), _pos(0), _length(length), _error(0) {}

  const std::uint8_t* _bytes;
  std::uint64_t _pos;
  std::uint64_t _length;  // end of the current section
  std::uint8_t _error;
};

// The enclosing section's limit and the end of the section entered, kept by
// the caller between PBReaderPlaceMark and PBReaderRecallMark.
struct PBDataReaderMark {
  std::uint64_t length = 0;
  std::uint64_t end = 0;
};

// One varint: at most ten bytes; a byte wanted at or past the section's end
// sets `_error` and counts as 0; the value is 0 when `_error` is set, and 0
// (without an error) when the tenth byte still has its continuation bit.
// The inline part reads varints of one or two bytes, and longer ones without
// a bounds check per byte when ten bytes remain; near the end of a section
// the checked reader takes over.
std::uint64_t PBReaderReadVarintChecked(PBDataReader& reader);

[[gnu::always_inline]] inline std::uint64_t PBReaderReadVarint(PBDataReader& reader) {
  if (reader._pos >= reader._length) return PBReaderReadVarintChecked(reader);
  const std::uint8_t* p = reader._bytes + reader._pos;
  std::uint64_t value = p[0];
  if (value < 0x80) {
    reader._pos += 1;
    return reader._error ? 0 : value;
  }
  const std::uint64_t remaining = reader._length - reader._pos;
  if (remaining >= 2 && p[1] < 0x80) {
    reader._pos += 2;
    return reader._error ? 0 : (value & 0x7F) | (static_cast<std::uint64_t>(p[1]) << 7);
  }
  if (remaining < 10) return PBReaderReadVarintChecked(reader);
  value &= 0x7F;
  for (unsigned i = 1; i < 10; ++i) {
    const std::uint64_t byte = p[i];
    value |= (byte & 0x7F) << (7 * i);
    if (byte < 0x80) {
      reader._pos += i + 1;
      return reader._error ? 0 : value;
    }
  }
  reader._pos += 10;
  return 0;
}

// The bytes of a key's shortest varint, the form every writer writes.
struct PBKeyBytes {
  std::uint8_t bytes[5] = {};
  unsigned count = 0;
};

constexpr PBKeyBytes PBEncodedKey(std::uint32_t key) {
  PBKeyBytes out;
  while (key >= 0x80) {
    out.bytes[out.count++] = static_cast<std::uint8_t>(key | 0x80);
    key >>= 7;
  }
  out.bytes[out.count++] = static_cast<std::uint8_t>(key);
  return out;
}

// YES, with the position moved past them, when the next bytes of the section
// are exactly Key's shortest varint; NO, with nothing read, otherwise. Reading
// the key with PBReaderReadVarint would give Key and stop at the same place,
// so a reader that expects a field's key next can go straight to that field.
template <std::uint32_t Key>
[[gnu::always_inline]] inline bool PBReaderSkipKey(PBDataReader& reader) {
  constexpr PBKeyBytes key = PBEncodedKey(Key);
  if (reader._pos >= reader._length || reader._length - reader._pos < key.count) return false;
  const std::uint8_t* p = reader._bytes + reader._pos;
  for (unsigned i = 0; i < key.count; ++i) {
    if (p[i] != key.bytes[i]) return false;
  }
  reader._pos += key.count;
  return true;
}

// ZigZag decoding of the low 32 bits of a varint.
inline std::int32_t PBDecodeZigZag32(std::uint64_t raw) {
  const auto n = static_cast<std::uint32_t>(raw);
  return static_cast<std::int32_t>((n >> 1) ^ (0u - (n & 1u)));
}

// A length varint and that many bytes; nothing (with `_error` set) when the
// length does not fit in the section.
std::optional<core::Data> PBReaderReadData(PBDataReader& reader);
std::optional<core::Text> PBReaderReadString(PBDataReader& reader);
// The same into a message's field, reusing what it holds.
void PBReaderReadDataInto(PBDataReader& reader, std::optional<core::Data>& out);
void PBReaderReadStringInto(PBDataReader& reader, std::optional<core::Text>& out);

// Reads a length varint and enters that section: `mark` keeps the enclosing
// limit and `_length` becomes the section's end. NO (with `_error` set) when
// the length varint fails or the section reaches past the current limit.
[[gnu::always_inline]] inline bool PBReaderPlaceMark(PBDataReader& reader, PBDataReaderMark* mark) {
  const std::uint64_t length = PBReaderReadVarint(reader);
  if (reader._error) return false;
  if (length > reader._length - reader._pos) {
    reader._error = 1;
    return false;
  }
  mark->length = reader._length;
  mark->end = reader._pos + length;
  reader._length = mark->end;
  return true;
}

// Leaves the section: reading resumes at the section's end, whatever part of
// it was read, and the enclosing limit applies again.
inline void PBReaderRecallMark(PBDataReader& reader, const PBDataReaderMark* mark) {
  reader._pos = mark->end;
  reader._length = mark->length;
}

// Skips one value of the given wire type whose key has just been read.
// Groups (wire type 3) are skipped up to their matching end-group key, with
// nested groups up to kPBMaxGroupDepth deep. NO (with `_error` set) for data
// that ends inside the value, wire types 4, 6 and 7, an end-group key of
// another field, or groups nested deeper than that.
inline constexpr unsigned kPBMaxGroupDepth = 64;
bool PBReaderSkipValueWithTag(PBDataReader& reader, std::uint32_t tag, std::uint8_t type);
