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
    Sent s;
    s.selector = selector;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    s.data.assign(bytes, bytes + size);
    if (scalars) s.scalars.assign(scalars, scalars + scalarCount);
    if (selector == 45) {
      auto address =
          reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(le(s.data, 272, 8)));
      s.attached.assign(address, address + parser_round_up(le(s.data, 268, 4)));
    }
    sent.push_back(std::move(s));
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
