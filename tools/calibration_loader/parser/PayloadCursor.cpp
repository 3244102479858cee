/*
 * Bounds-checks each payload read before decoding it as little-endian.
 */
#include "tools/calibration_loader/parser/PayloadCursor.h"

#include "tools/calibration_loader/parser/LittleEndian.h"

namespace calibration_parser {

std::uint32_t PayloadCursor::at(std::size_t offset, unsigned width) {
  // A bad width answers all ones without marking an overrun.
  if (width < 1 || width > 4) return 0xFFFFFFFFu;
  if (!holds(offset, width)) {
    overrun_ = true;
    return 0;
  }
  return parser_read_le(data_ + offset, width);
}

std::uint32_t PayloadCursor::next(unsigned width) {
  std::uint32_t value = at(position_, width);
  // Moves on even after a failed read.
  position_ += width;
  return value;
}

}  // namespace calibration_parser
