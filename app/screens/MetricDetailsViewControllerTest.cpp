// The details screen: sections, rows and headers, drill-down into nested
// values and back, and the 10 s reload that ends with the pop.

#include "app/screens/MetricDetailsViewController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/screens/AllMetricsTestSupport.h"
#include "app/screens/AllMetricsViewController.h"
#include "app/screens/Cells.h"
#include "app/screens/SecondVCCell.h"
#include "platform/ui/Color.h"

namespace qvs::screens {
namespace {

using ::testing::ElementsAre;
using testing::i32;
using testing::kStartText;

// Reads the screen through its collection view rather than through the item, so the tests see what
// the last reload put there. The helpers turn cells and headers into plain strings for comparison.
class MetricDetailsViewControllerTest : public testing::ScreenTest {
 protected:
  using Row = std::pair<std::string, std::string>;  // left, right

  // Takes the section before the row, while IndexPath::forItem takes the row first.
  static std::shared_ptr<SecondVCCell> cell(MetricDetailsViewController& screen,
                                            std::size_t section, std::size_t row) {
    return std::dynamic_pointer_cast<SecondVCCell>(
        screen.collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(row, section)));
  }

  static std::vector<Row> rows(MetricDetailsViewController& screen, std::size_t section) {
    std::vector<Row> out;
    const auto& list = *screen.collectionView();
    for (std::size_t r = 0; r < list.numberOfItemsInSection(section); ++r) {
      auto c = cell(screen, section, r);
      EXPECT_TRUE(c);
      if (c) {
        out.emplace_back(c->leftLabel()->text().value_or("<none>"),
                         c->rightLabel()->text().value_or("<none>"));
      }
    }
    return out;
  }

  // Expects a header for every section, and names the section number when one is missing.
  static std::vector<std::string> headers(MetricDetailsViewController& screen) {
    std::vector<std::string> out;
    const auto& list = *screen.collectionView();
    for (std::size_t s = 0; s < list.numberOfSections(); ++s) {
      auto header = std::dynamic_pointer_cast<CollectionHeaderSuplementaryCell>(
          list.supplementaryViewForElementKind(ui::CollectionElementKindSectionHeader,
                                               ui::IndexPath::forItem(0, s)));
      EXPECT_TRUE(header) << s;
      if (header) out.push_back(header->headerLabel()->text().value_or("<none>"));
    }
    return out;
  }

  // Null when the screen on top is of another class, such as the browser.
  std::shared_ptr<MetricDetailsViewController> top() const {
    return std::dynamic_pointer_cast<MetricDetailsViewController>(
        navigation_->viewControllers().back());
  }

