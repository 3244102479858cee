/*
 * Supplies the fixed key list from which each new LTE table set pre-fills SelReselCellInfo with
 * empty texts.
 */
#include "app/metrics/LTE.h"

namespace metrics {

const std::vector<std::string>& LTE::selReselTemplateKeys() {
  // Built once, on the first call, and handed out by reference from then on. A key added here also
  // appears, as "", in every LTE made afterwards.
  static const std::vector<std::string> keys = {
      "timestamp",
      "ims_emergency_support",
      "ac_barring_for_emergency",
      "mo_signalling_ac_barring_factor",
      "mo_signalling_ac_barring_time",
      "mo_signalling_ac_barring_for_special_ac",
      "mo_data_ac_barring_factor",
      "mo_data_ac_barring_time",
      "mo_data_ac_barring_for_special_ac",
      "QRxLevMin",
      "QQualMin",
      "Q_hyst",
      "S_non_intra_search_P",
      "S_non_intra_search_Q",
      "S_intra_search_P",
      "S_intra_search_Q",
      "Thresh_serving_lowP",
      "Thresh_serving_lowQ",
      "priority_operating_freq",
      "multi_band_info",
  };
  return keys;
}

}  // namespace metrics
