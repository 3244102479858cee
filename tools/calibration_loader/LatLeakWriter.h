#pragma once
// The writer of the LatLeak packed stream: a buffer sized in advance for
// the worst case, its write position, and the rolling hash of the bytes put
// since the last reset, which finds repeated colour tables cheaply.

#include <cstddef>
#include <cstdint>

#include "platform/core/Value.h"

namespace loader {

class Tool;

class latleak_writer {
 public:
  // The buffer; "out of memory" when it cannot be had.
  latleak_writer(Tool& t, std::size_t capacity);

  // The only way bytes enter the stream; past the capacity the run ends
  // with "output buffer overflow".
  void stream_put_byte(std::uint8_t byte);
  void put_u16(std::uint16_t v);
  void put_u32(std::uint32_t v);
  void put_bytes(const std::uint8_t* bytes, std::size_t n);
  // Overwrites a number written before (counts, table numbers).
  void patch_u16(std::size_t at, std::uint16_t v);

  std::size_t position() const { return position_; }
  // Drops what was written after `at`.
  void rewind(std::size_t at) { position_ = at; }
  std::uint64_t hash() const { return hash_; }
  void reset_hash() { hash_ = 0; }
  const std::uint8_t* data() const { return buffer_.data(); }

 private:
  Tool& t_;
  core::Data buffer_;
  std::size_t position_ = 0;
  std::uint64_t hash_ = 0;
};

// One step of the rolling hash: the byte XOR the hash rotated right by 7.
constexpr std::uint64_t roll_hash(std::uint64_t hash, std::uint8_t byte) {
  return byte ^ (hash >> 7 | hash << 57);
}

}  // namespace loader
