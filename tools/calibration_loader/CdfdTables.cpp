// The 'CDFD' block: its configuration (coefficients and degamma table) and
// its lists of theta and threshold tables, sent only with -C.
#include "tools/calibration_loader/BlockReaders.h"
#include "tools/calibration_loader/BlockWalk.h"
#include "tools/calibration_loader/CalibrationRecords.h"
#include "tools/calibration_loader/DriverUpload.h"
#include "tools/calibration_loader/LittleEndian.h"
#include "tools/calibration_loader/Tool.h"

namespace loader {

namespace {

// The selectors tell the driver which kind of record a request carries; the theta and threshold
// requests also carry the table's index as a scalar.
constexpr std::uint32_t kConfigSelector = 8;
constexpr std::uint32_t kThetaSelector = 10;
constexpr std::uint32_t kThresholdSelector = 9;
// Word 0 of the configuration is not read from the input: read_config_part sets it to 1. The
// coefficients therefore start at word 1, and the degamma entries at 1 + 4 = 5.
constexpr std::size_t kCoefficientsWord = 1;
constexpr std::size_t kDegammaWord = kCoefficientsWord + cdfd_coefficient_words;

// Reads exactly n words, so the caller must have room for them and must have compared the block's
// size with n first.
void read_words(Tool& t, std::uint32_t* into, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) into[i] = read_u32(t);
}

// A configuration part: refused when met before, then marked seen (which
// makes the configuration present), then its size checked.
void read_config_part(Tool& t, const block_header& sub, bool& seen, const char* duplicate,
                      const char* wrong_size, std::size_t word, std::size_t words) {
  cdfd_state& cdfd = t.pass.tables.cdfd;
  if (seen) t.fail(duplicate);
  seen = true;
  cdfd.config[0] = 1;
  if (payload_words(sub) != words) t.fail(wrong_size);
  // The count comes from the caller's constant and not from the block, which is why the size is
  // compared before this read.
  read_words(t, &cdfd.config[word], words);
}

// N follows from the list passed in, 19 words for theta and 35 for thresholds. Tables are appended
// without a test for repeats, and a table's place in the list later becomes its index in
// send_tables.
template <std::size_t N>
void read_table(Tool& t, const block_header& sub, std::vector<std::array<std::uint32_t, N>>& list,
                const char* wrong_size) {
  if (payload_words(sub) != N) t.fail(wrong_size);
  std::array<std::uint32_t, N> table{};
  read_words(t, table.data(), N);
  list.push_back(table);
}

// Called by walk_blocks for each sub-block of the block. An unknown name is skipped, not refused,
// so the walk can go on with the next one.
void read_sub_block(Tool& t, const block_header& sub) {
  cdfd_state& cdfd = t.pass.tables.cdfd;
  switch (sub.name) {
    case fourcc("CDCF"):
      read_config_part(t, sub, cdfd.coefficients_seen, "Duplicate coeffs for CDFD",
                       "Wrong block size for CDFD coeffs", kCoefficientsWord,
                       cdfd_coefficient_words);
      break;
    case fourcc("CDDG"):
      read_config_part(t, sub, cdfd.degamma_seen, "Duplicate degamma for CDFD",
                       "wrong degamma table size found.", kDegammaWord, cdfd_degamma_words);
      break;
    case fourcc("CTHE"):
      read_table(t, sub, cdfd.theta, "Invalid theta table size");
      break;
    case fourcc("CTHR"):
      read_table(t, sub, cdfd.thresholds, "Invalid threshold table size");
      break;
    default:
      skip_block(t, sub);
  }
}

// Sends each table with its list position as the only scalar: two theta tables go out with 0 and
// 1. A failed table gives a warning and the loop goes on to the next.
template <std::size_t N>
void send_tables(Tool& t, std::uint32_t selector,
                 const std::vector<std::array<std::uint32_t, N>>& list, const char* failed,
                 const char* succeeded) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::uint32_t result =
        set_block(t, selector, words_record(list[i]), {static_cast<std::uint32_t>(i)});
    if (result != 0)
      t.print_warning("%s failed: %X", failed, result);
    else
      t.print_info("%s", succeeded);
  }
}

}  // namespace

void read_cdfd(Tool& t, const block_header& h) {
  walk_blocks(t, h, "read_cdfd", [&](const block_header& sub) { read_sub_block(t, sub); });
}

// Both configuration parts must have been met, or neither. With neither, the present bit stays as
// it was and there is no error. Run this after the block is read and before upload_cdfd_config,
// which sends nothing without the bit.
void check_cdfd_config(Tool& t) {
  const cdfd_state& cdfd = t.pass.tables.cdfd;
  if (cdfd.coefficients_seen != cdfd.degamma_seen) t.error_exit("CDFD config data incomplete.");
  if (cdfd.coefficients_seen) t.pass.present_tables |= cdfd_config_table;
}

// An absent configuration is passed over silently, while one held back by skip_cdfd, the flag that
// -C clears, leaves a warning.
void upload_cdfd_config(Tool& t) {
  if (!(t.pass.present_tables & cdfd_config_table)) return;
  if (t.run.has(skip_cdfd)) {
    t.print_warning("skipping CDFD config, not sending to driver");
    return;
  }
  std::uint32_t result = set_block(t, kConfigSelector, words_record(t.pass.tables.cdfd.config));
  if (result != 0)
    t.print_warning("SetCDFDTableConfig failed: %X", result);
  else
    t.print_info("SetCDFDTableConfig succeeded");
}

// The tables have no present bit, so the lists themselves show whether there is anything to send.
// One list may be empty, in which case its send_tables call does nothing.
void upload_cdfd_tables(Tool& t) {
  const cdfd_state& cdfd = t.pass.tables.cdfd;
  if (cdfd.theta.empty() && cdfd.thresholds.empty()) return;
  if (t.run.has(skip_cdfd)) {
    t.print_warning("skipping CDFD tables");
    return;
  }
  send_tables(t, kThetaSelector, cdfd.theta, "Set CDFD Theta", "Set CDFD Theta succeeded");
  send_tables(t, kThresholdSelector, cdfd.thresholds, "Set CDFD Thresholds",
              "Set CDFD Thresholds succeeded");
}

}  // namespace loader
