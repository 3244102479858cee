// The 'SPUC' block: its payload goes to the driver in chunks as soon as the
// block is read, with the results on standard output.
#include <algorithm>
#include <cstring>

#include "platform/core/Format.h"
#include "platform/display/Framebuffer.h"
#include "tools/calibration_loader/BlockReaders.h"
#include "tools/calibration_loader/DriverUpload.h"
#include "tools/calibration_loader/LittleEndian.h"
#include "tools/calibration_loader/Tool.h"

namespace loader {

namespace {

constexpr std::uint32_t kSelector = 34;
constexpr std::size_t kChunkBytes = 4028;
constexpr std::size_t kChunkDataOffset = 28;
constexpr std::uint64_t kChunkWords = 1000;
constexpr std::size_t kMinimumBytes = 1024;
constexpr int kBusyTries = 30;

// The first chunk waits for a busy driver, a second at a time.
std::uint32_t send_first_chunk(Tool& t, const core::Data& chunk,
                               std::initializer_list<std::uint32_t> scalars) {
  std::uint32_t result = 0;
  for (int tries = 0; tries < kBusyTries; ++tries) {
    result = set_block(t, kSelector, chunk, scalars);
    if (result != display::kIOVelmarBusy) break;
    t.platform.sleep(1);
  }
  return result;
}

void upload_stream(Tool& t, const core::Data& payload) {
  if (payload.size() < kMinimumBytes)
    t.error_exit("%s: bad file size (%d) for data to upload\n", "upload_stream", payload.size());
  std::uint64_t words = payload.size() / 4;
  std::uint64_t chunks = (words + kChunkWords - 1) / kChunkWords;
  auto total_bytes = static_cast<std::uint32_t>(payload.size());
  // Zeroed once: a short last chunk leaves the words of the chunk before
  // it beyond its own.
  core::Data chunk(kChunkBytes, 0);
  put_u32(chunk, 8, static_cast<std::uint32_t>(words));
  for (std::uint64_t i = 0; i < chunks; ++i) {
    std::uint64_t n = i + 1 == chunks ? words - kChunkWords * i : kChunkWords;
    std::memcpy(chunk.data() + kChunkDataOffset, payload.data() + 4 * kChunkWords * i, 4 * n);
    auto number = static_cast<std::uint32_t>(i);
    std::uint32_t result = i == 0 ? send_first_chunk(t, chunk, {number, total_bytes})
                                  : set_block(t, kSelector, chunk, {number, total_bytes});
    if (result != 0) {
      t.print_output(core::format("%s: bad return stat %X\n", "upload_stream", result));
      return;
    }
  }
  t.print_output(core::format("%s: Upload of SPUC file successful\n", "upload_stream"));
}

}  // namespace

void read_spuc(Tool& t, const block_header& h) {
  if ((h.version & ~0xFFu) != 0x200) {
    t.print_output(core::format("%s: Bad SPUC data version\n", "read_spuc"));
    skip_block(t, h);
    return;
  }
  upload_stream(t, read_payload(t, h, "Could not allocate memory for SPUC data\n"));
}

}  // namespace loader
