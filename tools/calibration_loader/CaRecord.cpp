// The '  CA' block: named sub-blocks, each filling one field of the CA
// record.
#include "tools/calibration_loader/BlockReaders.h"
#include "tools/calibration_loader/BlockWalk.h"
#include "tools/calibration_loader/CalibrationRecords.h"
#include "tools/calibration_loader/DriverUpload.h"
#include "tools/calibration_loader/LittleEndian.h"
#include "tools/calibration_loader/Tool.h"

namespace loader {

namespace {

constexpr std::uint32_t kSelector = 7;

// Where a sub-block's words go in the record. With `exact` the sub-block must hold `capacity`
// words; otherwise it may hold fewer.
struct ca_field {
  std::uint32_t name;
  std::size_t word;  // offset in the record, in words
  std::size_t capacity;
  bool exact;
};

// The RLUT sub-block may be shorter than its 600 words, so its actual word count is kept here,
// just before the table at word 17.
constexpr std::size_t kRlutLengthWord = 16;

// The fields adjoin without overlap, apart from word 0 and the RLUT length at word 16: RLUT covers
// 17 to 616 and CRXP follows at 617. Changing a capacity therefore means moving the offsets after
// it.
constexpr ca_field kFields[] = {
    {fourcc("IREX"), 1, 3, true},    {fourcc("SIEX"), 4, 3, true},
    {fourcc("S1EX"), 7, 3, true},    {fourcc("S2EX"), 10, 3, true},
    {fourcc("S3EX"), 13, 3, true},   {fourcc("RLUT"), 17, 600, false},
    {fourcc("CRXP"), 617, 1, true},  {fourcc("CRVL"), 618, 1, true},
    {fourcc("CTXP"), 619, 1, true},  {fourcc("CTVL"), 620, 4, true},
    {fourcc("VLEX"), 624, 1, true},  {fourcc("VLVL"), 625, 65, true},
    {fourcc("VIEX"), 690, 1, true},  {fourcc("V1EX"), 691, 1, true},
    {fourcc("V2EX"), 692, 1, true},  {fourcc("V3EX"), 693, 1, true},
    {fourcc("RFEX"), 694, 1, true},  {fourcc("RDSF"), 695, 1, true},
    {fourcc("PRCW"), 696, 8, false}, {fourcc("PRCD"), 704, 16, false},
};

const ca_field* find_field(std::uint32_t name) {
  for (const auto& field : kFields)
    if (field.name == name) return &field;
  return nullptr;
}

}  // namespace

void read_ca_array(Tool& t, const block_header& sub, std::uint32_t* field, std::size_t capacity,
                   bool exact, std::uint32_t* length_out) {
  std::uint64_t n = payload_words(sub);
  if (n > capacity || (exact && n < capacity)) t.error_exit("Invalid block length");
  // Runs over the whole capacity, so a shorter sub-block clears what an earlier one left behind.
  // Five words for PRCW fill 696 to 700 and zero 701 to 703.
  for (std::size_t i = 0; i < capacity; ++i) field[i] = i < n ? read_u32(t) : 0;
  if (length_out) *length_out = static_cast<std::uint32_t>(n);
}

// Fills only the fields whose sub-blocks appear; the others keep what the record held. If a name
// occurs twice, the later sub-block overwrites the earlier. Unknown names are skipped whole, as
// the walk needs each payload consumed.
void read_ca(Tool& t, const block_header& h) {
  auto& record = t.pass.tables.ca.record;
  record[0] = 1;
  t.pass.present_tables |= ca_table;
  walk_blocks(t, h, "read_ca", [&](const block_header& sub) {
    const ca_field* field = find_field(sub.name);
    if (!field) {
      skip_block(t, sub);
      return;
    }
    std::uint32_t* length = field->name == fourcc("RLUT") ? &record[kRlutLengthWord] : nullptr;
    read_ca_array(t, sub, &record[field->word], field->capacity, field->exact, length);
  });
}

// Does nothing unless read_ca has marked the table present, so it has to run after the blocks are
// read. A nonzero result is reported as a warning with its code in hexadecimal.
void upload_ca_record(Tool& t) {
  if (!(t.pass.present_tables & ca_table)) return;
  std::uint32_t result = set_block(t, kSelector, words_record(t.pass.tables.ca.record));
  if (result != 0)
    t.print_warning("Set CA Data failed: %X", result);
  else
    t.print_info("Set CA Data succeeded");
}

}  // namespace loader
