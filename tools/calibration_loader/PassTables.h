#pragma once
// The tables that the block readers fill during one pass. The pass state
// owns them; they are released and cleared after every pass, so each member
// must clean up after itself (values and containers, no raw allocations).

#include "tools/calibration_loader/CalibrationRecords.h"
#include "tools/calibration_loader/LatLeakTables.h"
#include "tools/calibration_loader/PdcTables.h"
#include "tools/calibration_loader/PrcTables.h"

namespace loader {

struct pass_tables {
  prc_state prc;
  pdc_state pdc;
  ca_state ca;
  cdfd_state cdfd;
  hgod_state hgod;
  latleak_state latleak;
};

}  // namespace loader
