#pragma once
// A display host for tests: records what the driver receives, including the
// copy a selector 45 request points at (its whole rounded buffer).

#include <map>
#include <string>
#include <vector>

#include "tools/calibration_loader/parser/DisplayHost.h"
#include "tools/calibration_loader/parser/LittleEndian.h"
#include "tools/calibration_loader/parser/ParserTestSupport.h"

namespace calibration_parser_test {

struct FakeDisplay : DisplayHost {
  std::vector<Sent> sent;
  std::uint32_t result = 0;
  std::vector<std::string> infos;
  std::map<std::string, std::uint32_t> properties;
  std::vector<std::uint32_t> fallbacks;

  std::uint32_t setBlock(std::uint32_t selector, const void* data, std::uint32_t size,
                         const std::uint32_t* scalars, std::uint32_t scalarCount) override {
    const auto* request = static_cast<const std::uint8_t*>(data);
    bool copied = selector == 45;
    sent.push_back(record(selector, data, size, scalars, scalarCount,
                          copied ? std::optional<std::size_t>(272) : std::nullopt,
                          copied ? parser_round_up(parser_read_le(request + 268, 4)) : 0));
    return result;
  }

  std::uint32_t intProperty(const char* key, std::uint32_t fallback) override {
    fallbacks.push_back(fallback);
    auto it = properties.find(key);
    return it == properties.end() ? fallback : it->second;
  }

  void info(const std::string& message) override { infos.push_back(message); }
};

}  // namespace calibration_parser_test
