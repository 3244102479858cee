// Validation and upload of the PDC tables of versions 1 and 2.
#include <algorithm>

#include "tools/calibration_loader/ChannelCode.h"
#include "tools/calibration_loader/DriverUpload.h"
#include "tools/calibration_loader/FixedPoint.h"
#include "tools/calibration_loader/LittleEndian.h"
#include "tools/calibration_loader/PdcTables.h"
#include "tools/calibration_loader/Tool.h"

namespace loader {

namespace {

constexpr std::uint32_t kConfigSelector = 26;
constexpr std::uint32_t kTableSelector = 25;
constexpr std::size_t kConfigBytes = 312;
constexpr std::size_t kPmlutValues = 17;

// Replaces each table's raw keys by their list positions, which are what the upload sends, so it
// must run only once per pass. The reader refuses duplicate keys, so the count alone shows that
// the grid is full: 3 A values and 4 B values need 12 tables.
void validate_version1(Tool& t, pdc_state& pdc) {
  for (auto& table : pdc.tables) {
    table.first_key = *pdc.a.position(table.first_key);
    table.second_key = *pdc.b.position(table.second_key);
  }
  if (pdc.tables.size() != pdc.a.count() * pdc.b.count()) t.error_exit("Missing PDC LUTs");
}

// Both bins are held against the same two lists, so equal positions mean equal keys when their
// tables are paired for interpolation.
void validate_bin_list(Tool& t, pdc_state& pdc, std::deque<pdc_table>& list) {
  for (auto& table : list) {
    // Every version 2 block adds its keys to the lists, so both are held.
    table.first_key = *pdc.temperatures.position(table.first_key);
    table.second_key = *pdc.brightnesses.position(table.second_key);
    // A block may bring only some of the channels; the reader gathered them in this mask.
    if (table.channels != all_channels) t.error_exit("PDC table missing at least 1 channel");
  }
  if (list.size() != pdc.temperatures.count() * pdc.brightnesses.count())
    t.error_exit("Missing PDC LUTs");
}

void put_values(core::Data& out, std::size_t at, const index_list& list) {
  for (std::size_t i = 0; i < list.count(); ++i) put_u32(out, at + 4 * i, list[i]);
}

core::Data config_record(const pdc_state& pdc) {
  // Bytes not written below stay 0. Version 1 has room for 12 values per list, as 4 + 4 x 12 = 52
  // is where the first count goes; version 2 has room for 20, as 4 + 4 x 20 = 84 is where the
  // brightnesses start.
  core::Data out(kConfigBytes, 0);
  put_u32(out, 0, pdc.version);
  if (pdc.version == 1) {
    put_values(out, 4, pdc.a);
    put_u32(out, 52, static_cast<std::uint32_t>(pdc.a.count()));
    put_values(out, 56, pdc.b);
    put_u32(out, 104, static_cast<std::uint32_t>(pdc.b.count()));
    return out;
  }
  put_values(out, 4, pdc.temperatures);
  put_values(out, 84, pdc.brightnesses);
  for (std::size_t i = 0; i < pdc_grid; ++i) {
    put_u32(out, 164 + 4 * i, pdc.dc_index[i]);
    put_u32(out, 232 + 4 * i, pdc.pm_index[i]);
  }
  put_u16(out, 300, pdc.first_field);
  put_u16(out, 302, static_cast<std::uint16_t>(pdc.temperatures.count()));
  put_u16(out, 304, static_cast<std::uint16_t>(pdc.brightnesses.count()));
  put_u16(out, 306, pdc_grid);
  put_u16(out, 308, pdc_grid);
  return out;
}

// p + weight x (s - p), rounded, for `count` values of each channel;
// a channel that comes out all zero is the error `what`.
void lerp_channels(Tool& t, const char* what, const pdc_table& primary, const pdc_table& secondary,
                   float weight, core::Data& out, std::size_t offset, std::size_t count) {
  for (int channel = 0; channel < channel_count; ++channel) {
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t at = offset + 2 * (channel * count + i);
      float p = get_u16(primary.payload, at);
      float s = get_u16(secondary.payload, at);
      // The added 0.5 turns truncation into rounding: p = 100, s = 103 and weight 0.5 give 101.5 +
      // 0.5, stored as 102.
      auto v = static_cast<std::uint16_t>(truncate_unsigned(p + weight * (s - p) + 0.5f, 0xFFFF));
      any |= v != 0;
      put_u16(out, at, v);
    }
    if (!any)
      t.error_exit("lerped %s[%d, %d, %d] is all zeros", what, primary.first_key,
                   primary.second_key, channel);
  }
}

// Builds the payload for a value between two bins. The partner is the secondary table at the same
// list positions, so validation must have converted the keys of both lists first.
core::Data interpolated_payload(Tool& t, const pdc_state& pdc, const pdc_table& primary) {
  auto secondary = std::find_if(pdc.secondary.begin(), pdc.secondary.end(), [&](const auto& s) {
    return s.first_key == primary.first_key && s.second_key == primary.second_key;
  });
  if (secondary == pdc.secondary.end()) t.error_exit("Bin tables do not correlate.");
  core::Data out(pdc_table_bytes, 0);
  put_u32(out, 0, 2);
  lerp_channels(t, "DCLUT", primary, *secondary, pdc.weight, out, pdc_dclut_offset,
                pdc_dclut_values);
  lerp_channels(t, "PMLUT", primary, *secondary, pdc.weight, out, pdc_pmlut_offset, kPmlutValues);
  // Frame counts are not blended: if one bin has 1 and the other 2, the result is 2.
  put_u16(out, pdc_frame_count_offset,
          std::max(get_u16(primary.payload, pdc_frame_count_offset),
                   get_u16(secondary->payload, pdc_frame_count_offset)));
  return out;
}

// Sends each table; answers whether any failed.
bool send_tables(Tool& t, const pdc_state& pdc) {
  bool failed = false;
  auto send = [&](const core::Data& payload, const pdc_table& table) {
    std::uint32_t result =
        set_block(t, kTableSelector, payload, {table.first_key, table.second_key});
    // A refused table does not stop the rest from being sent; it only withholds the caller's
    // success message.
    if (result != 0) {
      t.print_warning("SetPDCLUTs failed: %X", result);
      failed = true;
    }
  };
  if (pdc.version == 1) {
    for (const auto& table : pdc.tables) send(table.payload, table);
    return failed;
  }
  t.print_info("PDC bin interpolation, bin = %g", static_cast<double>(pdc.bin + pdc.weight));
  // With weight 0 there is no second bin to blend in, and the table goes out as it was read.
  for (const auto& table : pdc.primary)
    send(pdc.weight == 0 ? table.payload : interpolated_payload(t, pdc, table), table);
  return failed;
}

}  // namespace

