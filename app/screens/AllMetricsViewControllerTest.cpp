// The All Metrics browser: item sets, cards filled from the archive, the
// 5 s query with its read a second later, the 45 s deadline, pull-to-refresh
// and the top section's header at a negative offset.

#include "app/screens/AllMetricsViewController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/screens/AllMetricsTestSupport.h"
#include "app/screens/InitialVCCell.h"
#include "platform/ui/CollectionViewLayout.h"

namespace qvs::screens {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::i32;
using testing::kStartText;
using testing::Radio;

// Lies in a different year from the manual clock's start, so a card that shows this text must have
// taken it from the archive and not from the clock.
constexpr const char* kReportTime = "06/01/2024 12:00:00 UTC";

// Shows a browser in the shared window and reads its cards back as a user would see them, so the
// tests can compare states instead of the controller's flags.
class AllMetricsViewControllerTest : public testing::ScreenTest {
 protected:
  // The display pass has run when this returns, so the visible cards exist, but the 5 s timer has
  // not fired yet.
  std::shared_ptr<AllMetricsViewController> showBrowser() {
    auto browser = std::make_shared<AllMetricsViewController>();
    show(browser);
    return browser;
  }

  // Takes the section first, the reverse of IndexPath::forItem(). The result is null when the list
  // has no cell there or the cell is of another type.
  static std::shared_ptr<InitialVCCell> card(AllMetricsViewController& browser, std::size_t section,
                                             std::size_t item) {
    return std::dynamic_pointer_cast<InitialVCCell>(
        browser.collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(item, section)));
  }

  enum class Shows { Spinner, Unavailable, Data };

  // What a card shows, checked for consistency: never a running spinner
  // together with "unavailable" or a "Last updated" line.
  static Shows state(InitialVCCell& cell) {
    const bool spinning = cell.activityIndicator()->isAnimating();
    // The text alone is not enough, because a card with a timestamp hides this label.
    const bool unavailable = cell.metricAvailabilityLabel()->text() == std::string("unavailable") &&
                             !cell.metricAvailabilityLabel()->isHidden();
    // Judged by the text and not by the hidden flag, so a line left over from reuse counts as data
    // and trips the check below.
    const bool data = !cell.bottomLabel()->text().value_or("").empty();
    EXPECT_LE(int(spinning) + int(unavailable) + int(data), 1)
        << cell.metricNameLabel()->text().value_or("");
    if (unavailable) return Shows::Unavailable;
    if (data) return Shows::Data;
    // A card with none of the three signs fails here. Data without a timestamp is such a case, so
    // the archive test checks that card field by field instead of calling state().
    EXPECT_TRUE(spinning) << cell.metricNameLabel()->text().value_or("");
    return Shows::Spinner;
  }

  // The states of the shown cards other than the top spacer.
  static std::vector<Shows> states(AllMetricsViewController& browser) {
    std::vector<Shows> out;
    for (const auto& ip : browser.collectionView()->indexPathsForVisibleItems()) {
      if (ip.section == 0) continue;
      if (auto cell = card(browser, ip.section, ip.item())) out.push_back(state(*cell));
    }
    return out;
  }

  // The map keys have to equal section title, space and item name, since the browser searches by
  // them. One entry has a record and the other has none, which covers both outcomes of the
  // contents check.
  static metrics::MetricItemDictionary servingCellArchive(std::string timestamp) {
    return {
        {"LTE Serving Cell Info",
         metrics::MetricItem::init("LTE", "Serving Cell Info", std::move(timestamp),
                                   {{{"dl_bw", i32(20)}, {"phy_cell_id", i32(301)}}})},
        // Filed without contents: counts as no data.
        {"LTE RRC State", metrics::MetricItem::init("LTE", "RRC State", kReportTime, {})},
    };
  }
};

