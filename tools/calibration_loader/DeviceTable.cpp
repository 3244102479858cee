/*
 * Holds a constant table that gives each known device type its default source and data keys, and
 * searches it row by row. The table has static storage, so the span and row pointers handed out
 * stay valid for the whole run.
 */
#include "tools/calibration_loader/DeviceTable.h"

#include "tools/calibration_loader/RunState.h"

namespace loader {

namespace {

// No row joins source_folder with driver_ic_key, the pair that parse_options refuses for
// --launchd_boot.
constexpr device_entry kDevices[] = {
    {"K514", source_store, panel_key},      {"K515", source_store, panel_key},
    {"K622", source_store, panel_key},      {"K623", source_store, panel_key},
    {"W853", source_store, panel_key},      {"W854", source_store, panel_key},
    {"W855", source_store, panel_key},      {"W856", source_store, panel_key},
    {"K736", source_store, panel_key},      {"K737", source_store, panel_key},
    {"K738", source_store, panel_key},      {"K739", source_store, panel_key},
    {"K736q", source_store, panel_key},     {"K737q", source_store, panel_key},
    {"K738q", source_store, panel_key},     {"K739q", source_store, panel_key},
    {"K946", source_store, panel_key},      {"K947", source_store, panel_key},
    {"K948", source_store, panel_key},      {"K949", source_store, panel_key},
    {"P587", source_folder, panel_key},     {"P597", source_folder, panel_key},
    {"R262", source_folder, panel_key},     {"P35", source_folder, panel_key},
    {"R691m", source_store, driver_ic_key}, {"R691v", source_store, driver_ic_key},
    {"R692m", source_store, driver_ic_key}, {"R692v", source_store, driver_ic_key},
};

}  // namespace

std::span<const device_entry> device_table() {
  return kDevices;
}

// Compares whole strings with case, so "K736" and "K736q" find different rows and a longer type
// never matches by its prefix.
const device_entry* find_device(std::string_view device_type) {
  for (const auto& row : kDevices)
    if (device_type == row.model) return &row;
  return nullptr;
}

}  // namespace loader
