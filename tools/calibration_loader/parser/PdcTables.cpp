// 'LCOD' version 3 blocks: PDC tables per bin, temperature, brightness, sf
// and frequency, interpolated between two bins when they are sent.

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "tools/calibration_loader/parser/ParserBlocks.h"
#include "tools/calibration_loader/parser/ParserOutput.h"

namespace calibration_parser {

namespace {

constexpr std::uint32_t kLcod3Version = 0x30000;
constexpr std::uint32_t kAllChannels = 7;
constexpr std::uint32_t kPropertyAbsent = 0xFFFFFFFFu;

// The fields of one block, read before its table is placed.
struct Lcod3Block {
  std::uint16_t bin = 0;
  std::int32_t temperature = 0;
  std::int32_t brightness = 0;
  std::uint16_t sf = 0;
  std::uint32_t freq = 0;
  std::uint32_t mask = 0;
  std::uint16_t frames = 0;
  std::array<std::uint16_t, kPdc3LutValues> dclut{};
  std::array<std::uint16_t, kPdc3LutValues> pmlut{};

  // The shift rounds down, not toward zero: -1.5 degrees is -98304 and gives -2. Only messages use
  // the whole numbers; keys are compared at full 16.16 precision.
  int wholeDegrees() const { return temperature >> 16; }
  int wholeBrightness() const { return brightness >> 16; }
};

void chooseBin(parser_context& context, const std::array<float, 6>& thresholds) {
  auto& tables = context.tables;
  float value = tables.bin_override;
  // An override of 0 counts as none, and the property is asked for instead.
  if (value == 0) {
    std::uint32_t answer = kPropertyAbsent;
    if (context.callbacks.get_property)
      answer = context.callbacks.get_property("FFR_raw_index", context.callbacks.user_data);
    // The property is in 16.16: 98304 reads as 1.5.
    value = answer == kPropertyAbsent ? 0.5f : static_cast<float>(answer) / 65536.0f;
  }
  // k ends as the index of the first threshold that is not below the value, or 6 if there is none.
  // The negated test also steps past a threshold that is NaN.
  std::size_t k = 0;
  while (k < thresholds.size() && !(value <= thresholds[k])) ++k;
  tables.weight = 0;
  if (k == 0) {
    tables.bin = 1;
  } else if (k <= 4) {
    tables.bin = static_cast<std::uint16_t>(k);
    // The value lies above thresholds[k - 1] and is at most thresholds[k], so a value equal to the
    // upper one keeps bin k with weight 1. A lower threshold of minus infinity makes this a NaN,
    // which the later tests for != 0 take as a weight.
    tables.weight = (value - thresholds[k - 1]) / (thresholds[k] - thresholds[k - 1]);
  } else {
    tables.bin = k == 5 ? 5 : 6;
  }
  tables.bin_chosen = true;
}

// Each byte from the low one up is 'R', 'G', 'B' or a blank; 0 on any other.
std::uint32_t channelMask(parser_context& context, std::uint32_t code) {
  // 'R' | 'G' << 8 gives 1 | 2 = 3. The loop ends once the remaining bytes are zero, so a short
  // code needs no blanks, but a zero byte below a letter is refused like any other character. A
  // code of 0 or of blanks alone also gives 0.
  std::uint32_t mask = 0;
  for (; code != 0; code >>= 8) {
    char c = static_cast<char>(code & 0xFF);
    if (c == 'R') {
      mask |= 1;
    } else if (c == 'G') {
      mask |= 2;
    } else if (c == 'B') {
      mask |= 4;
    } else if (c != ' ') {
      parser_say(context, "parser_error: Illegal channel code %c\n", c);
      return 0;
    }
  }
  return mask;
}

// Reads one run of 17 index values into the configuration's run.
bool readIndex(parser_context& context, std::array<std::uint16_t, kPdc3IndexValues>& index,
               const char* message) {
  // A slot of 0 counts as not yet set, so the first block fills the run and later blocks must
  // repeat it value for value.
  for (auto& slot : index) {
    std::uint16_t value = context.tables.cursor.u16();
    if (slot != 0 && slot != value) {
      parser_say(context, "%s", message);
      return false;
    }
    slot = value;
  }
  return true;
}

template <std::size_t N>
void readValues(PayloadCursor& cursor, std::array<std::uint16_t, N>& values) {
  for (auto& v : values) v = cursor.u16();
}

template <std::size_t N>
void readWords(PayloadCursor& cursor, std::array<std::uint32_t, N>& words) {
  for (auto& w : words) w = cursor.u32();
}

// Reads the fields in the order they lie in the block, so each one must be consumed even if it
// goes unused. The index runs and the words for the driver go straight into the shared
// configuration; the rest goes into the block for placeTable and fillTable.
bool readBlock(parser_context& context, Lcod3Block& block) {
  auto& tables = context.tables;
  auto& cursor = tables.cursor;
  tables.pdc3.first_field = cursor.u16();
  std::array<float, 6> thresholds{};
  for (auto& t : thresholds) t = std::bit_cast<float>(cursor.u32());
  // Must happen before placeTable, which compares the block's bin with the chosen one. The
  // thresholds of later blocks are read but have no effect.
  if (!tables.bin_chosen) chooseBin(context, thresholds);

  block.bin = cursor.u16();
  // Tenths of a degree, below zero too, into 16.16.
  auto tenths = static_cast<std::int16_t>(cursor.u16());
  block.sf = cursor.u16();
  std::uint16_t brightness = cursor.u16();
  block.mask = channelMask(context, cursor.u32());
  if (block.mask == 0) {
    parser_say(context, "parser_error: useless PDC table");
    return false;
  }
  // 250 tenths become 250 × 65536 / 10 = 1638400, which is 25 << 16. The product fits 32 bits for
  // any 16-bit input: the lowest, -32768, gives exactly -2^31.
  block.temperature = std::int32_t{tenths} * 65536 / 10;
  block.brightness = static_cast<std::int32_t>(std::uint32_t{brightness} << 16);

  readWords(cursor, tables.pdc3.block_words);
  tables.pdc3.block_word = cursor.u32();
  readWords(cursor, tables.pdc3.block_quad);
  if (!readIndex(context, tables.pdc3.dc_index, "parser_error: inconsistent DC index"))
    return false;
  readValues(cursor, block.dclut);
  if (!readIndex(context, tables.pdc3.pm_index, "parser_error: inconsistent PM index"))
    return false;
  readValues(cursor, block.pmlut);
  block.frames = cursor.u16();
  // A count of 0 must not get through, because fillTable takes a table with 0 frames as one that
  // no block has filled yet.
  if (block.frames != 1 && block.frames != 2) {
    parser_say(context, "parser_error: illegal frame count %d\n", block.frames);
    return false;
  }
  block.freq = cursor.u32();
  readValues(cursor, tables.pdc3.block_halves);
  return true;
}

// Compares the values as read, not the grid positions, which can shift when a new value joins the
// lists.
bool sameKey(const pdc3_table& table, const Lcod3Block& block) {
  return table.temperature == block.temperature && table.brightness == block.brightness &&
         table.freq == block.freq && table.sf == block.sf;
}

// The table the block fills: in the list of its bin, or the scratch table
// for a bin that is not interpolated.
pdc3_table* placeTable(parser_context& context, const Lcod3Block& block) {
  // The context keeps ownership of the table returned. A new one enters its list with only its key
  // set, and fillTable then adds channels, curves and frames.
  auto& tables = context.tables;
  std::deque<std::unique_ptr<pdc3_table>>* list = nullptr;
  // With bin 1 and weight 0.5, blocks of bin 1 go to the primary list, those of bin 2 to the
  // secondary and those of bin 4 to the scratch table. With weight 0 the secondary list gets
  // nothing.
  if (block.bin == tables.bin)
    list = &tables.pdc_primary;
  else if (block.bin == tables.bin + 1 && tables.weight != 0)
    list = &tables.pdc_secondary;
  try {
    // The scratch table is allocated once and cleared for each block that uses it, so such a block
    // still passes through fillTable's checks but never clashes with the one before.
    if (!list) {
      if (!tables.pdc_scratch) tables.pdc_scratch = std::make_unique<pdc3_table>();
      *tables.pdc_scratch = pdc3_table{};
      return tables.pdc_scratch.get();
    }
    for (auto& table : *list) {
      if (!sameKey(*table, block)) continue;
      // A block may add channels to a table but not replace them: red and green can be joined by
      // blue, while a second blue is refused.
      if (table->channels & block.mask) {
        parser_say(context,
                   "parser_error: Duplicate PDC table (bin=%d temp=%d bright=%d sf=%d freq=%d "
                   "chan=%X) found in input.\n",
                   block.bin, block.wholeDegrees(), block.wholeBrightness(), block.sf,
                   static_cast<int>(block.freq), block.mask);
        return nullptr;
      }
      return table.get();
    }
    auto table = std::make_unique<pdc3_table>();
    table->temperature = block.temperature;
    table->brightness = block.brightness;
    table->sf = block.sf;
    table->freq = block.freq;
    // The newest table goes first, which is also the order of sending.
    list->push_front(std::move(table));
    return list->front().get();
  } catch (const std::bad_alloc&) {
    parser_say(context, "parser_error: Out of memory");
    return nullptr;
  }
}

template <std::size_t N>
bool allZero(const std::array<std::uint16_t, N>& values) {
  return std::all_of(values.begin(), values.end(), [](std::uint16_t v) { return v == 0; });
}

// Copies the block's one pair of curves into each channel of its mask: mask 7 makes three equal
// copies, mask 4 fills index 2 alone.
bool fillTable(parser_context& context, pdc3_table& table, const Lcod3Block& block) {
  if (table.frames != 0 && table.frames != block.frames) {
    parser_say(context, "parser_error: inconsistent nframes value");
    return false;
  }
  table.channels |= block.mask;
  for (std::size_t c = 0; c < 3; ++c) {
    if (!(block.mask & (1u << c))) continue;
    table.dclut[c] = block.dclut;
    table.pmlut[c] = block.pmlut;
  }
  for (const char* name : {"DCLUT", "PMLUT"}) {
    const auto& values = name[0] == 'D' ? block.dclut : block.pmlut;
    if (!allZero(values)) continue;
    parser_say(context, "parser_error: %s[%d, %d, %d, %d, %d, %d] is all zeros\n", name, block.bin,
               block.wholeDegrees(), block.wholeBrightness(), block.mask, block.sf,
               static_cast<int>(block.freq));
    return false;
  }
  table.frames = block.frames;
  return true;
}

// Registers the key values from which validateList works out the grid. Blocks that went to the
// scratch table count too. A value already held is accepted even by a full list.
bool addToLists(parser_context& context, const Lcod3Block& block) {
  auto& config = context.tables.pdc3;
  if (config.temperatures.add(block.temperature) && config.brightnesses.add(block.brightness) &&
      config.sfs.add(block.sf) && config.freqs.add(block.freq))
    return true;
  parser_say(context, "parser_error: Too many index values for LUT tables");
  return false;
}

// Worked out anew on each validation, since a value read later can move the others: 40 degrees is
// at 0 on its own and at 1 once 10 degrees has joined.
bool placePositions(const pdc3_config& config, pdc3_table& table) {
  auto temperature = config.temperatures.position(table.temperature);
  auto brightness = config.brightnesses.position(table.brightness);
  auto sf = config.sfs.position(table.sf);
  auto freq = config.freqs.position(table.freq);
  if (!temperature || !brightness || !sf || !freq) return false;
  table.positions = {*temperature, *brightness, *sf, *freq};
  return true;
}

bool validateList(parser_context& context, std::deque<std::unique_ptr<pdc3_table>>& list) {
  const auto& config = context.tables.pdc3;
  bool placed = true;
  for (auto& table : list) {
    // placePositions stands left of the && so that it still runs for a table after an earlier one
    // has failed.
    placed = placePositions(config, *table) && placed;
    if (table->channels != kAllChannels) {
      parser_say(context, "parser_error: PDC missing at least 1 channel");
      return false;
    }
  }
  // placeTable keeps the keys within a list distinct, so if all are placed and the count matches,
  // no grid point is empty. Two temperatures and two frequencies with one brightness and one sf
  // need 4 tables.
  std::size_t grid = config.temperatures.count() * config.brightnesses.count() *
                     config.sfs.count() * config.freqs.count();
  if (!placed || list.size() != grid) {
    parser_say(context, "parser_error: missing PDC LUTs");
    return false;
  }
  return true;
}

bool samePositions(const pdc3_positions& a, const pdc3_positions& b) {
  return a.temperature == b.temperature && a.brightness == b.brightness && a.sf == b.sf &&
         a.freq == b.freq;
}

// p + weight × (s − p) + 0.5, truncated; kept inside a u16 whatever the
// thresholds made of the weight.
std::uint16_t lerp(std::uint16_t p, std::uint16_t s, float weight) {
  float value = static_cast<float>(p) + weight * (static_cast<float>(s) - static_cast<float>(p));
  value += 0.5f;
  // The negated test sends a NaN to 0 as well. Both range tests must come before the cast, because
  // converting a float outside the u16 range is undefined.
  if (!(value >= 0.0f)) return 0;
  if (value >= 65535.0f) return 65535;
  return static_cast<std::uint16_t>(value);
}

template <std::size_t N>
bool lerpChannel(std::array<std::uint16_t, N>& out, const std::array<std::uint16_t, N>& p,
                 const std::array<std::uint16_t, N>& s, float weight) {
  for (std::size_t i = 0; i < N; ++i) out[i] = lerp(p[i], s[i], weight);
  // Two runs that are not all zero can still blend to zeros: 1 and 0 at weight 0.9 give 0.1, which
  // rounds to 0.
  return !allZero(out);
}

// Overwrites every LUT value of out, so one table can serve for blend after blend. The key and
// positions of out are left alone; the caller takes the position from the primary table.
bool lerpTable(parser_context& context, const pdc3_table& primary, const pdc3_table& secondary,
               pdc3_table& out) {
  float weight = context.tables.weight;
  const auto& at = primary.positions;
  out.version = 3;
  out.frames = std::max(primary.frames, secondary.frames);
  for (std::size_t c = 0; c < 3; ++c) {
    int channel = static_cast<int>(c);
    if (!lerpChannel(out.dclut[c], primary.dclut[c], secondary.dclut[c], weight)) {
      parser_say(context, "parser_error: lerped DCLUT[%d, %d, %d, %d, %d] is all zeros",
                 at.temperature, at.brightness, at.sf, at.freq, channel);
      return false;
    }
    if (!lerpChannel(out.pmlut[c], primary.pmlut[c], secondary.pmlut[c], weight)) {
      parser_say(context, "parser_error: lerped PMLUT[%d, %d, %d, %d, %d] is all zeros",
                 at.temperature, at.brightness, at.sf, at.freq, channel);
      return false;
    }
  }
  return true;
}

// Both lists were placed against the same configuration, so equal positions mean equal keys. This
// holds only after validation; until then the positions are all 0.
const pdc3_table* secondaryAt(const parser_tables& tables, const pdc3_positions& at) {
  for (const auto& table : tables.pdc_secondary)
    if (samePositions(table->positions, at)) return table.get();
  return nullptr;
}

}  // namespace

bool parser_read_lcod3(parser_context& context, const block_header& header) {
  auto& tables = context.tables;
  // Applies only once a version has been set. The whole number is compared, so 0x30001 is refused
  // although the message shows just 3.
  if (tables.pdc_version != 0 && header.version != kLcod3Version) {
    parser_say(context, "parser_error: unexpected block version %d\n",
               static_cast<int>(header.version >> 16));
    return false;
  }
  // Set before the size check, so even a block refused for its size fixes the version for those
  // after it.
  tables.pdc_version = 3;
  // readBlock follows a fixed layout and makes no length check of its own, so the size has to
  // match exactly first.
  if (header.size != kLcod3Words) {
    parser_say(context, "parser_error: unexpected block size %d\n", static_cast<int>(header.size));
    return false;
  }
  Lcod3Block block;
  if (!readBlock(context, block)) return false;
  pdc3_table* table = placeTable(context, block);
  if (!table || !fillTable(context, *table, block)) return false;
  return addToLists(context, block);
}

// Places the tables and sets the validated flag. Without primary tables it succeeds and leaves the
// flag as it was.
bool parser_validate_pdc(parser_context& context) {
  auto& tables = context.tables;
  if (tables.pdc_primary.empty()) return true;
  // Cleared first, so that each failure below leaves it clear even if an earlier pass had set it.
  tables.flags &= ~kFlagPdcValidated;
  if (tables.pdc_version != 3) {
    parser_say(context, "parser_error: unexpected PDC table version %d\n",
               static_cast<int>(tables.pdc_version));
    return false;
  }
  // A NaN weight is not above 0 and passes here; if it has no secondary tables,
  // parser_send_pdc_tables stops at the first missing partner.
  if (tables.weight > 0 && tables.pdc_secondary.empty()) {
    parser_say(context, "parser_error: PDC missing bin");
    return false;
  }
  if (!validateList(context, tables.pdc_primary)) return false;
  if (!tables.pdc_secondary.empty() && !validateList(context, tables.pdc_secondary)) return false;
  tables.flags |= kFlagPdcValidated;
  return true;
}

bool parser_send_pdc_tables(parser_context& context) {
  auto& tables = context.tables;
  parser_say(context, "parser_info: PDC bin interpolation, bin = %g\n",
             static_cast<double>(tables.bin + tables.weight));
  bool ok = true;
  pdc3_table lerped;
  for (const auto& table : tables.pdc_primary) {
    const auto& at = table->positions;
    std::uint32_t scalars[4] = {at.temperature, at.brightness, at.sf, at.freq};
    const pdc3_table* source = table.get();
    if (tables.weight != 0) {
      const pdc3_table* secondary = secondaryAt(tables, at);
      if (!secondary) {
        parser_say(context, "parser_error: bin tables do not correlate.");
        return false;
      }
      if (!lerpTable(context, *table, *secondary, lerped)) return false;
      source = &lerped;
    }
    auto payload = source->payload();
    if (!parser_send(context, 25, payload.data(), kPdc3TableBytes, scalars, 4)) {
      parser_say(context, "parser_error: failed to set PDC LUT [%d %d %d %d] \n", at.temperature,
                 at.brightness, at.sf, at.freq);
      // A table the driver refuses does not hold back the rest. A missing partner or a failed
      // blend returns at once instead, and tables sent before it stay sent.
      ok = false;
    }
  }
  return ok;
}

}  // namespace calibration_parser
