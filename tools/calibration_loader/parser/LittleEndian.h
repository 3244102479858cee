#pragma once
// Byte-order helpers of the parser: calibration numbers are little-endian
// and need not be aligned.

#include <cstddef>
#include <cstdint>
#include <span>

#include "tools/calibration_loader/parser/BlockHeader.h"

namespace calibration_parser {

// The unsigned little-endian value of 1 to 4 bytes at bytes; any other
// width gives all bits set.
std::uint32_t parser_read_le(const std::uint8_t* bytes, unsigned width);

// length raised to the next multiple of 16384 (a multiple stays as it is).
std::uint64_t parser_round_up(std::uint64_t length);

// Copies the three words of a block header.
void parser_copy_header(block_header& to, const block_header& from);

// Writes value as width little-endian bytes at offset of out.
void put_le(std::span<std::uint8_t> out, std::size_t offset, std::uint64_t value, unsigned width);

}  // namespace calibration_parser
