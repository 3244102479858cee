/*
 * Pins the names that QVSViewItems offers and the rows of the default dashboards. The first test
 * compares section names, list sizes and sample items, since items belong to sections by position
 * alone. The second checks sample rows at the start, middle and end of both dashboard lists, and
 * that no row is shared between calls.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/metrics/DefaultDashboardItems.h"
#include "app/metrics/QVSViewItems.h"

namespace {

using metrics::QVSViewItems;
using testing::ElementsAre;

// Reduces the lists to their lengths, so that one matcher covers all sections and a failure shows
// which one changed.
std::vector<std::size_t> sizes(const std::vector<std::vector<std::string>>& lists) {
  std::vector<std::size_t> out;
  for (const auto& list : lists) out.push_back(list.size());
  return out;
}

TEST(QVSViewItemsTest, SectionsAndItemsPerFamily) {
  const QVSViewItems items;
  EXPECT_THAT(items.yoltLaunchViewItemNames, ElementsAre("", "Device Info", "LTE", "UMTS", "GSM"));
  EXPECT_EQ(items.publicYoltLaunchViewItemNames, items.yoltLaunchViewItemNames);
  EXPECT_THAT(items.publicVeskLaunchViewItemNames, ElementsAre("", "LTE"));

  // One item list per section, in section order.
  EXPECT_THAT(sizes(items.yoltFirstLevelViewItems), ElementsAre(1, 1, 13, 15, 11));
  EXPECT_EQ(items.yoltPublicFirstLevelViewItems, items.yoltFirstLevelViewItems);
  EXPECT_THAT(items.yoltFirstLevelViewItems[0], ElementsAre(""));
  EXPECT_THAT(items.yoltFirstLevelViewItems[1], ElementsAre("SIM Files"));
  EXPECT_EQ(items.yoltFirstLevelViewItems[2].front(), "NAS");
  EXPECT_EQ(items.yoltFirstLevelViewItems[3][3], "RRC Configuration");
  EXPECT_EQ(items.yoltFirstLevelViewItems[4][5], "Connected Serv Cell Meas");
  for (const auto& list : items.yoltFirstLevelViewItems) {
    // A set drops duplicates, so the sizes match only when the names are distinct. The same name
    // in two sections is fine: "RRC State" is under both LTE and UMTS, and the section is part of
    // the key.
    EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), list.size())
        << "an item name appears twice in one section";
  }
  // Asserted, because the next checks index into the list.
  ASSERT_EQ(items.veskPublicFirstLevelViewItems.size(), items.publicVeskLaunchViewItemNames.size());
  EXPECT_THAT(items.veskPublicFirstLevelViewItems[0], ElementsAre(""));
  EXPECT_THAT(items.veskPublicFirstLevelViewItems[1],
              ElementsAre("Ota Msg", "Serving Cell Info", "Rach Attempt"));
}

TEST(QVSViewItemsTest, DefaultDashboardListsAreFreshRowsWithoutValues) {
  const auto yolt = metrics::yoltDefaultDashboardItems();
  const auto vesk = metrics::veskDefaultDashboardItems();
  // The sizes are asserted first because the checks below reach up to index 14 and 15.
  ASSERT_EQ(yolt.size(), 15u);
  ASSERT_EQ(vesk.size(), 16u);
  for (const auto* list : {&yolt, &vesk}) {
    for (const auto& row : *list) {
      EXPECT_EQ(row->metricValue, "");
      EXPECT_EQ(row->timestamp, "");
    }
  }
  // Title and key differ in this row, "plmn_mcc" against "sel_plmn_mcc", so it also shows that the
  // two are not mixed up.
  EXPECT_EQ(*yolt[0],
            metrics::DashboardItem("LTE", "Serving Cell Info", "plmn_mcc", "", "sel_plmn_mcc", ""));
  EXPECT_EQ(*yolt[6], metrics::DashboardItem("LTE", "Serving Cell Meas", "Rsrp0", "", "rsrp0", ""));
  EXPECT_EQ(*yolt[14],
            metrics::DashboardItem("LTE", "CA Status", "dl_bandwidth", "", "dl_bandwidth", ""));
  EXPECT_EQ(*vesk[0], metrics::DashboardItem("LTE", "Ota Msg", "cell_id", "", "cell_id", ""));
  EXPECT_EQ(*vesk[9], metrics::DashboardItem("MISC", "Cellular Service Status", "sys_mode", "",
                                             "sys_mode", ""));
  EXPECT_EQ(*vesk[15],
            metrics::DashboardItem("LTE", "Serving Cell Info", "ul_bw", "", "ul_bw", ""));
  // Every call makes new rows: editing one list leaves the next untouched.
  yolt[0]->metricValue = "310";
  // The list is const, but its rows are reached through pointers and can still be edited. Had the
  // calls shared rows, "310" would appear here.
  EXPECT_EQ(metrics::yoltDefaultDashboardItems()[0]->metricValue, "");
}

}  // namespace
