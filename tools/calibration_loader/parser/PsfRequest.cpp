// 'PSFA' and 'PSFM' blocks: one request whose data the driver reads from a
// copy in whole 16384-byte units.

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "tools/calibration_loader/parser/LittleEndian.h"
#include "tools/calibration_loader/parser/ParserBlocks.h"
#include "tools/calibration_loader/parser/ParserOutput.h"

namespace calibration_parser {

namespace {

constexpr std::uint32_t kPsfVersion1 = 0x10000;
constexpr std::uint32_t kPsfVersion2 = 0x20000;
constexpr std::uint32_t kPsfMaxMajor = 2;
constexpr std::size_t kPsfRequestBytes = 56;
constexpr std::uint32_t kPsfSelector = 51;
// Version 2 carries these bytes after the data, for request offset 10.
constexpr std::size_t kTrailerBytes = 16;

using Request = std::array<std::uint8_t, kPsfRequestBytes>;

// Where the data lies in the payload and how long it is.
struct PsfData {
  std::uint64_t at = 0;
  std::uint64_t length = 0;
};

void putDimensions(Request& request, PayloadCursor& p, std::initializer_list<std::size_t> offsets) {
  std::size_t from = 0;
  for (std::size_t to : offsets) request[to] = static_cast<std::uint8_t>(p.at(from++, 1));
}

// Copies the data into a buffer of the rounded size, puts the copy in the
// request and sends it; the copy is freed once the driver has it.
bool sendWithCopy(parser_context& context, Request& request, const PsfData& data, bool version2) {
  auto& p = context.tables.cursor;
  std::uint64_t rounded = parser_round_up(data.length);
  if (rounded > 0xFFFFFFFFu) return parser_not_well_formed(context);
  // One byte at least, so that an empty copy is still a buffer.
  auto size = static_cast<std::size_t>(rounded == 0 ? 1 : rounded);
  std::unique_ptr<std::uint8_t[]> copy(new (std::nothrow) std::uint8_t[size]());
  if (!copy) {
    parser_say(context, "parser_error: could not allocate memory for PSFM data");
    return false;
  }
  if (data.length != 0) std::memcpy(copy.get(), p.data() + data.at, data.length);
  request[9] = version2 ? 1 : 0;
  if (version2) std::memcpy(request.data() + 10, p.data() + data.at + data.length, kTrailerBytes);
  put_le(request, 32, rounded, 4);
  put_le(request, 40, reinterpret_cast<std::uintptr_t>(copy.get()), 8);
  return parser_send(context, kPsfSelector, request.data(), kPsfRequestBytes);
}

}  // namespace

bool parser_read_psfa(parser_context& context, const block_header& header) {
  if ((header.version >> 16) > kPsfMaxMajor) return false;
  auto& p = context.tables.cursor;
  if (!p.holds(0, 4)) return parser_not_well_formed(context);
  Request request{};
  put_le(request, 0, 1, 4);
  request[8] = 0;
  putDimensions(request, p, {26, 27, 28, 29});

  PsfData data;
  std::uint64_t trailer = 0;
  if (header.version == kPsfVersion2) {
    if (!p.holds(0, 8)) return parser_not_well_formed(context);
    data = {8, p.at(4, 4)};
    trailer = kTrailerBytes;
  } else if (header.version == kPsfVersion1) {
    std::uint64_t d[4] = {p.at(0, 1), p.at(1, 1), p.at(2, 1), p.at(3, 1)};
    data = {4, d[0] * d[1] * (d[2] + 1) * (d[3] + 1) * 6};
  }
  if (!p.holds(data.at, data.length + trailer)) return parser_not_well_formed(context);
  return sendWithCopy(context, request, data, trailer != 0);
}

bool parser_read_psfm(parser_context& context, const block_header& header) {
  if ((header.version >> 16) > kPsfMaxMajor) return false;
  auto& p = context.tables.cursor;
  if (!p.holds(0, 7)) return parser_not_well_formed(context);
  Request request{};
  put_le(request, 0, 1, 4);
  request[8] = 1;
  putDimensions(request, p, {48, 49, 28, 29, 26, 27, 50});

  std::uint64_t blockBytes = std::uint64_t{header.size} * 4;
  PsfData data{7, 0};
  std::uint64_t overhead = 19;  // header, dimension bytes and what they frame
  bool version2 = header.version == kPsfVersion2;
  if (version2) {
    if (!p.holds(0, 11)) return parser_not_well_formed(context);
    data = {11, p.at(7, 4)};
    overhead = 39;
  } else if (header.version == kPsfVersion1) {
    std::uint64_t d[7];
    for (std::size_t i = 0; i < 7; ++i) d[i] = p.at(i, 1);
    data.length = 4 * d[1] * (d[3] + 1) * (d[4] * d[5] * d[6] + 2 * d[0] * (d[2] + 1));
  }
  if (blockBytes < overhead) return parser_not_well_formed(context);
  std::uint64_t room = blockBytes - overhead;
  // Unsigned: a room under 3 bytes has no length that fits.
  if (room < 3 || data.length < room - 3 || data.length > room)
    return parser_not_well_formed(context);
  return sendWithCopy(context, request, data, version2);
}

}  // namespace calibration_parser
