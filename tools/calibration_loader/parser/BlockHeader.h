#pragma once
// The three little-endian words before every calibration block.

#include <cstdint>

namespace calibration_parser {

struct block_header {
  std::uint32_t name = 0;     // four-character code, first character in the top byte
  std::uint32_t version = 0;  // major version in the high 16 bits
  std::uint32_t size = 0;     // whole block in 32-bit words, header included
};

// The payload's length in bytes: what follows the header.
inline std::uint64_t payload_bytes(const block_header& header) {
  return header.size < 3 ? 0 : (std::uint64_t{header.size} - 3) * 4;
}

// Block names the parser reads.
inline constexpr std::uint32_t kNameADCL = 0x4144434C;
inline constexpr std::uint32_t kNameBCAL = 0x4243414C;
inline constexpr std::uint32_t kNameBLAH = 0x424C4148;
inline constexpr std::uint32_t kNameBLSP = 0x424C5350;
inline constexpr std::uint32_t kNameLCOD = 0x4C434F44;
inline constexpr std::uint32_t kNamePSFA = 0x50534641;
inline constexpr std::uint32_t kNamePSFM = 0x5053464D;

}  // namespace calibration_parser
