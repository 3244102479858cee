/*
 * Turns LCOD blocks of versions 1 and 2 into driver payloads held in the pass state, and hands
 * version 3 on. A version 1 block makes one table, while version 2 blocks with the same key add
 * their channels to a shared table, once the first of them has fixed the bin to keep. The readers
 * also collect the keys in lists, from which validation later works out how many tables must
 * exist.
 */
#include "tools/calibration_loader/PdcTables.h"

#include <algorithm>

#include "tools/calibration_loader/Allocation.h"
#include "tools/calibration_loader/BlockReaders.h"
#include "tools/calibration_loader/ChannelCode.h"
#include "tools/calibration_loader/FixedPoint.h"
#include "tools/calibration_loader/LittleEndian.h"
#include "tools/calibration_loader/Properties.h"
#include "tools/calibration_loader/Tool.h"

namespace loader {

namespace {

// The fields read for version 1 come to 628 bytes, or 157 32-bit words, and for version 2 to 760
// bytes, or 190 words. Each size is three above that count, so a change to what a reader takes
// must change its constant too.
constexpr std::uint32_t kVersion1Size = 160;
constexpr std::uint32_t kVersion2Size = 193;
constexpr std::size_t kIndexValues = 17;
constexpr std::size_t kPmlutValues = 17;

void take_version(Tool& t, pdc_state& pdc, std::uint32_t version) {
  if (pdc.version != 0 && pdc.version != version) t.error_exit("Inconsistent table versions");
  pdc.version = version;
}

// Inputs of the version 1 table band that the driver fills itself.
void overwrite_band(core::Data& payload, std::size_t table_offset) {
  for (std::size_t row = 0; row < pdc_grid; ++row)
    for (std::size_t column = 0; column < pdc_grid; ++column) {
      // Row 3 gets 512, 768 and 1024 in columns 2 to 4; column 16 would give 4096 and is held at
      // 4095.
      std::size_t distance = row > column ? row - column : column - row;
      if (distance > 1) continue;
      auto v = static_cast<std::uint16_t>(std::min<std::size_t>(256 * column, 4095));
      put_u16(payload, table_offset + 2 * (row * pdc_grid + column), v);
    }
}

void read_version1(Tool& t, const block_header& h) {
  pdc_state& pdc = t.pass.tables.pdc;
  if (h.size != kVersion1Size) t.error_exit("PDC table not well formed.");
  take_version(t, pdc, 1);
  pdc_table table;
  table.first_key = read_u16(t);
  table.second_key = read_u16(t);
  channel_mask(t, read_u32(t));
  put_u32(table.payload, 0, 1);
  std::size_t at = 4;
  for (int i = 0; i < 7 + 3; ++i, at += 4) put_u32(table.payload, at, read_u32(t));
  for (std::size_t i = 0; i <= pdc_dclut_values; ++i) {
    // The 289 values of two bytes end off a 32-bit boundary, so one more is read and dropped.
    std::uint16_t v = read_u16(t);
    if (i < pdc_dclut_values) put_u16(table.payload, at + 2 * i, v);
  }
  overwrite_band(table.payload, at);
  for (const auto& held : pdc.tables)
    if (held.first_key == table.first_key && held.second_key == table.second_key)
      t.error_exit("Duplicate PDC table found in input.");
  pdc.a.add(t, table.first_key);
  pdc.b.add(t, table.second_key);
  pdc.tables.push_front(std::move(table));
}

void choose_bin(Tool& t, pdc_state& pdc, const float (&thresholds)[6]) {
  float value = t.run.pdc_bin_override;
  // An override of 0 means none was given; the property is then taken as 16.16, so 98304 gives
  // 1.5.
  if (value == 0)
    value = static_cast<float>(get_int_property(t, t.run.service, "FFR_raw_index", 0xFFFFFFFFu)) /
            65536.0f;
  pdc_bin chosen = choose_pdc_bin(value, thresholds);
  pdc.bin = chosen.bin;
  pdc.weight = chosen.weight;
  pdc.bin_chosen = true;
}

// What a version 2 block says about its table.
struct v2_key {
  std::uint16_t bin;
  std::int32_t temperature;  // 16.16
  std::uint16_t sf;
  std::uint16_t brightness;  // whole units
  std::uint32_t brightness_fixed;
  std::uint16_t mask;
};

// Finds where the block's values go. Other bins, and the next bin when the weight is 0, get a
// fresh scratch table, so the block is still read and checked to its end but its values are not
// uploaded.
pdc_table& place(Tool& t, pdc_state& pdc, const v2_key& key) {
  std::deque<pdc_table>* list = nullptr;
  if (key.bin == pdc.bin)
    list = &pdc.primary;
  else if (key.bin == pdc.bin + 1 && pdc.weight != 0)
    list = &pdc.secondary;
  if (!list) {
    pdc.scratch = pdc_table{};
    return pdc.scratch;
  }
  auto temperature = static_cast<std::uint32_t>(key.temperature);
  for (auto& held : *list) {
    if (held.first_key != temperature || held.second_key != key.brightness_fixed) continue;
    // Blocks may split one key by channel: masks 1 and 2 merge into one table, while a second
    // block with mask 1 is fatal.
    if (held.channels & key.mask)
      t.error_exit("Duplicate PDC table (bin=%d temp=%d bright=%d chan=%X) found in input.",
                   key.bin, key.temperature, key.brightness_fixed, key.mask);
    return held;
  }
  return allocating(t, "out of memory", [&]() -> pdc_table& {
    pdc_table table;
    table.first_key = temperature;
    table.second_key = key.brightness_fixed;
    put_u32(table.payload, 0, 2);
    list->push_front(std::move(table));
    return list->front();
  });
}

// Index values of the grid, 0..65535 mapped onto 0..65536.
void read_index(Tool& t, std::uint32_t (&index)[pdc_grid]) {
  for (std::size_t i = 0; i < kIndexValues; ++i) {
    float v = static_cast<float>(read_u16(t)) * 65536.0f / 65535.0f + 0.5f;
    auto fixed = static_cast<std::uint32_t>(v);
    // All blocks of a pass share one set of indices, so later ones must agree; a held 0 counts as
    // not yet set. Input 65535 becomes 65536.
    if (index[i] != 0 && index[i] != fixed) t.error_exit("inconsistent PDC config");
    index[i] = fixed;
  }
}

// Reads `count` values into each channel of the mask; answers whether any
// was not zero.
bool read_channel_values(Tool& t, pdc_table& table, std::uint16_t mask, std::size_t offset,
                         std::size_t count) {
  bool any = false;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint16_t v = read_u16(t);
    any |= v != 0;
    // One run of values serves every channel of the mask, each in its own stretch: the first DC
    // value of channel 1 lands at 4 + 2 x 289 = 582.
    for (int channel = 0; channel < channel_count; ++channel)
      if (mask & (1 << channel)) put_u16(table.payload, offset + 2 * (channel * count + i), v);
  }
  return any;
}

void read_frame_count(Tool& t, pdc_table& table) {
  std::uint16_t frames = read_u16(t);
  if (frames != 1 && frames != 2) t.error_exit("illegal frame count");
  std::uint16_t held = get_u16(table.payload, pdc_frame_count_offset);
  if (held != 0 && held != frames) t.error_exit("inconsistent PDC data");
  put_u16(table.payload, pdc_frame_count_offset, frames);
}

void read_overdrive(Tool& t) {
  for (int i = 0; i < 6; ++i)
    if (read_u32(t) != 0) t.error_exit("overdrive entries != 0 not supported");
  for (int i = 0; i < 4; ++i) read_u32(t);
}

void read_version2(Tool& t, const block_header& h) {
  pdc_state& pdc = t.pass.tables.pdc;
  take_version(t, pdc, 2);
  if (h.size != kVersion2Size) t.error_exit("PDC table not well formed.");
  pdc.first_field = read_u16(t);
  float thresholds[6];
  for (float& threshold : thresholds) threshold = read_f32(t);
  // The first version 2 block of a pass decides; later thresholds are read only to move past them.
  if (!pdc.bin_chosen) choose_bin(t, pdc, thresholds);

  v2_key key;
  key.bin = read_u16(t);
  key.temperature = tenths_to_fixed_truncated(read_u16(t));
  key.sf = read_u16(t);
  key.brightness = read_u16(t);
  key.brightness_fixed = whole_to_fixed(key.brightness);
  key.mask = channel_mask(t, read_u32(t));
  if (key.mask == 0) t.error_exit("useless PDC table");

  pdc_table& table = place(t, pdc, key);
  table.channels |= key.mask;
  read_overdrive(t);
  int degrees = key.temperature >> 16;
  read_index(t, pdc.dc_index);
  if (!read_channel_values(t, table, key.mask, pdc_dclut_offset, pdc_dclut_values))
    t.error_exit("DCLUT[%d, %d, %d, %d, %d] is all zeros", key.bin, degrees, key.brightness,
                 key.mask, key.sf);
  read_index(t, pdc.pm_index);
  if (!read_channel_values(t, table, key.mask, pdc_pmlut_offset, kPmlutValues))
    t.error_exit("PMLUT[%d, %d, %d, %d, %d] is all zeros", key.bin, degrees, key.brightness,
                 key.mask, key.sf);
  read_frame_count(t, table);
  // Keys of skipped bins are added too, so validation expects the chosen bin to cover each
  // temperature and brightness seen in any bin.
  pdc.temperatures.add(t, static_cast<std::uint32_t>(key.temperature));
  pdc.brightnesses.add(t, key.brightness_fixed);
}

}  // namespace

// The first threshold not below the value decides. With thresholds 10, 20, 30, 40, 50 and 60, a
// value of 25 stops at k = 2 and gives bin 2 with weight 0.5, halfway to bin 3; 20 gives bin 1
// with weight 1. Values of 5, 55 and 70 give bins 1, 5 and 6 with weight 0, so no second bin is
// needed.
pdc_bin choose_pdc_bin(float value, const float (&thresholds)[6]) {
  for (int k = 0; k < 6; ++k) {
    if (!(value <= thresholds[k])) continue;
    if (k == 0) return {1, 0};
    if (k == 5) return {5, 0};
    float weight = (value - thresholds[k - 1]) / (thresholds[k] - thresholds[k - 1]);
    return {static_cast<std::uint16_t>(k), weight};
  }
  return {6, 0};
}

void read_lcod(Tool& t, const block_header& h) {
  std::uint32_t major = h.version >> 16;
  switch (major) {
    case 1:
      read_version1(t, h);
      return;
    case 2:
      read_version2(t, h);
      return;
    case 3:
      // Version 3 tables belong to the calibration parser.
      read_lcod_v3(t, h);
      return;
    default:
      t.error_exit("Unexpected version [%d] for LCOD block", major);
  }
}

}  // namespace loader
