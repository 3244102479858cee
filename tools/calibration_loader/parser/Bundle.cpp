// A whole 'ADCL' container handed to the parser at once.

#include <cstdint>

#include "tools/calibration_loader/parser/LittleEndian.h"
#include "tools/calibration_loader/parser/Parser.h"
#include "tools/calibration_loader/parser/ParserOutput.h"

namespace calibration_parser {

namespace {

constexpr std::size_t kHeaderBytes = 12;

block_header headerAt(const std::uint8_t* bytes) {
  block_header header;
  header.name = parser_read_le(bytes, 4);
  header.version = parser_read_le(bytes + 4, 4);
  header.size = parser_read_le(bytes + 8, 4);
  return header;
}

bool notWellFormed(parser_context& context) {
  parser_say(context, "parser_error: block not well formed");
  return false;
}

// Hands every inner block to the parser; false when one does not fit.
bool walk(parser_context& context, const std::uint8_t* at, std::uint64_t remaining) {
  while (remaining != 0) {
    if (remaining < kHeaderBytes) return notWellFormed(context);
    block_header header = headerAt(at);
    std::uint64_t blockBytes = std::uint64_t{header.size} * 4;
    if (header.name == 0 || header.size < 3 || blockBytes > remaining)
      return notWellFormed(context);
    if (!parser_process_block(context, at + kHeaderBytes, header))
      parser_say(context, "parser_error: skipping unknown block 0x%x\n", header.name);
    at += blockBytes;
    remaining -= blockBytes;
  }
  return true;
}

}  // namespace

bool parser_parse_bundle(parser_context& context, const std::uint8_t* bytes, std::size_t length) {
  if (!bytes || length < kHeaderBytes) return notWellFormed(context);
  block_header container = headerAt(bytes);
  if (container.name != kNameADCL) {
    parser_say(context, "parser_error: unknown header block name 0x%x\n", container.name);
    return false;
  }
  if (std::uint64_t{container.size} * 4 != length) {
    parser_say(context, "parser_error: data size %d mismatch header %d\n",
               static_cast<int>(length / 4), static_cast<int>(container.size));
    return false;
  }
  bool ok = walk(context, bytes + kHeaderBytes, length - kHeaderBytes);
  bool valid = parser_validate(context);
  bool committed = parser_commit(context);
  parser_free(context);
  parser_say(context, "parser_info: all done");
  return ok && valid && committed;
}

}  // namespace calibration_parser
