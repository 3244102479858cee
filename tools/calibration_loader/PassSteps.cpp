#include "tools/calibration_loader/PassSteps.h"

#include "tools/calibration_loader/CalibrationRecords.h"
#include "tools/calibration_loader/LatLeakTables.h"
#include "tools/calibration_loader/ParserSteps.h"
#include "tools/calibration_loader/PdcTables.h"
#include "tools/calibration_loader/PrcTables.h"
#include "tools/calibration_loader/Tool.h"

namespace loader {

namespace {

using pass_step = void (*)(Tool& t);

// In this order: PRC tables, CDFD completeness, PDC tables, LatLeak
// tables; then the parser module's validation.
constexpr pass_step kValidations[] = {validate_prc_tables, check_cdfd_config, validate_pdc_tables,
                                      validate_latleak_tables, validate_parser_tables};

// In this order: PRC configuration and tables, CDFD configuration, CA
// record, CDFD theta and threshold tables, PDC configuration and tables,
// LatLeak configuration and stream, HGOD record; then the parser module's
// commit.
constexpr pass_step kUploads[] = {upload_prc_tables,  upload_cdfd_config,  upload_ca_record,
                                  upload_cdfd_tables, upload_pdc_tables,   upload_latleak_tables,
                                  upload_hgod_record, commit_parser_tables};

void run_steps(Tool& t, const pass_step* first, const pass_step* last) {
  for (; first != last; ++first)
    if (*first) (*first)(t);
}

}  // namespace

void validate_tables(Tool& t) {
  run_steps(t, std::begin(kValidations), std::end(kValidations));
}

void upload_tables(Tool& t) {
  run_steps(t, std::begin(kUploads), std::end(kUploads));
}

}  // namespace loader
