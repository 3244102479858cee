/*
 * Appends bytes and little-endian numbers to a buffer whose size is fixed at construction. Every
 * append goes through stream_put_byte, which checks the capacity and moves the position and the
 * hash forward together, so the hash depends on byte order. Patching bypasses that path.
 */
#include "tools/calibration_loader/LatLeakWriter.h"

#include "tools/calibration_loader/Allocation.h"

namespace loader {

latleak_writer::latleak_writer(Tool& t, std::size_t capacity) : t_(t) {
  allocating(t, "out of memory", [&] { buffer_.resize(capacity); });
}

void latleak_writer::stream_put_byte(std::uint8_t byte) {
  if (position_ >= buffer_.size()) t_.error_exit("output buffer overflow");
  buffer_[position_++] = byte;
  hash_ = roll_hash(hash_, byte);
}

void latleak_writer::put_u16(std::uint16_t v) {
  stream_put_byte(static_cast<std::uint8_t>(v));
  stream_put_byte(static_cast<std::uint8_t>(v >> 8));
}

void latleak_writer::put_u32(std::uint32_t v) {
  put_u16(static_cast<std::uint16_t>(v));
  put_u16(static_cast<std::uint16_t>(v >> 16));
}

void latleak_writer::put_bytes(const std::uint8_t* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) stream_put_byte(bytes[i]);
}

// Neither the position nor the hash changes, so a hash taken earlier still describes the bytes as
// first put. Both `at` and `at + 1` must lie inside the buffer.
void latleak_writer::patch_u16(std::size_t at, std::uint16_t v) {
  buffer_[at] = static_cast<std::uint8_t>(v);
  buffer_[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace loader
