/*
 * Fills the browser's section names and item names. The two are tied only by position: the list at
 * index 2 belongs to the section at index 2, "LTE". Adding, removing or moving a section therefore
 * means changing both sides.
 */
#include "app/metrics/QVSViewItems.h"

namespace metrics {

namespace {

using ItemLists = std::vector<std::vector<std::string>>;

// The first list pairs with the empty section name and holds one empty item. The function is
// called once for each yolt member, so the two hold equal but separate copies.
ItemLists yoltItemLists() {
  return {
      {""},
      {"SIM Files"},
      {"NAS", "RRC State", "Serving Cell Info", "Serving Cell Meas", "Tx Power",
       "Sel Resel Parameters", "EUTRA Neighbor Info", "C-DRX", "Neighbor Cell Meas",
       "UMTS Neighbor Cell Meas", "GSM Neighbor Cell Meas", "CA Status", "Active Bearers"},
      {"NAS GMM", "NAS MM", "RRC State", "RRC Configuration", "Serving Cell Info",
       "Serving Cell Meas", "Tx Power", "Sel Resel Parameters", "EUTRA Neighbor Info",
       "UTRA Neighbor Info", "GSM Neighbor Info", "LTE Neighbor Cell Meas",
       "UMTS Neighbor Cell Meas", "GSM Neighbor Cell Meas", "Active Bearers"},
      {"NAS GMM", "NAS MM", "Serving Cell Info", "Idle Config", "Idle Serv Cell Meas",
       "Connected Serv Cell Meas", "GPRS Config", "LTE Neighbor Cell Meas",
       "UMTS Neighbor Cell Meas", "GSM Neighbor Cell Meas", "Active Bearers"},
  };
}

}  // namespace

QVSViewItems::QVSViewItems()
    : yoltLaunchViewItemNames{"", "Device Info", "LTE", "UMTS", "GSM"},
      publicYoltLaunchViewItemNames{"", "Device Info", "LTE", "UMTS", "GSM"},
      publicVeskLaunchViewItemNames{"", "LTE"},
      yoltFirstLevelViewItems(yoltItemLists()),
      yoltPublicFirstLevelViewItems(yoltItemLists()),
      veskPublicFirstLevelViewItems{{""}, {"Ota Msg", "Serving Cell Info", "Rach Attempt"}} {}

}  // namespace metrics
