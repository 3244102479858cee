#include "platform/display/BlockSummary.h"

#include <algorithm>

#include "platform/core/Format.h"

namespace display {

namespace {

// Low byte first: 00 01 reads as 256. The cast to unsigned lets u32() shift the upper half by 16
// without touching a sign bit.
std::uint32_t u16(const core::Data& d, std::size_t at) {
  return static_cast<std::uint32_t>(d[at] | d[at + 1] << 8);
}

std::uint32_t u32(const core::Data& d, std::size_t at) {
  return u16(d, at) | u16(d, at + 2) << 16;
}

std::string describe(const SetBlockCall& call) {
  const core::Data& d = call.data;
  switch (call.selector) {
    case 4:
      return core::format("PRC configuration: A %u, C %u, B %u values, %u polarities", u32(d, 68),
                          u32(d, 136), u32(d, 204), u32(d, 208));
    case 2:
      return "PRC table";
    case 26:
      if (u32(d, 0) == 1)
        return core::format("PDC configuration: version 1, A %u, B %u values", u32(d, 52),
                            u32(d, 104));
      if (u32(d, 0) == 3)
        return core::format(
            "PDC configuration: version 3, %u temperatures, %u brightness values, %u sf values, "
            "%u freq values",
            u16(d, 214), u16(d, 216), u16(d, 222), u16(d, 224));
      return core::format("PDC configuration: version %u, %u temperatures, %u brightness values",
                          u32(d, 0), u16(d, 302), u16(d, 304));
    case 25:
      if (u32(d, 0) == 2) return core::format("PDC table: version 2, frame count %u", u16(d, 1840));
      return core::format("PDC table: version %u", u32(d, 0));
    case 7:
      return core::format("CA record: RLUT of %u words", u32(d, 64));
    case 8:
      return "CDFD configuration";
    case 10:
      return "CDFD theta table";
    case 9:
      return "CDFD threshold table";
    case 35:
      return core::format(
          "LatLeak configuration: %u temperatures, %u brightness values, stream of %llu bytes",
          u16(d, 340), u16(d, 342),
          static_cast<unsigned long long>(u32(d, 352)) |
              static_cast<unsigned long long>(u32(d, 356)) << 32);
    case 37:
      return core::format("HGOD record: %u, %u, %u", u32(d, 4), u32(d, 8), u32(d, 12));
    case 34:
      return core::format("SPUC chunk: %u payload words in all", u32(d, 8));
    case 45:
      return "BCAL request";
    case 46:
      return "BLAH request";
    case 51:
      return "PSF request";
    case 53:
      return "LUS configuration";
    case 52:
      return "LUS table";
    default:
      return {};
  }
}

std::size_t recordSize(std::uint32_t selector) {
  switch (selector) {
    case 4:
      return 212;
    case 2:
      return 1548;
    case 26:
      return 312;
    case 25:
      return 3476;
    case 7:
      return 2880;
    case 8:
      return 152;
    case 10:
      return 76;
    case 9:
      return 140;
    case 35:
      return 360;
    case 37:
      return 16;
    case 34:
      return 4028;
    case 45:
      return 288;
    case 46:
      return 360;
    case 51:
      return 56;
    case 53:
      return 76;
    case 52:
      return 68;
    default:
      return 0;
  }
}

}  // namespace

// Works bit by bit, lowest bit first, hence the reversed polynomial. With no bytes the final
// complement undoes the all-ones start and gives 0.
std::uint32_t crc32(const core::Data& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) {
    crc ^= b;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

std::optional<std::string> summarizeSetBlock(const SetBlockCall& call) {
  std::size_t size = recordSize(call.selector);
  if (size == 0 || call.data.size() != size) return std::nullopt;
  // An address differs from run to run; the record's checksum leaves it out.
  core::Data record = call.data;
  if (auto layout = pointedDataOf(call.selector))
    std::fill_n(record.begin() + static_cast<std::ptrdiff_t>(layout->addressOffset), 8, 0);
  std::string line = describe(call) + core::format(", crc32 %08x", crc32(record));
  if (call.pointed) line += core::format(", pointed crc32 %08x", crc32(*call.pointed));
  return line;
}

}  // namespace display
