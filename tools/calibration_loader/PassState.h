#pragma once
// What the loader keeps for one pass: one input and one data key.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Value.h"
#include "tools/calibration_loader/InputStream.h"
#include "tools/calibration_loader/PassTables.h"

namespace loader {

// Bits of present_tables: the families that validation found complete.
inline constexpr std::uint8_t prc_tables = 1 << 0;
inline constexpr std::uint8_t cdfd_config_table = 1 << 1;
inline constexpr std::uint8_t ca_table = 1 << 2;
inline constexpr std::uint8_t pdc_tables = 1 << 3;
inline constexpr std::uint8_t latleak_tables = 1 << 4;
inline constexpr std::uint8_t hgod_table = 1 << 5;

struct pass_state {
  std::optional<std::string> path;
  // The store data outlives the input stream that reads it.
  std::optional<core::Data> store_data;
  std::unique_ptr<input_stream> input;
  std::uint64_t position = 0;  // bytes read from the input
  std::uint8_t present_tables = 0;
  pass_tables tables;
};

}  // namespace loader
