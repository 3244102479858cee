/*
 * Parses arbitrary bytes as a feed and traps, which the fuzzer sees as a crash, if accepted
 * records differ after being formatted and parsed again.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/baseband/MetricFeed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto feed =
      tbm::sim::MetricFeed::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  // What parses must read back the same after formatting.
  if (!feed.error &&
      tbm::sim::MetricFeed::parse(tbm::sim::MetricFeed::format(feed.records)).records !=
          feed.records)
    __builtin_trap();
  return 0;
}
