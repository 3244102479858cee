// Feeds one block of any kind, or a whole container, to a fresh parser and
// runs validation and commit over whatever it kept. Input: a mode byte, the
// display's "FFR_raw_index" answer (4 bytes), then for a block its version
// (4 bytes) and payload, for a container its bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>

#include "tools/calibration_loader/parser/DisplayHost.h"
#include "tools/calibration_loader/parser/LittleEndian.h"
#include "tools/calibration_loader/parser/Parser.h"

namespace {

using namespace calibration_parser;

// Reads every byte the driver is handed, so that a request pointing outside
// what it may read shows.
struct TouchingDisplay : DisplayHost {
  std::uint32_t ffr = 0;
  std::uint32_t sum = 0;

  void touch(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) sum += bytes[i];
  }

  std::uint32_t setBlock(std::uint32_t selector, const void* data, std::uint32_t size,
                         const std::uint32_t* scalars, std::uint32_t scalarCount) override {
    touch(data, size);
    if (scalars) touch(scalars, scalarCount * sizeof(std::uint32_t));
    const auto* request = static_cast<const std::uint8_t*>(data);
    if (selector == 45 || selector == 51) {
      std::size_t lengthAt = selector == 45 ? 268 : 32;
      std::size_t addressAt = selector == 45 ? 272 : 40;
      std::uint64_t length = parser_read_le(request + lengthAt, 4);
      if (selector == 45) length = parser_round_up(length);
      std::uint64_t address = parser_read_le(request + addressAt, 4) |
                              std::uint64_t{parser_read_le(request + addressAt + 4, 4)} << 32;
      touch(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(address)), length);
    }
    return 0;
  }
  std::uint32_t intProperty(const char*, std::uint32_t) override { return ffr; }
  void info(const std::string&) override {}
};

constexpr std::uint32_t kNames[] = {kNameBCAL, kNameBLAH, kNamePSFA,
                                    kNamePSFM, kNameLCOD, kNameBLSP};
constexpr std::size_t kModes = sizeof kNames / sizeof kNames[0] + 1;
constexpr std::size_t kMaxPayload = 1 << 17;

// A buffer of exactly size bytes, so that reading past it is caught.
std::unique_ptr<std::uint8_t[]> exactCopy(const std::uint8_t* data, std::size_t size) {
  auto copy = std::make_unique<std::uint8_t[]>(size);
  if (size) std::memcpy(copy.get(), data, size);
  return copy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  static std::ostream quiet(nullptr);
  TouchingDisplay display;
  display.ffr = parser_read_le(data + 1, 4);
  parser_context context;
  parser_init(context);
  parser_set_output(context, quiet);
  parser_set_callbacks(context, parser_display_callbacks(display));

  std::size_t mode = data[0] % kModes;
  if (mode == kModes - 1) {
    auto bytes = exactCopy(data + 5, size - 5);
    parser_parse_bundle(context, bytes.get(), size - 5);
    return 0;
  }
  if (size < 9) return 0;
  std::size_t payloadSize = (size - 9) / 4 * 4;
  if (payloadSize > kMaxPayload) return 0;
  block_header header{kNames[mode], parser_read_le(data + 5, 4),
                      static_cast<std::uint32_t>(payloadSize / 4 + 3)};
  auto payload = exactCopy(data + 9, payloadSize);
  parser_process_block(context, payload.get(), header);
  parser_validate(context);
  parser_commit(context);
  parser_free(context);
  return 0;
}
