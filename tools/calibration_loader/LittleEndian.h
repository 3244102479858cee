#pragma once
// Little-endian fields of the records sent to the display driver, written
// into and read from byte buffers at their offsets.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/Value.h"

namespace loader {

inline void put_u16(core::Data& out, std::size_t at, std::uint16_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void put_u32(core::Data& out, std::size_t at, std::uint32_t v) {
  put_u16(out, at, static_cast<std::uint16_t>(v));
  put_u16(out, at + 2, static_cast<std::uint16_t>(v >> 16));
}

inline void put_u64(core::Data& out, std::size_t at, std::uint64_t v) {
  put_u32(out, at, static_cast<std::uint32_t>(v));
  put_u32(out, at + 4, static_cast<std::uint32_t>(v >> 32));
}

inline std::uint16_t get_u16(const core::Data& in, std::size_t at) {
  return static_cast<std::uint16_t>(in[at] | in[at + 1] << 8);
}

// Words as the bytes of a record.
inline core::Data words_record(std::span<const std::uint32_t> words) {
  core::Data out(words.size() * 4);
  for (std::size_t i = 0; i < words.size(); ++i) put_u32(out, i * 4, words[i]);
  return out;
}

}  // namespace loader
