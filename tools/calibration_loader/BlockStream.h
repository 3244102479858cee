#pragma once
// The framing of calibration data: block headers and the little-endian
// primitives on the pass's input. A primitive that meets the end of the
// input ends the run with "Unexpected EOF on input".

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Value.h"
#include "tools/calibration_loader/parser/BlockHeader.h"

namespace loader {

class Tool;

// The calibration parser reads the same header: one type serves both.
using block_header = calibration_parser::block_header;

// A four-character code as the name word holds it: the first character in
// the most significant byte.
constexpr std::uint32_t fourcc(const char (&code)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

// The code with its bytes in the other order (how some streams write it).
constexpr std::uint32_t swapped(std::uint32_t code) {
  return (code >> 24) | ((code >> 8) & 0xFF00u) | ((code << 8) & 0xFF0000u) | (code << 24);
}

inline constexpr std::uint32_t header_words = 3;

// What one pass reads from its input at most: far above real calibration
// data (a few MiB), it ends an input that never ends and bounds every
// payload. A read past it ends the run with "Input exceeds 64 MiB in one
// pass".
inline constexpr std::uint64_t pass_input_limit = 64 * 1024 * 1024;

// The payload's length, computed in 64 bits; 0 for a size below 3.
constexpr std::uint64_t payload_words(const block_header& h) {
  return h.size > header_words ? h.size - header_words : 0;
}

std::uint8_t read_u8(Tool& t);
std::uint16_t read_u16(Tool& t);
std::uint32_t read_u32(Tool& t);
float read_f32(Tool& t);
void read_exact(Tool& t, void* buffer, std::size_t n);
block_header read_header(Tool& t);

// Reads and drops the block's payload, at most 1024 words at a time.
void skip_block(Tool& t, const block_header& h);
// Reads and drops `n` bytes, in the same runs.
void skip_bytes(Tool& t, std::uint64_t n);

// Reads the block's whole payload. What the input cannot hold (where it
// knows its length) is the end-of-input error before anything is
// allocated; a payload beyond what the pass may still read is read through
// and never held (the run ends at the input's end or at the limit). The
// buffer never moves and is filled only with the bytes that arrive; an
// allocation failure is the error `allocation_error`.
core::Data read_payload(Tool& t, const block_header& h, const char* allocation_error);

// The bytes read from the pass's input so far.
std::uint64_t input_position(const Tool& t);

}  // namespace loader
