#pragma once
// The byte format of keyed archives, version 1.
//
// An archive is a header and exactly one object; nothing may follow.
//
//   header   the 5 bytes "QVSKA", then the version byte (kVersion)
//   object   a tag byte, then the tag's payload
//
// Fixed-size integers are little-endian. Every length and count is a u32.
// A text (also every key and class name) is a u32 byte count and that many
// bytes of UTF-8, kept as they are.
//
//   tag   payload                                   read back as
//   0x00  none                                      null
//   0x01  u8, 0 or 1                                bool number
//   0x02  i32                                       int32 number
//   0x03  u32                                       uint32 number
//   0x04  i64                                       int64 number
//   0x05  u64                                       uint64 number
//   0x06  u32, the IEEE-754 bits                    float number
//   0x07  u64, the IEEE-754 bits                    double number
//   0x08  text                                      text
//   0x09  u32 count, count bytes                    data
//   0x0A  u32 count, count values                   value array
//   0x0B  u32 count, count x (key, value)           value dictionary
//   0x10  u32 count, count objects                  array of objects
//   0x11  u32 count, count x (key, object)          dictionary of objects
//   0x12  class name, u32 count,                    coded object of a
//         count x (key, object)                     registered class
//
// A "value" is one of the tags 0x00 to 0x0B; an "object" is any tag. The
// keys of a dictionary ascend strictly in byte order; the fields of a coded
// object come in the order its class encoded them, each key once.
// Containers (tags 0x0A to 0x12) nest at most kMaxDepth deep, the outermost
// counting as 1; the writer refuses deeper graphs, so whatever it writes
// reads back.

#include <array>
#include <cstddef>
#include <cstdint>

namespace archive::format {

inline constexpr std::array<std::uint8_t, 5> kMagic = {'Q', 'V', 'S', 'K', 'A'};
inline constexpr std::uint8_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = kMagic.size() + 1;
inline constexpr int kMaxDepth = 64;

enum class Tag : std::uint8_t {
  Null = 0x00,
  Bool = 0x01,
  Int32 = 0x02,
  UInt32 = 0x03,
  Int64 = 0x04,
  UInt64 = 0x05,
  Float = 0x06,
  Double = 0x07,
  Text = 0x08,
  Data = 0x09,
  ValueArray = 0x0A,
  ValueDictionary = 0x0B,
  ObjectArray = 0x10,
  ObjectDictionary = 0x11,
  Coded = 0x12,
};

// The fewest bytes an element can take: an element of an array is at least
// a tag, an entry of a dictionary or coded object at least a key length
// and a tag. A count that the remaining bytes cannot hold is refused before
// anything is allocated for it.
inline constexpr std::size_t kMinElementSize = 1;
inline constexpr std::size_t kMinEntrySize = 4 + 1;

}  // namespace archive::format
