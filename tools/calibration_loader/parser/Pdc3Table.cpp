/*
 * Serialises the PDC table and configuration into fixed-size little-endian records, placing each
 * field at an explicit offset so the layout does not depend on how the structs are laid out in
 * memory.
 */
#include "tools/calibration_loader/parser/Pdc3Table.h"

#include <span>
#include <type_traits>

#include "tools/calibration_loader/parser/LittleEndian.h"

namespace calibration_parser {

namespace {

template <typename T, std::size_t N>
void putAll(std::span<std::uint8_t> out, std::size_t offset, const std::array<T, N>& values) {
  // The cast keeps the bit pattern at the element's own width: a 16-bit -1 becomes 65535 and is
  // stored as FF FF.
  for (std::size_t i = 0; i < N; ++i)
    put_le(out, offset + i * sizeof(T), static_cast<std::make_unsigned_t<T>>(values[i]), sizeof(T));
}

}  // namespace

std::array<std::uint8_t, kPdc3TableBytes> pdc3_table::payload() const {
  std::array<std::uint8_t, kPdc3TableBytes> out{};
  put_le(out, 0, version, 4);
  for (std::size_t c = 0; c < 3; ++c) {
    // Three channels of two-byte values have to fit between 4 and 1738, so kPdc3LutValues can be
    // at most 1734 / 6 = 289.
    putAll(out, 4 + c * kPdc3LutValues * 2, dclut[c]);
    putAll(out, 1738 + c * kPdc3LutValues * 2, pmlut[c]);
  }
  put_le(out, 3472, frames, 2);
  return out;
}

std::array<std::uint8_t, kPdc3ConfigBytes> pdc3_config::bytes() const {
  // Zero-filled first, since bytes 226 and 227 are not written below.
  std::array<std::uint8_t, kPdc3ConfigBytes> out{};
  put_le(out, 0, version, 4);
  // Whole slot arrays are written whatever their fill; the counts from offset 214 on go with them.
  putAll(out, 4, temperatures.slots());
  putAll(out, 44, brightnesses.slots());
  putAll(out, 84, sfs.slots());
  putAll(out, 104, freqs.slots());
  putAll(out, 144, dc_index);
  putAll(out, 178, pm_index);
  put_le(out, 212, first_field, 2);
  put_le(out, 214, temperatures.count(), 2);
  put_le(out, 216, brightnesses.count(), 2);
  put_le(out, 218, kPdc3IndexValues, 2);
  put_le(out, 220, kPdc3IndexValues, 2);
  put_le(out, 222, sfs.count(), 2);
  put_le(out, 224, freqs.count(), 2);
  putAll(out, 228, block_words);
  put_le(out, 268, block_word, 4);
  putAll(out, 272, block_quad);
  putAll(out, 288, block_halves);
  return out;
}

}  // namespace calibration_parser
