#include "platform/pb/PBDataReader.h"

#include <array>
#include <cstring>
#include <string_view>

std::uint64_t PBReaderReadVarintChecked(PBDataReader& reader) {
  std::uint64_t value = 0;
  for (unsigned i = 0; i < 10; ++i) {
    std::uint8_t byte = 0;
    if (reader._pos >= reader._length) {
      reader._error = 1;
    } else {
      byte = reader._bytes[reader._pos++];
    }
    value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
    if ((byte & 0x80) == 0) return reader._error ? 0 : value;
  }
  return 0;
}

namespace {

// The bytes of a length-delimited value, or nullptr (with `_error` set) when
// its length does not fit in the section.
[[gnu::always_inline]] inline const std::uint8_t* readLengthDelimited(PBDataReader& reader,
                                                                      std::uint64_t* length) {
  const std::uint64_t n = PBReaderReadVarint(reader);
  if (reader._error) return nullptr;
  if (n > reader._length - reader._pos) {
    reader._error = 1;
    return nullptr;
  }
  const std::uint8_t* start = reader._bytes + reader._pos;
  reader._pos += n;
  *length = n;
  return start;
}

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when it is not
// one. `*invalidLength` then gets the length of its maximal invalid subpart.
std::size_t validSequence(const std::uint8_t* s, std::size_t n, std::size_t* invalidLength) {
  const std::uint8_t b0 = s[0];
  *invalidLength = 1;
  if (b0 < 0x80) return 1;
  std::size_t need = 0;
  std::uint8_t lo = 0x80;
  std::uint8_t hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) lo = 0x90;  // no overlong forms
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  for (std::size_t i = 1; i <= need; ++i) {
    if (i >= n) return 0;
    const std::uint8_t b = s[i];
    const std::uint8_t low = i == 1 ? lo : 0x80;
    const std::uint8_t high = i == 1 ? hi : 0xBF;
    if (b < low || b > high) return 0;
    *invalidLength = i + 1;
  }
  return need + 1;
}

// Appends the text of `s` to `out`, each maximal invalid subpart replaced
// by U+FFFD.
void appendValidUTF8(core::Text& out, const std::uint8_t* s, std::size_t n) {
  out.reserve(out.size() + n);
  std::size_t i = 0;
  while (i < n) {
    // The valid sequences from i on go into the text in one piece; ASCII
    // eight bytes at a time.
    std::size_t end = i;
    std::size_t invalid = 0;
    while (end < n) {
      if (n - end >= 8) {
        std::uint64_t word;
        std::memcpy(&word, s + end, 8);
        if ((word & 0x8080808080808080ull) == 0) {
          end += 8;
          continue;
        }
      }
      if (s[end] < 0x80) {
        ++end;
        continue;
      }
      const std::size_t valid = validSequence(s + end, n - end, &invalid);
      if (valid == 0) break;
      end += valid;
    }
    out.append(reinterpret_cast<const char*>(s + i), end - i);
    if (end == n) break;
    out += "\xEF\xBF\xBD";
    i = end + invalid;
  }
}

bool fail(PBDataReader& reader) {
  reader._error = 1;
  return false;
}

bool skipFixed(PBDataReader& reader, std::uint64_t width) {
  if (width > reader._length - reader._pos) return fail(reader);
  reader._pos += width;
  return true;
}

// Skips a value of a wire type other than 3 and 4.
bool skipScalar(PBDataReader& reader, std::uint8_t type) {
  switch (type) {
    case 0:
      PBReaderReadVarint(reader);
      return !reader._error;
    case 1:
      return skipFixed(reader, 8);
    case 2: {
      std::uint64_t length = 0;
      return readLengthDelimited(reader, &length) != nullptr;
    }
    case 5:
      return skipFixed(reader, 4);
    default:
      return fail(reader);
  }
}

// Skips the rest of a group whose start key (field `tag`) has been read,
// keeping the open groups on a bounded stack instead of recursing.
bool skipGroup(PBDataReader& reader, std::uint32_t tag) {
  std::array<std::uint32_t, kPBMaxGroupDepth> open{};
  std::size_t depth = 0;
  open[depth++] = tag;
  while (depth > 0) {
    const std::uint64_t key = PBReaderReadVarint(reader);
    if (reader._error) return false;
    const auto field = static_cast<std::uint32_t>(key >> 3);
    const auto type = static_cast<std::uint8_t>(key & 7);
    if (type == 4) {
      if (field != open[depth - 1]) return fail(reader);
      --depth;
    } else if (type == 3) {
      if (depth == open.size()) return fail(reader);
      open[depth++] = field;
    } else if (!skipScalar(reader, type)) {
      return false;
    }
  }
  return true;
}

}  // namespace

void PBReaderReadDataInto(PBDataReader& reader, std::optional<core::Data>& out) {
  std::uint64_t length = 0;
  const std::uint8_t* bytes = readLengthDelimited(reader, &length);
  if (bytes == nullptr) {
    out.reset();
  } else if (out) {
    out->assign(bytes, bytes + length);
  } else {
    out.emplace(bytes, bytes + length);
  }
}

void PBReaderReadStringInto(PBDataReader& reader, std::optional<core::Text>& out) {
  std::uint64_t length = 0;
  const std::uint8_t* bytes = readLengthDelimited(reader, &length);
  if (bytes == nullptr) {
    out.reset();
    return;
  }
  if (out) {
    out->clear();
  } else {
    out.emplace();
  }
  appendValidUTF8(*out, bytes, static_cast<std::size_t>(length));
}

std::optional<core::Data> PBReaderReadData(PBDataReader& reader) {
  std::optional<core::Data> out;
  PBReaderReadDataInto(reader, out);
  return out;
}

std::optional<core::Text> PBReaderReadString(PBDataReader& reader) {
  std::optional<core::Text> out;
  PBReaderReadStringInto(reader, out);
  return out;
}

bool PBReaderSkipValueWithTag(PBDataReader& reader, std::uint32_t tag, std::uint8_t type) {
  if (type == 3) return skipGroup(reader, tag);
  return skipScalar(reader, type);
}
