// The 'HGOD' block and its 16-byte record.
#include "tools/calibration_loader/BlockReaders.h"
#include "tools/calibration_loader/CalibrationRecords.h"
#include "tools/calibration_loader/DriverUpload.h"
#include "tools/calibration_loader/LittleEndian.h"
#include "tools/calibration_loader/Tool.h"

namespace loader {

namespace {

constexpr std::uint32_t kSelector = 37;

}  // namespace

// Word 0 is set to 1 here and words 1 to 3 come from the block, 12 bytes in all. The present bit
// is set after the reads, and upload_hgod_record depends on it. A second block would overwrite the
// first one's values.
void read_hgod(Tool& t, const block_header& h) {
  if (h.size != 6 || h.version != 0x10000) t.error_exit("Bad size/version for HGOD");
  auto& record = t.pass.tables.hgod.record;
  record[0] = 1;
  for (std::size_t i = 1; i < record.size(); ++i) record[i] = read_u32(t);
  t.pass.present_tables |= hgod_table;
}

void upload_hgod_record(Tool& t) {
  if (!(t.pass.present_tables & hgod_table)) return;
  std::uint32_t result = set_block(t, kSelector, words_record(t.pass.tables.hgod.record));
  // A refusal by the driver is only a warning, so the run carries on.
  if (result != 0) t.print_warning("SetHGOD failed: %X", result);
}

}  // namespace loader
