#pragma once
// Shared helpers of the parser tests: payload builders, a little-endian
// decoder for what the driver receives, and a host that records every block.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/calibration_loader/parser/LittleEndian.h"
#include "tools/calibration_loader/parser/Parser.h"

namespace calibration_parser_test {

using namespace calibration_parser;
using Bytes = std::vector<std::uint8_t>;

// A payload under construction, little-endian.
struct Payload {
  Bytes bytes;
  Payload& u8(std::uint32_t v) { return put(v, 1); }
  Payload& u16(std::uint32_t v) { return put(v, 2); }
  Payload& u24(std::uint32_t v) { return put(v, 3); }
  Payload& u32(std::uint32_t v) { return put(v, 4); }
  Payload& f32(float v) { return put(std::bit_cast<std::uint32_t>(v), 4); }
  Payload& fill(std::size_t count, std::uint8_t v = 0) {
    bytes.insert(bytes.end(), count, v);
    return *this;
  }
  Payload& put(std::uint64_t v, unsigned width) {
    for (unsigned i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  Payload& at(std::size_t offset, std::uint64_t v, unsigned width) {
    if (bytes.size() < offset + width) bytes.resize(offset + width);
    for (unsigned i = 0; i < width; ++i)
      bytes[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
    return *this;
  }
};

// The little-endian value of width bytes at offset.
inline std::uint64_t le(const Bytes& bytes, std::size_t offset, unsigned width) {
  std::uint64_t v = 0;
  for (unsigned i = width; i-- > 0;) v = (v << 8) | bytes.at(offset + i);
  return v;
}

inline bool allZero(const Bytes& bytes, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (bytes.at(i) != 0) return false;
  return true;
}

// One block as the driver received it.
struct Sent {
  std::uint32_t selector = 0;
  Bytes data;
  std::vector<std::uint32_t> scalars;
  // For selector 51: the buffer the request points at, as long as its size
  // field says.
  Bytes attached;
};

// What a set-block call hands over; for a request that points at data, the
// attachedBytes bytes at the address at addressAt are kept too.
inline Sent record(std::uint32_t selector, const void* data, std::uint32_t size,
                   const std::uint32_t* scalars, std::uint32_t count,
                   std::optional<std::size_t> addressAt = std::nullopt,
                   std::uint64_t attachedBytes = 0) {
  Sent s;
  s.selector = selector;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  s.data.assign(bytes, bytes + size);
  if (scalars) s.scalars.assign(scalars, scalars + count);
  if (addressAt) {
    auto address = reinterpret_cast<const std::uint8_t*>(
        static_cast<std::uintptr_t>(le(s.data, *addressAt, 8)));
    s.attached.assign(address, address + attachedBytes);
  }
  return s;
}

// Records every set-block call; answers false for the calls listed in
// failing (by their index) and the property from property.
struct RecordingHost {
  std::vector<Sent> sent;
  std::vector<std::size_t> failing;
  std::optional<std::uint32_t> ffrRawIndex;
  std::vector<std::string> keysAsked;

  parser_callbacks callbacks() {
    parser_callbacks c;
    c.set_block = [this](std::uint32_t selector, const void* data, std::uint32_t size,
                         const std::uint32_t* scalars, std::uint32_t count, void*) {
      const auto* request = static_cast<const std::uint8_t*>(data);
      bool psf = selector == 51;
      std::size_t index = sent.size();
      sent.push_back(record(selector, data, size, scalars, count,
                            psf ? std::optional<std::size_t>(40) : std::nullopt,
                            psf ? parser_read_le(request + 32, 4) : 0));
      for (std::size_t f : failing)
        if (f == index) return false;
      return true;
    };
    c.get_property = [this](const char* key, void*) {
      keysAsked.emplace_back(key);
      return ffrRawIndex.value_or(0xFFFFFFFFu);
    };
    return c;
  }

  std::vector<Sent> withSelector(std::uint32_t selector) const {
    std::vector<Sent> out;
    for (const auto& s : sent)
      if (s.selector == selector) out.push_back(s);
    return out;
  }
};

// A parser context over a recording host, its output kept for reading.
class ParserFixture : public ::testing::Test {
 public:
  void SetUp() override { reset(); }

  void reset() {
    parser_init(context);
    parser_set_output(context, out);
    parser_set_callbacks(context, host.callbacks());
  }

  // Hands payload (padded to whole words) to the parser in a buffer of
  // exactly its size, with the header that frames it.
  bool process(std::uint32_t name, std::uint32_t version, Bytes payload) {
    while (payload.size() % 4) payload.push_back(0);
    block_header header{name, version, static_cast<std::uint32_t>(payload.size() / 4 + 3)};
    auto exact = std::make_unique<std::uint8_t[]>(payload.size());
    std::copy(payload.begin(), payload.end(), exact.get());
    return parser_process_block(context, exact.get(), header);
  }

  std::string output() { return out.str(); }
  void clearOutput() { out.str(""); }

  RecordingHost host;
  std::ostringstream out;
  parser_context context;
};

}  // namespace calibration_parser_test
