// 'BLAH' blocks: one request of fixed fields, passed on as they come.

#include <array>
#include <cstdint>

#include "tools/calibration_loader/parser/LittleEndian.h"
#include "tools/calibration_loader/parser/ParserBlocks.h"
#include "tools/calibration_loader/parser/ParserOutput.h"

namespace calibration_parser {

namespace {

constexpr std::uint32_t kBlahVersion = 0x10000;
constexpr std::size_t kBlahPayloadBytes = 292;
constexpr std::size_t kBlahRequestBytes = 360;
constexpr std::uint32_t kBlahSelector = 46;

using Request = std::array<std::uint8_t, kBlahRequestBytes>;

// count values of width bytes from payload offset from, each stored in
// stride bytes from request offset to.
void copyValues(Request& request, std::size_t to, unsigned stride, PayloadCursor& p,
                std::size_t from, unsigned width, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    put_le(request, to + stride * i, p.at(from + width * i, width), stride);
}

void copyBytes(Request& request, std::size_t to, PayloadCursor& p, std::size_t from,
               std::size_t count) {
  copyValues(request, to, 1, p, from, 1, count);
}

// The fields from P[2] to P[34], with the three step values.
bool fillHead(Request& request, PayloadCursor& p) {
  put_le(request, 0, 1, 4);
  request[324] = static_cast<std::uint8_t>(p.at(2, 1));
  request[4] = static_cast<std::uint8_t>(p.at(3, 1));
  put_le(request, 326, p.at(4, 2), 2);
  put_le(request, 328, p.at(6, 2), 2);
  copyBytes(request, 5, p, 8, 4);
  std::uint32_t steps[3] = {p.at(12, 4), p.at(16, 4), p.at(24, 4)};
  put_le(request, 12, steps[0], 4);
  put_le(request, 332, steps[1], 4);
  put_le(request, 336, p.at(20, 4), 4);
  put_le(request, 340, steps[2], 4);
  put_le(request, 344, p.at(28, 4), 4);
  put_le(request, 348, p.at(32, 1), 2);
  put_le(request, 350, p.at(33, 2), 2);
  return steps[0] != 0 && steps[1] != 0 && steps[2] != 0;
}

// The fields from P[35] to P[291].
void fillRest(Request& request, PayloadCursor& p) {
  copyBytes(request, 16, p, 35, 70);
  copyBytes(request, 88, p, 105, 16);
  copyValues(request, 104, 2, p, 121, 2, 10);
  copyValues(request, 124, 2, p, 141, 2, 11);
  copyValues(request, 148, 4, p, 163, 3, 10);
  copyValues(request, 188, 2, p, 193, 2, 11);
  copyValues(request, 212, 4, p, 215, 4, 10);
  copyValues(request, 292, 2, p, 255, 2, 11);
  copyBytes(request, 314, p, 277, 4);
  put_le(request, 318, p.at(281, 2), 2);
  copyBytes(request, 320, p, 283, 2);
  put_le(request, 322, p.at(285, 2), 2);
  copyBytes(request, 352, p, 287, 5);
}

}  // namespace

bool parser_read_blah(parser_context& context, const block_header& header) {
  if (header.version != kBlahVersion) {
    parser_say(context, "parser_error: Unexpected BLAH block version 0x%x\n", header.version);
    return false;
  }
  auto& p = context.tables.cursor;
  if (!p.holds(0, kBlahPayloadBytes)) return parser_not_well_formed(context);
  parser_say(context, "parser_info: Processing BLAH data version %d\n", p.at(0, 2));
  Request request{};
  if (!fillHead(request, p)) {
    parser_say(context, "parser_error: Step values should be nonzero");
    return false;
  }
  fillRest(request, p);
  return parser_send(context, kBlahSelector, request.data(), kBlahRequestBytes);
}

}  // namespace calibration_parser
