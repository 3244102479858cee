#pragma once
// What the loader keeps for the whole run.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Framebuffer.h"
#include "platform/display/Registry.h"
#include "tools/calibration_loader/ParserHost.h"

namespace loader {

// Data sources.
inline constexpr std::uint32_t source_none = 0;
inline constexpr std::uint32_t source_file = 1;
inline constexpr std::uint32_t source_store = 2;
inline constexpr std::uint32_t source_folder = 3;

// Data keys, a bit set.
inline constexpr std::uint32_t panel_key = 1;
inline constexpr std::uint32_t driver_ic_key = 2;

// Flags.
inline constexpr std::uint8_t force_normal_mode = 1 << 0;
inline constexpr std::uint8_t mode_change_allowed = 1 << 1;
inline constexpr std::uint8_t skip_cdfd = 1 << 2;
inline constexpr std::uint8_t boot_action = 1 << 3;

struct run_state {
  IOVelmarDisplayRef display = nullptr;
  display::RegistryEntry service = display::kNoEntry;
  std::uint32_t source = source_none;
  std::uint32_t data_keys = 0;  // during a pass: the key being processed
  // The calibration parser, from the display's connection to the exit.
  std::unique_ptr<ParserHost> parser;
  std::uint8_t flags = mode_change_allowed | skip_cdfd;
  bool cleanup_done = false;
  char device_type[128] = {};
  char folder_pattern[128] = {};
  std::optional<std::vector<std::string>> folder_matches;
  std::uint32_t folder_position = 0;
  // The row of the device table (or the unknown device's values).
  std::uint32_t default_source = source_none;
  // The path of -i, which every pass over that input starts from.
  std::optional<std::string> input_path;
  // The two bin overrides last for the whole run, so every input of a
  // folder run sees them; 0 means none.
  float pdc_bin_override = 0;
  std::uint32_t latleak_bin_override = 0;  // 16.16

  bool has(std::uint8_t flag) const { return (flags & flag) != 0; }
};

}  // namespace loader
