#include "tools/calibration_loader/BlockStream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/core/Files.h"
#include "tools/calibration_loader/Tool.h"

namespace loader {

namespace {

constexpr std::size_t kSkipRunWords = 1024;
constexpr std::size_t kPayloadChunk = 1u << 20;

[[noreturn]] void unexpected_eof(Tool& t) {
  t.error_exit("Unexpected EOF on input");
}

std::uint64_t& position(Tool& t) {
  return t.pass.position;
}

// What the pass may still read.
std::uint64_t room(const Tool& t) {
  return pass_input_limit - t.pass.position;
}

}  // namespace

void read_exact(Tool& t, void* buffer, std::size_t n) {
  if (n == 0) return;
  if (!t.pass.input) unexpected_eof(t);
  std::size_t allowed = static_cast<std::size_t>(std::min<std::uint64_t>(n, room(t)));
  std::size_t got = allowed == 0 ? 0 : t.pass.input->read(buffer, allowed);
  position(t) += got;
  if (got != allowed) unexpected_eof(t);
  if (allowed == n) return;
  // At the limit: an input that ends there still ends with its own error.
  std::uint8_t probe;
  if (t.pass.input->read(&probe, 1) == 0) unexpected_eof(t);
  t.error_exit("Input exceeds %s in one pass", core::sizeText(pass_input_limit));
}

std::uint8_t read_u8(Tool& t) {
  std::uint8_t b = 0;
  read_exact(t, &b, 1);
  return b;
}

std::uint16_t read_u16(Tool& t) {
  std::uint8_t b[2];
  read_exact(t, b, 2);
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

std::uint32_t read_u32(Tool& t) {
  std::uint8_t b[4];
  read_exact(t, b, 4);
  // Each byte is widened to unsigned first; shifting a promoted int left by 24 could reach the
  // sign bit.
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

float read_f32(Tool& t) {
  std::uint32_t bits = read_u32(t);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

block_header read_header(Tool& t) {
  block_header h;
  h.name = read_u32(t);
  h.version = read_u32(t);
  h.size = read_u32(t);
  return h;
}

void skip_block(Tool& t, const block_header& h) {
  skip_bytes(t, payload_words(h) * 4);
}

// Skips by reading, so the position and the end-of-input check stay right on inputs that cannot
// seek. For example, 10000 bytes go as 4096, 4096 and 1808.
void skip_bytes(Tool& t, std::uint64_t n) {
  std::uint8_t run[kSkipRunWords * 4];
  for (std::uint64_t left = n; left != 0;) {
    std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(left, sizeof run));
    read_exact(t, run, chunk);
    left -= chunk;
  }
}

core::Data read_payload(Tool& t, const block_header& h, const char* allocation_error) {
  std::uint64_t bytes = payload_words(h) * 4;
  if (t.pass.input) {
    if (auto left = t.pass.input->remaining(); left && bytes > *left) unexpected_eof(t);
  }
  if (bytes > room(t)) skip_bytes(t, bytes);  // never returns
  core::Data payload;
  try {
    payload.reserve(static_cast<std::size_t>(bytes));
    while (payload.size() < bytes) {
      std::size_t chunk =
          static_cast<std::size_t>(std::min<std::uint64_t>(bytes - payload.size(), kPayloadChunk));
      std::size_t at = payload.size();
      payload.resize(at + chunk);
      read_exact(t, payload.data() + at, chunk);
    }
  } catch (const std::bad_alloc&) {
    t.fail(allocation_error);
  }
  return payload;
}

std::uint64_t input_position(const Tool& t) {
  return t.pass.position;
}

}  // namespace loader
