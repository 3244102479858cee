/*
 * Builds the Dashboard's starting rows from two literal tables, one per baseband family. Each
 * table line passes through makeRows, which allocates a new item for it, so changing the rows of
 * one call leaves those of the next untouched. The rows come out in table order.
 */
#include "app/metrics/DefaultDashboardItems.h"

#include <initializer_list>

namespace metrics {

namespace {

// Title and key are kept apart because they may differ: the title "plmn_mcc" stands over the key
// "sel_plmn_mcc", and "Rsrp0" over "rsrp0".
struct Row {
  const char* group;
  const char* subGroup;
  const char* title;
  const char* key;
};

DashboardItemList makeRows(std::initializer_list<Row> rows) {
  DashboardItemList items;
  items.reserve(rows.size());
  for (const Row& row : rows) {
    // The two empty texts are the value and the timestamp; the key sits between them, following
    // the constructor's parameter order.
    items.push_back(
        std::make_shared<DashboardItem>(row.group, row.subGroup, row.title, "", row.key, ""));
  }
  return items;
}

}  // namespace

DashboardItemList yoltDefaultDashboardItems() {
  // Title and key alone do not identify a row: "State" with "state" occurs under both "RRC State"
  // and "CA Status", so the subgroup is needed too.
  return makeRows({
      {"LTE", "Serving Cell Info", "plmn_mcc", "sel_plmn_mcc"},
      {"LTE", "Serving Cell Info", "plmn_mnc", "sel_plmn_mnc"},
      {"LTE", "Serving Cell Info", "phy_cell_id", "phy_cell_id"},
      {"LTE", "Serving Cell Info", "dl_freq", "dl_freq"},
      {"LTE", "Serving Cell Info", "dl_bw", "dl_bw"},
      {"LTE", "Serving Cell Info", "ul_bw", "ul_bw"},
      {"LTE", "Serving Cell Meas", "Rsrp0", "rsrp0"},
      {"LTE", "Serving Cell Meas", "Rsrp1", "rsrp1"},
      {"LTE", "Serving Cell Meas", "sinr0", "sinr0"},
      {"LTE", "Serving Cell Meas", "sinr1", "sinr1"},
      {"LTE", "RRC State", "State", "state"},
      {"LTE", "CA Status", "State", "state"},
      {"LTE", "CA Status", "dl_rf_band", "dl_rf_band"},
      {"LTE", "CA Status", "dl_earfcn", "dl_earfcn"},
      {"LTE", "CA Status", "dl_bandwidth", "dl_bandwidth"},
  });
}

DashboardItemList veskDefaultDashboardItems() {
  // "phy_cell_id" occurs under two subgroups here as well. The last six rows equal the first six
  // of the Yolt table, so a change to one probably concerns the other.
  return makeRows({
      {"LTE", "Ota Msg", "cell_id", "cell_id"},
      {"LTE", "Ota Msg", "sel_plmn_mnc", "sel_plmn_mnc"},
      {"LTE", "Ota Msg", "channel_type", "channel_type"},
      {"LTE", "Ota Msg", "phy_cell_id", "phy_cell_id"},
      {"LTE", "Ota Msg", "freq_band_ind", "freq_band_ind"},
      {"LTE", "Ota Msg", "num_mnc_digits", "num_mnc_digits"},
      {"MISC", "Cellular Service Status", "srv_domain", "srv_domain"},
      {"MISC", "Cellular Service Status", "srv_status", "srv_status"},
      {"MISC", "Cellular Service Status", "roam_status", "roam_status"},
      {"MISC", "Cellular Service Status", "sys_mode", "sys_mode"},
      {"LTE", "Serving Cell Info", "plmn_mcc", "sel_plmn_mcc"},
      {"LTE", "Serving Cell Info", "plmn_mnc", "sel_plmn_mnc"},
      {"LTE", "Serving Cell Info", "phy_cell_id", "phy_cell_id"},
      {"LTE", "Serving Cell Info", "dl_freq", "dl_freq"},
      {"LTE", "Serving Cell Info", "dl_bw", "dl_bw"},
      {"LTE", "Serving Cell Info", "ul_bw", "ul_bw"},
  });
}

}  // namespace metrics
