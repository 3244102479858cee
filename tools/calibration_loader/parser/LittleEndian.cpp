#include "tools/calibration_loader/parser/LittleEndian.h"

namespace calibration_parser {

std::uint32_t parser_read_le(const std::uint8_t* bytes, unsigned width) {
  if (width < 1 || width > 4) return 0xFFFFFFFFu;
  std::uint32_t value = 0;
  for (unsigned i = width; i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

std::uint64_t parser_round_up(std::uint64_t length) {
  constexpr std::uint64_t kUnit = 16384;
  return (length + kUnit - 1) / kUnit * kUnit;
}

void parser_copy_header(block_header& to, const block_header& from) {
  to.name = from.name;
  to.version = from.version;
  to.size = from.size;
}

void put_le(std::span<std::uint8_t> out, std::size_t offset, std::uint64_t value, unsigned width) {
  for (unsigned i = 0; i < width; ++i)
    out[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace calibration_parser
