// 'BLSP' blocks: LUS tables keyed by duration, second key and variant.

#include <cstdint>
#include <new>

#include "tools/calibration_loader/parser/ParserBlocks.h"
#include "tools/calibration_loader/parser/ParserOutput.h"

namespace calibration_parser {

namespace {

constexpr std::uint32_t kBlspVersion = 0x10000;
// Duration, second key and variant come before the channel bytes.
constexpr std::uint32_t kBlspHeadBytes = 5;

bool sameKeys(const lus_table& a, const lus_table& b) {
  return a.duration == b.duration && a.second_key == b.second_key && a.variant == b.variant;
}

bool addToLists(parser_context& context, const lus_table& table) {
  auto& config = context.tables.lus;
  if (config.second_keys.add(table.second_key) && config.durations.add(table.duration) &&
      config.variants.add(table.variant))
    return true;
  parser_say(context, "parser_error: Too many index values for LUT tables");
  return false;
}

void countVariantDuration(parser_tables& tables, const lus_table& table) {
  if (table.variant == 0) return;
  std::uint32_t bit = 1u << (table.duration % 32);
  if (tables.lus_duration_set & bit) return;
  tables.lus_duration_set |= bit;
  ++tables.lus.variant_durations;
}

bool placePositions(const lus_config& config, lus_table& table) {
  auto duration = config.durations.position(table.duration);
  auto secondKey = config.second_keys.position(table.second_key);
  auto variant = config.variants.position(table.variant);
  if (!duration || !secondKey || !variant) return false;
  table.positions = {*duration, *secondKey, *variant};
  return true;
}

}  // namespace

bool parser_read_blsp(parser_context& context, const block_header& header) {
  auto& tables = context.tables;
  if (header.version != kBlspVersion || header.size > kBlspMaxWords) return false;
  if (payload_bytes(header) < kBlspHeadBytes) return parser_not_well_formed(context);
  tables.lus_version = 1;

  std::uint32_t entries = (header.size * 4 - 17) / 3;
  if (tables.lus_entry_size == 0) {
    tables.lus_entry_size = 3 * entries;
  } else if (tables.lus_entry_size != 3 * entries) {
    parser_say(context, "parser_error: lut sizes should be the same");
    return false;
  }
  std::unique_ptr<lus_table> table(new (std::nothrow) lus_table);
  if (!table) {
    parser_say(context, "parser_error: no memory");
    return false;
  }
  auto& cursor = tables.cursor;
  table->duration = cursor.u16();
  table->second_key = std::int32_t{cursor.u16()} * 256;
  table->variant = cursor.u8();
  if (entries > kLusMaxEntries) {
    parser_say(context, "parser_error: lut size too big");
    return false;
  }
  table->entries = entries;
  for (std::size_t c = 0; c < 3; ++c)
    for (std::size_t j = 0; j < entries; ++j) table->table[j][c] = cursor.u8();

  if (!addToLists(context, *table)) return false;
  for (const auto& other : tables.lus_list) {
    if (!sameKeys(*other, *table)) continue;
    parser_say(context, "parser_error: duplicate tables");
    return false;
  }
  countVariantDuration(tables, *table);
  try {
    tables.lus_list.push_back(std::move(table));
  } catch (const std::bad_alloc&) {
    parser_say(context, "parser_error: no memory");
    return false;
  }
  return true;
}

bool parser_validate_lus(parser_context& context) {
  auto& tables = context.tables;
  if (tables.lus_list.empty()) return true;
  // A later failure must not leave the earlier pass's approval standing.
  tables.flags &= ~kFlagLusValidated;
  const auto& config = tables.lus;
  std::int64_t variantDurations = config.variant_durations;
  if (static_cast<std::int64_t>(config.durations.count()) < variantDurations) {
    parser_say(context, "parser_error: not enough durations provided for LUS LUTs");
    return false;
  }
  bool placed = true;
  for (auto& table : tables.lus_list) placed = placePositions(config, *table) && placed;
  std::int64_t needed =
      (static_cast<std::int64_t>(config.durations.count()) +
       variantDurations * static_cast<std::int64_t>(config.variants.count()) - variantDurations) *
      static_cast<std::int64_t>(config.second_keys.count());
  if (!placed || static_cast<std::int64_t>(tables.lus_list.size()) < needed) {
    parser_say(context, "parser_error: missing LUS LUTs");
    return false;
  }
  tables.flags |= kFlagLusValidated;
  return true;
}

bool parser_send_lus_tables(parser_context& context) {
  auto& tables = context.tables;
  bool ok = true;
  for (const auto& table : tables.lus_list) {
    const auto& at = table->positions;
    std::uint32_t scalars[3] = {at.duration, at.second_key, at.variant};
    auto payload = table->payload(tables.lus_version);
    ok = parser_send(context, 52, payload.data(), kLusTableBytes, scalars, 3) && ok;
  }
  return ok;
}

}  // namespace calibration_parser
