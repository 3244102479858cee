#pragma once
// Builds calibration streams for tests and samples: little-endian numbers,
// block headers whose size is counted from what is written inside them,
// containers with blocks and sub-blocks, and broken forms (headers with any
// size, cut streams).

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/core/Value.h"

namespace calstream {

// A four-character code: the first character in the most significant byte.
constexpr std::uint32_t code(const char (&text)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

inline constexpr std::uint32_t kVersion1 = 0x10000;

class StreamBuilder {
 public:
  StreamBuilder& u8(std::uint8_t v);
  StreamBuilder& u16(std::uint16_t v);
  StreamBuilder& u32(std::uint32_t v);
  StreamBuilder& f32(float v);
  StreamBuilder& words(std::initializer_list<std::uint32_t> values);
  StreamBuilder& zeros(std::size_t bytes);
  StreamBuilder& bytes(const core::Data& data);

  // Opens a block; end() writes its size (in words, padding the payload
  // with zeros to a whole word). Blocks nest: a container, a block in it,
  // a sub-block in that.
  StreamBuilder& begin(std::uint32_t name, std::uint32_t version = kVersion1);
  StreamBuilder& end();
  // A whole block with the given payload words.
  StreamBuilder& block(std::uint32_t name, std::uint32_t version,
                       std::initializer_list<std::uint32_t> payload = {});
  // A header with exactly this size word, whatever follows.
  StreamBuilder& header(std::uint32_t name, std::uint32_t version, std::uint32_t size);

  // The stream so far (open blocks keep the size they had when opened: 0).
  const core::Data& data() const { return data_; }
  // The stream without its last `n` bytes.
  core::Data cut(std::size_t n) const;

 private:
  core::Data data_;
  std::vector<std::size_t> open_;  // offsets of the open headers
};

}  // namespace calstream
