/*
 * Supplies the fixed key list from which each new UMTS object fills SelReselCellInfo; it is built
 * on the first call and shared by reference afterwards.
 */
#include "app/metrics/UMTS.h"

namespace metrics {

const std::vector<std::string>& UMTS::selReselTemplateKeys() {
  static const std::vector<std::string> keys = {
      "timestamp",
      "ims_emergency_support",
      "hsdpa_capable",
      "edch_capable",
      "duplex_mode",
      "cell_barred",
      "fach_meas_occ_info_present",
      "s_rxlev",
      "s_qual",
      "s_intrasearch",
      "s_intersearch",
      "s_search_rat",
      "s_cell_prio",
      "multi_band_info",
  };
  return keys;
}

}  // namespace metrics