  // Taps a row and waits for the push.
  void tap(MetricDetailsViewController& screen, std::size_t section, std::size_t row) {
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(screen.collectionView()->tapItemAtIndexPath(ui::IndexPath::forItem(row, section)));
    // The push is scheduled on the run loop, so time has to pass before the stack changes.
    advance(MetricDetailsViewController::kPushDelay);
    harness.runUntilIdle();
  }
};

TEST_F(MetricDetailsViewControllerTest, OneSectionPerDictionaryAndOneRowPerKey) {
  auto screen = std::make_shared<MetricDetailsViewController>();
  screen->metricItem = metrics::MetricItem::init("LTE", "Serving Cell Info", kStartText,
                                                 {{{"phy_cell_id", i32(301)},
                                                   {"dl_bw", core::Number::fromFloat(1.4F)},
                                                   {"plmn", core::Dictionary{{"mcc", i32(1)}}}}});
  show(screen);

  // A single dictionary has no number, and the title keeps its closing blank.
  EXPECT_THAT(headers(*screen), ElementsAre("LTE Serving Cell Info "));
  // The rows come in key order, not in the order written above: "dl_bw" moves ahead of
  // "phy_cell_id".
  EXPECT_THAT(rows(*screen, 0), ElementsAre(Row{"dl_bw", "1.4"}, Row{"phy_cell_id", "301"},
                                            Row{"plmn", "tap for details >"}));
  // Row 2 is "plmn", the one nested value; row 0 is a plain number and keeps the value colour.
  EXPECT_EQ(cell(*screen, 0, 2)->rightLabel()->textColor(), ui::Color::systemOrange());
  EXPECT_EQ(cell(*screen, 0, 0)->rightLabel()->textColor(), ui::Color::named("SubtitleNumbers"));
  EXPECT_FALSE(cell(*screen, 0, 0)->separatorView()->isHidden());

  // Two or more dictionaries number their headers; the next reload shows the
  // reused cells' new plain values in the value colour again.
  screen->metricItem = metrics::MetricItem::init(
      "LTE", "CA Status", kStartText,
      {{{"state", core::Dictionary{}}}, {{"state", "active"}}, {{"state", "idle"}}});
  // Replacing the item changes nothing on the screen until a reload, so update is called directly
  // instead of waiting for the timer.
  screen->update();
  harness.runUntilIdle();
  EXPECT_THAT(headers(*screen),
              ElementsAre("LTE CA Status 0", "LTE CA Status 1", "LTE CA Status 2"));
  EXPECT_THAT(rows(*screen, 1), ElementsAre(Row{"state", "active"}));
  EXPECT_EQ(cell(*screen, 1, 0)->rightLabel()->textColor(), ui::Color::named("SubtitleNumbers"));

  // Without an item: one empty row under an empty header.
  screen->metricItem = nullptr;
  screen->update();
  harness.runUntilIdle();
  // The texts are empty rather than missing, and the separator is hidden because the left one is
  // empty.
  EXPECT_THAT(headers(*screen), ElementsAre(""));
  EXPECT_THAT(rows(*screen, 0), ElementsAre(Row{"", ""}));
  EXPECT_TRUE(cell(*screen, 0, 0)->separatorView()->isHidden());
}

TEST_F(MetricDetailsViewControllerTest, BrowserOpensAGroupAndNestedListsDrillDownTwoLevels) {
  // The data nests twice: "cells" is a list of two dictionaries, and the first of them holds the
  // list "bands". "rsrp" is a list of plain numbers, which serves as the case that cannot be
  // opened.
  const core::Array bands{core::Dictionary{{"band", i32(3)}}, core::Dictionary{{"band", i32(7)}}};
  const core::Array cells{core::Dictionary{{"bands", bands}, {"pci", i32(1)}},
                          core::Dictionary{{"pci", i32(2)}}};
  // The archive is written before the browser is created, so the data is there when the browser is
  // shown.
  writeArchive({{"LTE Serving Cell Meas",
                 metrics::MetricItem::init(
                     "LTE", "Serving Cell Meas", kStartText,
                     {{{"cells", cells}, {"rsrp", core::Array{i32(-90), i32(-95)}}}})}});
  auto browser = std::make_shared<AllMetricsViewController>();
  show(browser);

  // A card without data opens nothing.
  ASSERT_TRUE(browser->collectionView()->tapItemAtIndexPath(ui::IndexPath::forItem(0, 2)));
  // A full second is well past the push delay, so an unwanted push would have happened by now.
  advance(1);
  EXPECT_EQ(navigation_->viewControllers().size(), 1U);
  EXPECT_TRUE(
      capture.contains("AllMetricsViewController - didSelectItemAt indexPath metricUnavailable"));

  // "Serving Cell Meas" is the fourth LTE card.
  ASSERT_TRUE(browser->collectionView()->tapItemAtIndexPath(ui::IndexPath::forItem(3, 2)));
  advance(0.29);
  EXPECT_EQ(navigation_->viewControllers().size(), 1U) << "the push waits 0.3 s";
  // 0.29 + 0.01 reaches the 0.3 s delay exactly.
  advance(0.01);
  harness.runUntilIdle();
  ASSERT_EQ(navigation_->viewControllers().size(), 2U);
  auto first = top();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->dictKey, std::string("LTE Serving Cell Meas"));
  // Both lists get the same marker, although only "cells" can be opened: the marker depends on the
  // value being a container, not on what it contains.
  EXPECT_THAT(rows(*first, 0),
              ElementsAre(Row{"cells", "tap for details >"}, Row{"rsrp", "tap for details >"}));

