/*
 * Builds a calibration stream in memory by appending little-endian values through chained calls.
 * Blocks nest: begin writes a header with size 0 and remembers where it starts, and the matching
 * end closes the innermost open block and fills in its size.
 */
#include "tools/calibration_loader/stream/StreamBuilder.h"

#include <cstring>
#include <stdexcept>

namespace calstream {

StreamBuilder& StreamBuilder::u8(std::uint8_t v) {
  data_.push_back(v);
  return *this;
}

StreamBuilder& StreamBuilder::u16(std::uint16_t v) {
  return u8(static_cast<std::uint8_t>(v)).u8(static_cast<std::uint8_t>(v >> 8));
}

StreamBuilder& StreamBuilder::u32(std::uint32_t v) {
  return u16(static_cast<std::uint16_t>(v)).u16(static_cast<std::uint16_t>(v >> 16));
}

StreamBuilder& StreamBuilder::f32(float v) {
  std::uint32_t bits;
  // Copies the bit pattern without converting the value: 1.0f becomes 0x3F800000.
  std::memcpy(&bits, &v, sizeof bits);
  return u32(bits);
}

StreamBuilder& StreamBuilder::words(std::initializer_list<std::uint32_t> values) {
  for (std::uint32_t v : values) u32(v);
  return *this;
}

StreamBuilder& StreamBuilder::zeros(std::size_t bytes) {
  data_.insert(data_.end(), bytes, 0);
  return *this;
}

StreamBuilder& StreamBuilder::bytes(const core::Data& data) {
  data_.insert(data_.end(), data.begin(), data.end());
  return *this;
}

StreamBuilder& StreamBuilder::begin(std::uint32_t name, std::uint32_t version) {
  // An offset, not a pointer, since data_ may move as it grows.
  open_.push_back(data_.size());
  return words({name, version, 0});
}

StreamBuilder& StreamBuilder::end() {
  if (open_.empty()) throw std::logic_error("StreamBuilder::end without begin");
  std::size_t start = open_.back();
  open_.pop_back();
  while ((data_.size() - start) % 4 != 0) data_.push_back(0);
  // The size is in words and includes the three header words, so a payload of three words gives 6.
  auto size = static_cast<std::uint32_t>((data_.size() - start) / 4);
  for (int i = 0; i < 4; ++i) data_[start + 8 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  return *this;
}

StreamBuilder& StreamBuilder::block(std::uint32_t name, std::uint32_t version,
                                    std::initializer_list<std::uint32_t> payload) {
  return begin(name, version).words(payload).end();
}

StreamBuilder& StreamBuilder::header(std::uint32_t name, std::uint32_t version,
                                     std::uint32_t size) {
  // Opens nothing and takes the size as given, so it must not be paired with end.
  return words({name, version, size});
}

core::Data StreamBuilder::cut(std::size_t n) const {
  core::Data out = data_;
  // Cutting more than the stream holds gives empty data; the builder itself is unchanged.
  out.resize(out.size() > n ? out.size() - n : 0);
  return out;
}

}  // namespace calstream
