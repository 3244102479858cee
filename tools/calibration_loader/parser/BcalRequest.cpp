// 'BCAL' blocks: one request of three axes and the frame data behind them.

#include <array>
#include <cstdint>

#include "tools/calibration_loader/parser/LittleEndian.h"
#include "tools/calibration_loader/parser/ParserBlocks.h"
#include "tools/calibration_loader/parser/ParserOutput.h"

namespace calibration_parser {

namespace {

constexpr std::uint32_t kBcalVersion = 0x10000;
constexpr std::size_t kBcalRequestBytes = 288;
constexpr std::uint32_t kBcalSelector = 45;
// The axis values start after the three axis counts.
constexpr std::size_t kAxesAt = 217;
// Room of the request for each axis.
constexpr std::uint32_t kMaxX = 6, kMaxY = 5, kMaxZ = 7;

using Request = std::array<std::uint8_t, kBcalRequestBytes>;

void copyU16s(Request& request, std::size_t to, PayloadCursor& p, std::size_t from,
              std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) put_le(request, to + 2 * i, p.at(from + 2 * i, 2), 2);
}

void fillFixedFields(Request& request, PayloadCursor& p) {
  put_le(request, 0, 1, 4);
  put_le(request, 8, p.at(0, 2), 2);
  put_le(request, 12, p.at(2, 3), 4);
  put_le(request, 16, p.at(5, 3), 4);
  put_le(request, 20, p.at(8, 2), 2);
  put_le(request, 22, p.at(10, 2), 2);
  copyU16s(request, 24, p, 12, 12);
  copyU16s(request, 48, p, 36, 12);
  copyU16s(request, 72, p, 60, 5);
  copyU16s(request, 82, p, 70, 12);
  copyU16s(request, 106, p, 94, 60);
}

}  // namespace

bool parser_read_bcal(parser_context& context, const block_header& header) {
  if (header.version != kBcalVersion || header.size > kBcalMaxWords) return false;
  auto& p = context.tables.cursor;
  if (!p.holds(0, kAxesAt)) return parser_not_well_formed(context);
  std::uint32_t x = p.at(214, 1), y = p.at(215, 1), z = p.at(216, 1);
  std::size_t dataAt = kAxesAt + 2 * (x + y + z);
  if (x > kMaxX || y > kMaxY || z > kMaxZ || !p.holds(0, dataAt))
    return parser_not_well_formed(context);

  Request request{};
  fillFixedFields(request, p);
  request[226] = static_cast<std::uint8_t>(x);
  copyU16s(request, 228, p, kAxesAt, x);
  request[240] = static_cast<std::uint8_t>(y);
  copyU16s(request, 242, p, kAxesAt + 2 * x, y);
  request[252] = static_cast<std::uint8_t>(z);
  copyU16s(request, 254, p, kAxesAt + 2 * (x + y), z);

  std::uint32_t perFrame = x + y * z;
  std::size_t frames = perFrame == 0 ? 0 : (p.size() - dataAt) / 2 / perFrame;
  put_le(request, 268, frames * perFrame * 2, 4);
  put_le(request, 272, reinterpret_cast<std::uintptr_t>(p.data() + dataAt), 8);
  put_le(request, 280, frames, 4);
  return parser_send(context, kBcalSelector, request.data(), kBcalRequestBytes);
}

}  // namespace calibration_parser
