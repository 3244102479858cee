#include "tools/calibration_loader/parser/LusTable.h"

#include "tools/calibration_loader/parser/LittleEndian.h"

namespace calibration_parser {

std::array<std::uint8_t, kLusTableBytes> lus_table::payload(std::uint32_t lusVersion) const {
  std::array<std::uint8_t, kLusTableBytes> out{};
  put_le(out, 0, lusVersion, 4);
  put_le(out, 4, entries, 4);
  for (std::size_t j = 0; j < kLusMaxEntries; ++j)
    for (std::size_t c = 0; c < 3; ++c) out[8 + 3 * j + c] = table[j][c];
  return out;
}

std::array<std::uint8_t, kLusConfigBytes> lus_config::bytes() const {
  std::array<std::uint8_t, kLusConfigBytes> out{};
  put_le(out, 0, version, 4);
  for (std::size_t i = 0; i < 10; ++i) {
    put_le(out, 4 + 4 * i, static_cast<std::uint32_t>(second_keys.slots()[i]), 4);
    put_le(out, 44 + 2 * i, durations.slots()[i], 2);
  }
  out[64] = variants.slots()[0];
  out[65] = variants.slots()[1];
  put_le(out, 66, second_keys.count(), 2);
  put_le(out, 68, durations.count(), 2);
  put_le(out, 70, variants.count(), 2);
  put_le(out, 72, variant_durations, 2);
  return out;
}

}  // namespace calibration_parser