// Two families and two build kinds make four cases but only three outcomes, as public Yolt and
// internal Vesk share a set. The two Yolt sets have equal titles and counts here, so only the log
// line tells them apart. The leading 1 in the counts is the spacer of the untitled section.
TEST_F(AllMetricsViewControllerTest, ItemSetFollowsFamilyAndBuildKind) {
  const std::vector<std::string> yoltSections{"", "Device Info", "LTE", "UMTS", "GSM"};
  struct Case {
    Radio radio;
    bool internal;
    std::vector<std::string> sections;
    std::vector<std::size_t> itemCounts;
    const char* log;
  };
  const Case cases[] = {
      {Radio::Yolt,
       true,
       yoltSections,
       {1, 1, 13, 15, 11},
       "AllMetricsViewController - showing yolt items"},
      {Radio::Yolt,
       false,
       yoltSections,
       {1, 1, 13, 15, 11},
       "AllMetricsViewController - public items yolt"},
      {Radio::Vesk,
       true,
       yoltSections,
       {1, 1, 13, 15, 11},
       "AllMetricsViewController - public items yolt"},
      {Radio::Vesk, false, {"", "LTE"}, {1, 3}, "AllMetricsViewController - public items vesk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log + std::string(c.internal ? " internal" : " public"));
    // Must precede showBrowser(): the controller takes the shared hardware manager when it is
    // constructed.
    setProfile(c.radio, c.internal);
    // The second and third cases expect the same log text, so without clearing, the third could
    // pass on the second's line.
    capture.clear();
    auto browser = showBrowser();
    EXPECT_EQ(browser->collectionData, c.sections);
    const auto& list = *browser->collectionView();
    ASSERT_EQ(list.numberOfSections(), c.sections.size());
    std::vector<std::size_t> counts;
    for (std::size_t s = 0; s < list.numberOfSections(); ++s) {
      counts.push_back(list.numberOfItemsInSection(s));
    }
    EXPECT_EQ(counts, c.itemCounts);
    EXPECT_THAT(capture.texts("metric-related"), ::testing::Contains(c.log));
  }
  // The Vesk public set names its three LTE groups.
  auto browser = std::make_shared<AllMetricsViewController>();
  // The profile is still that of the last case, public Vesk, so section 1 is LTE and item 2 its
  // third group.
  show(browser);
  EXPECT_EQ(card(*browser, 1, 2)->metricNameLabel()->text(), std::string("Rach Attempt"));
}

TEST_F(AllMetricsViewControllerTest, ArchiveFillsCardsOnFirstDisplay) {
  auto archive = servingCellArchive(kReportTime);
  // The empty timestamp makes a group that has data but no time to show.
  archive.emplace("LTE Serving Cell Meas", metrics::MetricItem::init("LTE", "Serving Cell Meas", "",
                                                                     {{{"rsrp0", i32(-90)}}}));
  // Written before the browser loads, so the read in viewDidLoad() finds it and the clock need not
  // move.
  writeArchive(archive);
  auto browser = showBrowser();
  // LTE follows the untitled section and "Device Info" in the Yolt set.
  const std::size_t lte = 2;

  auto serving = card(*browser, lte, 2);
  ASSERT_TRUE(serving);
  EXPECT_EQ(serving->metricNameLabel()->text(), std::string("Serving Cell Info"));
  EXPECT_EQ(state(*serving), Shows::Data);
  EXPECT_EQ(serving->bottomLabel()->text(), "Last updated: " + std::string(kReportTime));
  EXPECT_TRUE(serving->metricAvailabilityLabel()->isHidden());
  EXPECT_TRUE(serving->timestampVisibleConstraint()->isActive());
  EXPECT_FALSE(serving->timestampHiddenConstraint()->isActive());

  // Data without a time: no line, the name stays centred, and no spinner.
  auto meas = card(*browser, lte, 3);
  EXPECT_TRUE(meas->bottomLabel()->isHidden());
  EXPECT_FALSE(meas->activityIndicator()->isAnimating());
  EXPECT_TRUE(meas->timestampHiddenConstraint()->isActive());
  EXPECT_FALSE(meas->timestampVisibleConstraint()->isActive());

  // An entry without contents counts as missing.
  EXPECT_EQ(state(*card(*browser, lte, 1)), Shows::Spinner);
  EXPECT_TRUE(card(*browser, lte, 1)->timestampHiddenConstraint()->isActive());
}

TEST_F(AllMetricsViewControllerTest, QueriesEveryFiveSecondsAndReadsTheArchiveASecondLater) {
  auto browser = showBrowser();
  EXPECT_EQ(queryCount(), 0U) << "the first query goes out at the first tick";
  // Reaches the first tick at 5 s; the read that belongs to it is due at 6 s.
  advance(5);
  ASSERT_EQ(queryCount(), 1U);
  const auto query = service().commands().back().dictionary;
  EXPECT_EQ(service().commands().back().clientName, "vornix");

  // The processor rewrites the archive after a report; the browser shows it
  // only with the read one second after its query.
  writeArchive(servingCellArchive(kReportTime));
  // At 5.9 s the new archive is on disk but unread, so the card must still spin. The next step
  // reaches 6 s exactly and runs the read.
  advance(0.9);
  EXPECT_EQ(state(*card(*browser, 2, 2)), Shows::Spinner);
  advance(0.1);
  EXPECT_EQ(state(*card(*browser, 2, 2)), Shows::Data);
  // Moves from 6 s to 10 s, the second tick. Its read is due at 11 s, which leaves room to damage
  // the file in between.
  advance(4);
  EXPECT_EQ(queryCount(), 2U);

  // A damaged archive keeps what was read before.
  const auto documents = std::string(std::getenv("QVS_DOCUMENTS_DIR"));
  std::ofstream(documents + "/AllMetricsV3", std::ios::trunc) << "damaged";
  advance(1);
  EXPECT_EQ(state(*card(*browser, 2, 2)), Shows::Data);
}

TEST_F(AllMetricsViewControllerTest, CardsWithoutDataShowUnavailableFortyFiveSecondsAfterLoading) {
  auto browser = showBrowser();
  const auto cards = states(*browser).size();
  // Guards the comparisons below, which would pass on two empty lists if no cards were visible.
  ASSERT_GE(cards, 8U);
  // By now the ticks from 5 s to 40 s have each queried and reloaded, so this also shows that
  // periodic reloads do not end the spinners.
  advance(44.9);
  EXPECT_THAT(states(*browser), ElementsAreArray(std::vector<Shows>(cards, Shows::Spinner)));
  advance(0.1);
  EXPECT_THAT(states(*browser), ElementsAreArray(std::vector<Shows>(cards, Shows::Unavailable)));

  // A group that arrives later replaces "unavailable" at the next read (46 s).
  writeArchive(servingCellArchive(kReportTime));
  // The tick at 45 s has already sent its query, so its read picks up the archive written just
  // now.
  advance(1);
  EXPECT_EQ(state(*card(*browser, 2, 2)), Shows::Data);
  // This group is not in the archive, and the passed deadline still applies to it after the
  // reload.
  EXPECT_EQ(state(*card(*browser, 2, 0)), Shows::Unavailable);
}

TEST_F(AllMetricsViewControllerTest, PullToRefreshQueriesAndStampsTheTimeASecondLater) {
  auto browser = showBrowser();
  ASSERT_TRUE(browser->collectionView()->simulatePullToRefresh());
  // The clock has not moved, so the single query can only come from the pull.
  EXPECT_EQ(queryCount(), 1U);
  EXPECT_TRUE(browser->refreshControl()->isRefreshing());
  EXPECT_EQ(browser->lastRefreshedLabel()->text(), std::string());

  // One second past the start of 22:13:20 gives the 22:13:21 expected below.
  advance(1);
  EXPECT_FALSE(browser->refreshControl()->isRefreshing());
  EXPECT_EQ(browser->lastRefreshedLabel()->text(),
            std::string("Last refreshed: 11/14/2023 22:13:21 UTC"));
  // The refresh ends the waiting, as the deadline does.
  EXPECT_EQ(state(*card(*browser, 2, 0)), Shows::Unavailable);
}

TEST_F(AllMetricsViewControllerTest, TopHeaderStretchesFromANegativeOffset) {
  auto browser = showBrowser();
  auto& list = *browser->collectionView();
  auto& layout = *list.collectionViewLayout();
  const ui::CGFloat width = list.frame().size.width;
  // The expected frames below spell out 390, so another window width should fail here first.
  ASSERT_EQ(width, 390);

  // The frames of the first two sections' headers.
  auto headers = [&] {
    std::vector<ui::Rect> frames(2);
    std::size_t found = 0;
    // The rectangle starts at -100 so that it also covers a header stretched up to -50.
    for (const auto& a : layout.layoutAttributesForElementsInRect({0, -100, 390, 400})) {
      if (a->representedElementKind == ui::CollectionElementKindSectionHeader &&
          a->indexPath.section <= 1) {
        frames[a->indexPath.section] = a->frame;
        ++found;
      }
    }
    // The frames start out as default rectangles, so the count proves that both were really
    // filled, and filled once.
    EXPECT_EQ(found, 2U);
    return frames;
  };
  const auto resting = headers();
  EXPECT_EQ(resting[0], ui::Rect(0, 0, 390, 5));

  list.setContentOffset({0, -50});
  const auto pulled = headers();
  // The top moves up by 50 and the height grows from 5 to 55, so the bottom edge is still at 5.
  EXPECT_EQ(pulled[0], ui::Rect(0, -50, 390, 55));
  EXPECT_EQ(pulled[1], resting[1]) << "other headers keep their place";
  // So far only the layout was asked; the display pass applies its attributes to the header view
  // itself.
  harness.runUntilIdle();
  auto shown = list.supplementaryViewForElementKind(ui::CollectionElementKindSectionHeader,
                                                    ui::IndexPath::forItem(0, 0));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->frame(), ui::Rect(0, -50, 390, 55));

  // Above zero the layout leaves the header alone, so it scrolls away with the content. Equality
  // with the resting frame also shows that the earlier stretch was not carried over.
  list.setContentOffset({0, 30});
  EXPECT_EQ(headers().at(0), resting[0]);
}

}  // namespace
}  // namespace qvs::screens
