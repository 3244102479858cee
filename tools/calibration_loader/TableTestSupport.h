#pragma once
// Shared pieces of the table tests: a container built around blocks, a
// run of the tool on it, and a small decoder of the records the driver
// received.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display/Framebuffer.h"
#include "tools/calibration_loader/TestDevice.h"
#include "tools/calibration_loader/stream/StreamBuilder.h"
#include "tools/calibration_loader/stream/TableBlocks.h"

namespace loader::testing {

using Blocks = std::function<void(calstream::StreamBuilder&)>;

// An 'ADCL' container holding what `fill` writes.
inline core::Data container(const Blocks& fill) {
  calstream::StreamBuilder s;
  s.begin(calstream::code("ADCL"));
  fill(s);
  s.end();
  return s.data();
}

// Runs the tool from the factory data store on the container.
inline RunResult runBlocks(TestDevice& d, const Blocks& fill,
                           std::vector<std::string> args = {"-F"}) {
  d.setPanelItem(container(fill));
  return d.run(std::move(args));
}

// The error line a run ended with, or "" when it did not end with one.
inline std::string errorLine(const RunResult& r) {
  auto at = r.err.rfind("error: ");
  return at == std::string::npos ? "" : r.err.substr(at);
}

// A stream that the tool must refuse with `error` before it sends anything.
struct Refusal {
  const char* what;
  Blocks blocks;
  const char* error;
};

inline void expectRefusals(std::span<const Refusal> cases,
                           const std::vector<std::string>& args = {"-F"}) {
  for (const auto& c : cases) {
    TestDevice d;
    RunResult r = runBlocks(d, c.blocks, args);
    EXPECT_EQ(r.code, 1) << c.what;
    EXPECT_EQ(errorLine(r), c.error) << c.what;
    EXPECT_TRUE(d.platform.framebuffer.calls().empty()) << c.what;
  }
}

inline std::uint16_t u16At(const core::Data& d, std::size_t at) {
  return static_cast<std::uint16_t>(d.at(at) | d.at(at + 1) << 8);
}

inline std::uint32_t u32At(const core::Data& d, std::size_t at) {
  return u16At(d, at) | static_cast<std::uint32_t>(u16At(d, at + 2)) << 16;
}

inline std::uint64_t u64At(const core::Data& d, std::size_t at) {
  return u32At(d, at) | static_cast<std::uint64_t>(u32At(d, at + 4)) << 32;
}

inline std::vector<std::uint32_t> selectors(const display::Framebuffer& f) {
  std::vector<std::uint32_t> out;
  for (const auto& c : f.calls()) out.push_back(c.selector);
  return out;
}

}  // namespace loader::testing