void validate_pdc_tables(Tool& t) {
  pdc_state& pdc = t.pass.tables.pdc;
  // With no PDC block read, or version 2 blocks but none for the chosen bin, the bit stays unset
  // and the upload does nothing.
  if (pdc.version == 1 && !pdc.tables.empty()) {
    validate_version1(t, pdc);
  } else if (pdc.version == 2 && !pdc.primary.empty()) {
    // A weight above 0 needs tables from both bins, so their absence is caught here, before
    // anything is uploaded.
    if (pdc.weight > 0 && pdc.secondary.empty()) t.error_exit("Missing bin");
    validate_bin_list(t, pdc, pdc.primary);
    if (!pdc.secondary.empty()) validate_bin_list(t, pdc, pdc.secondary);
  } else {
    return;
  }
  t.pass.present_tables |= pdc_tables;
}

void upload_pdc_tables(Tool& t) {
  if (!(t.pass.present_tables & pdc_tables)) return;
  const pdc_state& pdc = t.pass.tables.pdc;
  std::uint32_t result = set_block(t, kConfigSelector, config_record(pdc));
  // The tables are not sent once their configuration is refused, but this is only a warning and
  // the pass goes on to its next upload.
  if (result != 0) {
    t.print_warning("SetPDCTableConfig failed: %X", result);
    return;
  }
  t.print_info("SetPDCTableConfig succeeded");
  if (!send_tables(t, pdc)) t.print_info("SetPDCLUTs succeeded");
}

}  // namespace loader
