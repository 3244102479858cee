#include "tools/calibration_loader/parser/DisplayHost.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "tools/calibration_loader/parser/LittleEndian.h"
#include "tools/calibration_loader/parser/ParserOutput.h"

namespace calibration_parser {

namespace {

constexpr std::uint32_t kCopySelector = 45;
constexpr std::size_t kLengthAt = 268;
constexpr std::size_t kAddressAt = 272;
constexpr std::size_t kCopyRequestBytes = 288;

std::uint64_t readU64(const std::uint8_t* bytes) {
  return std::uint64_t{parser_read_le(bytes, 4)} |
         (std::uint64_t{parser_read_le(bytes + 4, 4)} << 32);
}

bool finish(DisplayHost& host, std::uint32_t result) {
  if (result != 0) host.info(parser_format("Parser SetBlock failed with 0x%x\n", result));
  return result == 0;
}

bool setBlockWithCopy(DisplayHost& host, const void* data, std::uint32_t size,
                      const std::uint32_t* scalars, std::uint32_t scalarCount) {
  if (!data || size < kCopyRequestBytes) return false;
  std::array<std::uint8_t, kCopyRequestBytes> request;
  std::memcpy(request.data(), data, kCopyRequestBytes);
  std::uint32_t length = parser_read_le(request.data() + kLengthAt, 4);
  auto source = reinterpret_cast<const std::uint8_t*>(
      static_cast<std::uintptr_t>(readU64(request.data() + kAddressAt)));
  std::uint64_t rounded = parser_round_up(length);
  auto bytes = static_cast<std::size_t>(rounded == 0 ? 1 : rounded);
  std::unique_ptr<std::uint8_t[]> copy(new (std::nothrow) std::uint8_t[bytes]());
  if (!copy) return false;
  if (length != 0) std::memcpy(copy.get(), source, length);
  put_le(request, kAddressAt, reinterpret_cast<std::uintptr_t>(copy.get()), 8);
  return finish(
      host, host.setBlock(kCopySelector, request.data(), kCopyRequestBytes, scalars, scalarCount));
}

}  // namespace

parser_callbacks parser_display_callbacks(DisplayHost& host) {
  parser_callbacks callbacks;
  callbacks.set_block = [&host](std::uint32_t selector, const void* data, std::uint32_t size,
                                const std::uint32_t* scalars, std::uint32_t scalarCount, void*) {
    if (selector == kCopySelector) return setBlockWithCopy(host, data, size, scalars, scalarCount);
    return finish(host, host.setBlock(selector, data, size, scalars, scalarCount));
  };
  callbacks.get_property = [&host](const char* key, void*) {
    return host.intProperty(key, 0xFFFFFFFFu);
  };
  return callbacks;
}

}  // namespace calibration_parser
