/*
 * Turns PRC blocks of the stream into driver uploads in three steps that must run in order:
 * read_prc stores a table and notes its key values, validation replaces the keys with list
 * positions and demands a complete grid, and the upload sends one configuration record followed by
 * the tables. The steps share the PRC state of the current pass, and a bit in present_tables keeps
 * the upload silent when no tables were validated.
 */
#include "tools/calibration_loader/PrcTables.h"

#include "tools/calibration_loader/BlockReaders.h"
#include "tools/calibration_loader/DriverUpload.h"
#include "tools/calibration_loader/LittleEndian.h"
#include "tools/calibration_loader/Tool.h"

namespace loader {

namespace {

constexpr std::uint32_t kConfigSelector = 4;
constexpr std::uint32_t kTableSelector = 2;
constexpr std::size_t kConfigBytes = 212;
constexpr std::size_t kTableBytes = 1548;
constexpr std::size_t kCurveWordsRead = 258;  // the last of each curve is dropped
constexpr std::size_t kFlaggedWords = 774;

// Sizes count 4-byte words, three of header included. Major 1 has 4 key values and 774 curve
// values of 2 bytes, 1556 bytes or 389 words, hence 392; major 2 adds two 16-bit values, hence
// 393.
bool well_formed(std::uint32_t major, std::uint32_t size) {
  // Only these two layouts are known; any other would mis-frame the
  // stream, as its size rule does not match what the reader takes.
  return (major == 1 && size == 392) || (major == 2 && size == 393);
}

void read_curves(Tool& t, prc_table& table) {
  for (std::size_t channel = 0; channel < 3; ++channel)
    for (std::size_t i = 0; i < kCurveWordsRead; ++i) {
      std::uint16_t v = read_u16(t);
      if (i < prc_curve_length) table.curve[channel * prc_curve_length + i] = v;
    }
}

bool same_key(const prc_table& x, const prc_table& y) {
  return x.a == y.a && x.b == y.b && x.c == y.c && x.polarity == y.polarity;
}

void note_polarity(Tool& t, prc_state& prc, std::uint32_t polarity) {
  // The range check has to come before the index into the two-entry array below.
  if (polarity > 1) t.error_exit("Unexpected value for polarity");
  prc.polarity_seen[polarity] = true;
  prc.polarity_count = prc.polarity_seen[0] && prc.polarity_seen[1] ? 2 : 1;
}

// The count goes behind the full capacity, not behind the last value: a list at 4 with 16 slots
// has its count at 68.
void put_list(core::Data& out, std::size_t at, const index_list& list) {
  for (std::size_t i = 0; i < list.count(); ++i) put_u32(out, at + 4 * i, list[i]);
  put_u32(out, at + 4 * list.capacity(), static_cast<std::uint32_t>(list.count()));
}

core::Data config_record(const prc_state& prc) {
  core::Data out(kConfigBytes, 0);
  put_u32(out, 0, 1);
  put_list(out, 4, prc.a);
  put_list(out, 72, prc.c);
  put_list(out, 140, prc.b);
  put_u32(out, 208, prc.polarity_count);
  return out;
}

core::Data table_payload(const prc_table& table) {
  core::Data out(kTableBytes, 0);
  put_u32(out, 0, 2);
  for (std::size_t i = 0; i < table.curve.size(); ++i) put_u16(out, 4 + 2 * i, table.curve[i]);
  return out;
}

}  // namespace

void read_prc(Tool& t, const block_header& h) {
  std::uint32_t major = h.version >> 16;
  if (!well_formed(major, h.size)) t.error_exit("PRC table not well formed.");
  if (major == 2) read_u16(t);
  prc_table table;
  table.a = read_u16(t);
  table.b = read_u16(t);
  table.c = read_u16(t);
  table.polarity = read_u16(t);
  // A flagged table is left out of the lists and the grid, but its 1548 bytes are still consumed
  // so that the next block starts in the right place.
  if (major == 2 && read_u16(t) != 0) {
    skip_bytes(t, kFlaggedWords * 2);
    return;
  }
  read_curves(t, table);
  prc_state& prc = t.pass.tables.prc;
  for (const auto& held : prc.tables)
    if (same_key(held, table)) t.error_exit("Duplicate PRC table found in input.");
  prc.a.add(t, table.a);
  prc.c.add(t, table.c);
  prc.b.add(t, table.b);
  note_polarity(t, prc, table.polarity);
  prc.tables.push_front(table);
}

void validate_prc_tables(Tool& t) {
  prc_state& prc = t.pass.tables.prc;
  if (prc.tables.empty()) return;
  // Keys are overwritten with positions, so a second run over the same tables would look up
  // positions as if they were values. The lookups succeed because read_prc added the keys of each
  // stored table.
  for (auto& table : prc.tables) {
    table.a = *prc.a.position(table.a);
    table.b = *prc.b.position(table.b);
    table.c = *prc.c.position(table.c);
  }
  // Duplicates were refused on reading, so an equal count means that each position has its table.
  std::size_t expected = prc.a.count() * prc.c.count() * prc.b.count() * prc.polarity_count;
  if (prc.tables.size() != expected) t.error_exit("Missing PRC LUTs");
  t.pass.present_tables |= prc_tables;
}

void upload_prc_tables(Tool& t) {
  if (!(t.pass.present_tables & prc_tables)) return;
  const prc_state& prc = t.pass.tables.prc;
  std::uint32_t result = set_block(t, kConfigSelector, config_record(prc));
  if (result != 0) {
    t.print_warning("SetPRCTableConfig failed: %X", result);
    return;
  }
  t.print_info("SetPRCTableConfig succeeded");
  bool failed = false;
  for (const auto& table : prc.tables) {
    result = set_block(t, kTableSelector, table_payload(table),
                       {0, table.a, table.b, table.c, table.polarity});
    if (result != 0) {
      t.print_warning("SetPRCLUTs failed: %X", result);
      failed = true;
    }
  }
  if (!failed) t.print_info("SetPRCLUTs succeeded");
}

}  // namespace loader