  // A list of numbers cannot become an item's contents: nothing opens.
  tap(*first, 0, 1);
  EXPECT_EQ(navigation_->viewControllers().size(), 2U);

  tap(*first, 0, 0);
  ASSERT_EQ(navigation_->viewControllers().size(), 3U);
  auto second = top();
  EXPECT_EQ(second->metricItem->groupTitle, "");
  // The nested item is stamped with the time of the tap, not with the timestamp of the item it
  // came from.
  EXPECT_EQ(second->metricItem->timestamp, "11/14/2023 22:13:21 UTC");
  // The empty group title leaves the leading blank, and two dictionaries bring the numbers.
  EXPECT_THAT(headers(*second), ElementsAre(" cells 0", " cells 1"));
  EXPECT_THAT(rows(*second, 0), ElementsAre(Row{"bands", "tap for details >"}, Row{"pci", "1"}));
  // Each section lists only its own keys; the second dictionary has no "bands".
  EXPECT_THAT(rows(*second, 1), ElementsAre(Row{"pci", "2"}));

  tap(*second, 0, 0);
  ASSERT_EQ(navigation_->viewControllers().size(), 4U);
  auto third = top();
  EXPECT_THAT(headers(*third), ElementsAre(" bands 0", " bands 1"));
  // Section 1 is the second element of "bands".
  EXPECT_THAT(rows(*third, 1), ElementsAre(Row{"band", "7"}));

  navigation_->popViewControllerAnimated(true);
  harness.runUntilIdle();
  navigation_->popViewControllerAnimated(true);
  harness.runUntilIdle();
  // The same screen object comes back, with its rows unchanged, since each level had its own
  // screen and item.
  EXPECT_EQ(top(), first);
  EXPECT_THAT(rows(*first, 0),
              ElementsAre(Row{"cells", "tap for details >"}, Row{"rsrp", "tap for details >"}));
}

TEST_F(MetricDetailsViewControllerTest, ReloadsEveryTenSecondsUntilPopped) {
  auto root = std::make_shared<MetricDetailsViewController>();
  // This screen stays at the bottom of the stack as a comparison: it has no item, yet its timer
  // runs too.
  show(root);
  auto screen = std::make_shared<MetricDetailsViewController>();
  screen->metricItem =
      metrics::MetricItem::init("", "plmn", kStartText, {{{"mcc", i32(1)}, {"mnc", i32(2)}}});
  navigation_->pushViewController(screen, true);
  harness.runUntilIdle();
  ASSERT_TRUE(screen->timer() && screen->timer()->isValid());

  // A reload fills the row again from the item.
  cell(*screen, 0, 0)->leftLabel()->setText("stale");
  // 9.9 s is just short of the interval, so the altered text must survive; the next 0.1 s brings
  // the reload that overwrites it.
  advance(9.9);
  EXPECT_EQ(cell(*screen, 0, 0)->leftLabel()->text(), std::string("stale"));
  advance(0.1);
  EXPECT_EQ(cell(*screen, 0, 0)->leftLabel()->text(), std::string("mcc"));

  // Copied before the pop because the screen releases its own pointer when it stops the timer.
  const auto timer = screen->timer();
  navigation_->popViewControllerAnimated(true);
  harness.runUntilIdle();
  EXPECT_FALSE(timer->isValid()) << "the pop stops the timer, even while the screen is held";
  // The test's own pointer is the last one expected, so releasing it must destroy the screen.
  std::weak_ptr<MetricDetailsViewController> popped = screen;
  screen.reset();
  EXPECT_TRUE(popped.expired()) << "nothing keeps a popped screen alive";
  // Three more intervals pass, in which a leftover callback for the destroyed screen would have
  // run.
  advance(30);
  EXPECT_TRUE(root->timer()->isValid()) << "the screen still shown keeps reloading";
}

}  // namespace
}  // namespace qvs::screens
