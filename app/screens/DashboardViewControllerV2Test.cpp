/*
 * Tests the dashboard screen end to end on a harness with a manual clock, a simulated baseband and
 * a documents directory, plus a table of cases for dashboardValueText. The fixture's load() builds
 * a screen, and tests then advance time, put entries into the validator's store or swipe rows.
 * Results are read from the row objects, the laid-out cells, the log lines, the count of query
 * commands and the archive on disk. Time matters throughout: refreshes fall every 5 s after load,
 * and a deletion restarts that interval.
 */
#include "app/screens/DashboardViewControllerV2.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/metrics/ArchiveStore.h"
#include "app/metrics/DefaultDashboardItems.h"
#include "app/metrics/MetricItem.h"
#include "app/screens/Cells.h"
#include "app/screens/DashboardValueText.h"
#include "app/screens/ScreensTestSupport.h"
#include "platform/baseband/Constants.h"
#include "platform/core/HostileFilesTestSupport.h"
#include "platform/ui/AlertController.h"

namespace qvs::screens {
namespace {

using testing::DeviceFamily;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::ScreenHarness;
using ::testing::StartsWith;

// One report of the LTE serving cell (metric 0x0C40C2), as the sample feed
// holds it.
constexpr const char* kServingCellFeed =
    "0x0C40C2 "
    "088084af9dfd31106518940a20e49601281430143881e68a0d400348b960500358b602609a036800800100a00105a8"
    "0101b20103130014b80100c00101\n";

constexpr const char* kNoMetricsLine =
    "there are no metrics in the dashboard populateDashboardWithDefaultMetrics() called";

// Each case pairs a stored value with its expected row text, where nullopt means that the row
// would keep its old value.
TEST(DashboardValueTextTest, TextsOfStoredValues) {
  struct Case {
    const char* name;
    core::Value value;
    std::optional<std::string> text;
  };
  // The number kind decides the form: -3.0 as a float gives "-3.0", while 5.0 as a double gives
  // "5". Beyond the signed range, 2^63 is a power of two that a float holds exactly and so has a
  // text. The largest unsigned value, 2^64 - 1, has no exact float and gives nothing.
  const std::vector<Case> cases = {
      {"int32", core::Number::fromInt32(-86), "-86"},
      {"uint32", core::Number::fromUInt32(5), "5"},
      {"int64", core::Number::fromInt64(std::numeric_limits<std::int64_t>::min()),
       "-9223372036854775808"},
      {"uint64 within int64", core::Number::fromUInt64(42), "42"},
      {"uint64 beyond int64, no float equals it",
       core::Number::fromUInt64(std::numeric_limits<std::uint64_t>::max()), std::nullopt},
      {"uint64 beyond int64 that a float holds", core::Number::fromUInt64(1ULL << 63),
       "9.223372e+18"},
      {"true", core::Number::fromBool(true), "1"},
      {"false", core::Number::fromBool(false), "0"},
      {"integral float keeps one decimal", core::Number::fromFloat(-3.0f), "-3.0"},
      {"float", core::Number::fromFloat(1.4f), "1.4"},
      {"float shortest", core::Number::fromFloat(-10.25f), "-10.25"},
      {"float zero", core::Number::fromFloat(0.0f), "0.0"},
      {"integral float with trailing zeros", core::Number::fromFloat(100000.0f), "100000.0"},
      {"large integral float", core::Number::fromFloat(-1000000.0f), "-1000000.0"},
      {"small float", core::Number::fromFloat(0.0001f), "0.0001"},
      {"integral double is an integer", core::Number::fromDouble(5.0), "5"},
      {"double a float equals", core::Number::fromDouble(0.5), "0.5"},
      {"text", core::Value("Connected"), "Connected"},
      {"empty text", core::Value(""), ""},
      {"dictionary", core::Dictionary{{"a", core::Number::fromInt32(1)}}, std::nullopt},
      {"list", core::Array{core::Number::fromInt32(1)}, std::nullopt},
      {"data", core::Data{1, 2}, std::nullopt},
      {"null", core::Value(), std::nullopt},
  };
  for (const Case& c : cases) {
    // The case name is printed on failure, since the loop would otherwise not show which value
    // went wrong.
    EXPECT_EQ(dashboardValueText(c.value), c.text) << c.name;
  }
}

class DashboardTest : public ::testing::Test {
 protected:
  // The device family has to be fixed when the harness is built, because it selects the default
  // rows. Derived fixtures pass another family here.
  explicit DashboardTest(DeviceFamily family = DeviceFamily::Yolt) : h_(family) {}

  // Asking for the view is what runs viewDidLoad. A second call replaces screen_ but keeps the
  // harness, so logs, commands and files carry over.
  void load() {
    screen_ = std::make_shared<DashboardViewControllerV2>();
    screen_->view();
    h_.runUntilIdle();
  }
  // The cell the table shows for a row after its next layout.
  std::shared_ptr<DashboardCell> cell(std::size_t row) {
    // Pending reloads are applied by the layout, so without it the table could return a cell from
    // before the last refresh. The result is null when the row has no DashboardCell.
    screen_->view()->layoutIfNeeded();
    return std::dynamic_pointer_cast<DashboardCell>(
        screen_->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
  }
  const metrics::DashboardItem& row(std::size_t i) const { return *screen_->dashboardMetrics()[i]; }
  // Reads the archive from disk again, not the screen's list. An absent archive and an empty one
  // both give an empty vector, so a test that must tell them apart has to load the archive itself.
  std::vector<std::string> savedTitles() const {
    std::vector<std::string> titles;
    if (auto saved = metrics::loadDashboardItems(metrics::kDashboardArchiveKey)) {
      for (const auto& item : *saved) titles.push_back(item->metricTitle);
    }
    return titles;
  }
  // Counts from the start of the harness, not from the last load, so tests that load more than
  // once compare with an earlier count.
  std::size_t queries() const {
    std::size_t n = 0;
    for (const auto& name : h_.commandNames()) n += name == tbm::kCommandQueryMetric;
    return n;
  }
  // Files an entry directly, bypassing the baseband feed, and replaces an entry under the same
  // key. The screen notices it at its next refresh.
  void store(const std::string& key, metrics::MetricItem item) {
    h_.validator()->mainDictV2[key] = std::make_shared<metrics::MetricItem>(std::move(item));
  }

  // Declared before screen_, so the fixture lets go of its screen before the harness is destroyed.
  ScreenHarness h_;
  std::shared_ptr<DashboardViewControllerV2> screen_;
};

TEST_F(DashboardTest, FirstLaunchInstallsTheDefaultRowsWithSpinners) {
  load();

  // The count and the first row's titles below depend on the default list for this device family.
  ASSERT_EQ(screen_->dashboardMetrics().size(), 15u);
  EXPECT_THAT(h_.log().texts("dashboard"),
              ElementsAre(kNoMetricsLine, "dashboard data loaded successfully"));
  // The missing archive's line, then the saved defaults.
  EXPECT_THAT(h_.log().texts(oslog::Stream::Stdout),
              ElementsAre(StartsWith("error is: "), "object saved"));
  EXPECT_EQ(savedTitles().size(), 15u);
  EXPECT_EQ(screen_->view()->backgroundColor(), ui::Color::named("Background"));

  auto first = cell(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->titleLabel()->text(), "LTE - Serving Cell Info");
  EXPECT_EQ(first->subtitleLabel()->text(), "plmn_mcc");
  EXPECT_EQ(first->bottomLabel()->text(), "");
  // With neither a value nor an elapsed timeout, the spinner runs and the value label is hidden.
  EXPECT_TRUE(first->activityIndicator()->isAnimating());
  EXPECT_TRUE(first->valueLabel()->isHidden());
}

class VeskDashboardTest : public DashboardTest {
 protected:
  VeskDashboardTest() : DashboardTest(DeviceFamily::Vesk) {}
};

// Only the device family differs from the fixture above, which shows that the defaults are chosen
// by device.
TEST_F(VeskDashboardTest, FirstLaunchInstallsTheVeskRows) {
  load();
  ASSERT_EQ(screen_->dashboardMetrics().size(), 16u);
  EXPECT_EQ(row(0).groupTitle + " " + row(0).subGroupTitle, "LTE Ota Msg");
}

// Pins the one-refresh delay: the first tick sends a query but finds an empty store, and the
// second copies what that query brought.
TEST_F(DashboardTest, EachTickQueriesAndThenCopiesWhatTheStoreHolds) {
  h_.useFeed(kServingCellFeed);
  load();

  h_.advance(5);
  ASSERT_EQ(queries(), 1u);
  EXPECT_EQ(h_.baseband().commands().back().command, tbm::kCommandQueryMetric);
  // The report the query brought arrived after the tick had copied.
  auto filed = h_.validator()->mainDictV2.find("LTE Serving Cell Info");
  // The entry is already in the store while row 0 is still empty, which proves that the copy ran
  // before the answer came.
  ASSERT_NE(filed, h_.validator()->mainDictV2.end());
  EXPECT_EQ(row(0).metricValue, "");
  EXPECT_EQ(row(0).timestamp, "");

  h_.advance(5);
  EXPECT_EQ(queries(), 2u);
  const metrics::MetricItem& item = *filed->second;
  ASSERT_FALSE(item.metricContents.empty());
  std::size_t filledRows = 0;
  // Rows of other groups must stay empty. Those of the serving cell entry must match the text and
  // time of the filed report.
  for (const auto& r : screen_->dashboardMetrics()) {
    if (r->groupTitle + " " + r->subGroupTitle != "LTE Serving Cell Info") {
      EXPECT_EQ(r->metricValue, "") << r->metricTitle;
      continue;
    }
    const core::Value* value = core::find(item.metricContents.front(), r->metricKey);
    ASSERT_NE(value, nullptr) << r->metricKey;
    // The "?" makes a value without a text form fail the comparison, since its row would still be
    // empty.
    EXPECT_EQ(r->metricValue, dashboardValueText(*value).value_or("?")) << r->metricKey;
    EXPECT_EQ(r->timestamp, item.timestamp);
    ++filledRows;
  }
  // Guards against the loop passing without having compared a single filled row.
  EXPECT_EQ(filledRows, 6u);

  auto first = cell(0);
  EXPECT_EQ(first->valueLabel()->text(), row(0).metricValue);
  EXPECT_FALSE(first->valueLabel()->isHidden());
  EXPECT_FALSE(first->activityIndicator()->isAnimating());
  EXPECT_EQ(first->bottomLabel()->text(), "Last updated: " + item.timestamp);
  // Each refresh saves the list with its values and reloads with a fade.
  auto saved = metrics::loadDashboardItems(metrics::kDashboardArchiveKey);
  ASSERT_TRUE(saved);
  EXPECT_EQ((*saved)[0]->metricValue, row(0).metricValue);
  EXPECT_TRUE(screen_->tableView()->layer()->animationForKey(
      DashboardViewControllerV2::kReloadAnimationKey));
}

// Covers integer, float, boolean, text and nested values in one entry, then a second report that
// holds fewer keys.
TEST_F(DashboardTest, CopiedValuesKeepOrReplaceTheRowsText) {
  load();
  // Rows 0..5 read "LTE Serving Cell Info"; its entry has no timestamp.
  store("LTE Serving Cell Info",
        metrics::MetricItem("LTE", "Serving Cell Info", "",
                            {{{"sel_plmn_mcc", core::Number::fromInt32(310)},
                              {"phy_cell_id", core::Number::fromFloat(-3.0f)},
                              {"dl_freq", core::Number::fromBool(true)},
                              {"dl_bw", core::Value("20 MHz")},
                              {"ul_bw", core::Dictionary{}}}}));
  h_.advance(5);

  EXPECT_EQ(row(0).metricValue, "310");
  EXPECT_EQ(row(1).metricValue, "");  // no such key: unchanged
  EXPECT_EQ(row(2).metricValue, "-3.0");
  EXPECT_EQ(row(3).metricValue, "1");
  EXPECT_EQ(row(4).metricValue, "20 MHz");
  EXPECT_EQ(row(5).metricValue, "");  // a nested value: unchanged
  // A value without a time of its own takes the current time; a row without
  // a value keeps the entry's (empty) time.
  EXPECT_EQ(row(0).timestamp, "11/14/2023 22:13:25 UTC");  // the tick's time
  EXPECT_EQ(row(1).timestamp, "");
  const auto lines = h_.log().texts("dashboard");
  // Four rows (0, 2, 3 and 4) received a value without a time. Rows 1 and 5 have no value, so they
  // take no clock time and log nothing.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.starts_with(
                                "metric value exists, metric timestamp is not available - metric: "
                                "<QVSInternal_4.DashboardItem: 0x");
                          }),
            4);

  // A later report replaces the value; a vanished key keeps it.
  store("LTE Serving Cell Info",
        metrics::MetricItem("LTE", "Serving Cell Info", "06/01/2024 12:00:00 UTC",
                            {{{"sel_plmn_mcc", core::Number::fromInt64(311)}}}));
  // The second report holds only sel_plmn_mcc. Row 0 changes to "311", while row 2 keeps "-3.0"
  // but takes the new report's time.
  h_.advance(5);
  EXPECT_EQ(row(0).metricValue, "311");
  EXPECT_EQ(row(2).metricValue, "-3.0");
  EXPECT_EQ(row(2).timestamp, "06/01/2024 12:00:00 UTC");
}

TEST_F(DashboardTest, RowsWithoutAValueShowUnavailableAfterTheTimeout) {
  load();
  // At 40 s eight refreshes have run, yet the 45 s timeout has not, so the spinner must still be
  // turning.
  h_.advance(40);
  EXPECT_FALSE(screen_->shouldStopActivity());
  EXPECT_TRUE(cell(0)->activityIndicator()->isAnimating());

  h_.advance(10);  // past the 45 s timeout, and one reload later
  EXPECT_TRUE(screen_->shouldStopActivity());
  auto first = cell(0);
  EXPECT_FALSE(first->activityIndicator()->isAnimating());
  EXPECT_TRUE(first->activityIndicator()->isHidden());
  EXPECT_EQ(first->valueLabel()->text(), "unavailable");
  EXPECT_FALSE(first->valueLabel()->isHidden());

  // A value that arrives after the timeout must still replace "unavailable". Row 1 reads a key
  // that this entry lacks, so it stays unavailable.
  store("LTE Serving Cell Info",
        metrics::MetricItem("LTE", "Serving Cell Info", "06/01/2024 12:00:00 UTC",
                            {{{"sel_plmn_mcc", core::Number::fromInt32(310)}}}));
  h_.advance(5);
  EXPECT_EQ(cell(0)->valueLabel()->text(), "310");
  EXPECT_EQ(cell(1)->valueLabel()->text(), "unavailable");
}

TEST_F(DashboardTest, SwipeDeleteRemovesSavesAlertsAndRestartsTheTimer) {
  load();
  // Puts the deletion in the middle of an interval, so that the old and new schedules can be told
  // apart.
  h_.advance(3);
  // Kept because the deletion replaces the screen's timer, and the old one is checked afterwards.
  const auto oldTimer = screen_->timer();
  screen_->view()->layoutIfNeeded();

  screen_->tableView()->performTrailingSwipeAction(ui::IndexPath::forRow(0, 0));

  ASSERT_EQ(screen_->dashboardMetrics().size(), 14u);
  // The former second row moves up, in the list and in the saved archive alike.
  EXPECT_EQ(row(0).metricTitle, "plmn_mnc");
  ASSERT_EQ(screen_->tableView()->recordedDeletions().size(), 1u);
  EXPECT_EQ(screen_->tableView()->recordedDeletions()[0].animation,
            ui::TableViewRowAnimation::Fade);
  EXPECT_EQ(savedTitles().size(), 14u);
  EXPECT_EQ(savedTitles().front(), "plmn_mnc");

  auto alert = std::dynamic_pointer_cast<ui::AlertController>(screen_->presentedViewController());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "");
  EXPECT_EQ(alert->message(), "plmn_mcc removed from your dashboard");
  EXPECT_EQ(alert->preferredStyle(), ui::AlertControllerStyle::Alert);
  ASSERT_EQ(alert->actions().size(), 1u);
  EXPECT_EQ(alert->actions()[0]->title(), "Ok");
  EXPECT_EQ(alert->actions()[0]->style(), ui::AlertActionStyle::Default);

  // The refresh runs 5 s after the deletion, not on the old schedule.
  EXPECT_FALSE(oldTimer->isValid());
  EXPECT_TRUE(screen_->timer()->isValid());
  // Now at 7.5 s: the old schedule would have queried at 5 s, while the new one is due at 3 + 5 =
  // 8 s. The next step reaches 8.5 s and finds exactly one query.
  h_.advance(4.5);
  EXPECT_EQ(queries(), 0u);
  h_.advance(1);
  EXPECT_EQ(queries(), 1u);

  // A relaunch keeps the pruned list.
  auto relaunched = std::make_shared<DashboardViewControllerV2>();
  relaunched->view();
  EXPECT_EQ(relaunched->dashboardMetrics().size(), 14u);
}

// Starts from an archive of a single row, so that one swipe empties the list.
TEST_F(DashboardTest, AnEmptiedListIsSavedAndTheDefaultsReturnAtTheNextRefresh) {
  metrics::DashboardItemList one = metrics::yoltDefaultDashboardItems();
  one.resize(1);
  ASSERT_TRUE(metrics::saveObject(metrics::kDashboardArchiveKey, one));
  load();
  ASSERT_EQ(screen_->dashboardMetrics().size(), 1u);
  // No log line means that the saved row was used and the defaults were not installed.
  EXPECT_THAT(h_.log().texts("dashboard"), IsEmpty());

  screen_->view()->layoutIfNeeded();
  screen_->tableView()->performTrailingSwipeAction(ui::IndexPath::forRow(0, 0));
  EXPECT_TRUE(screen_->dashboardMetrics().empty());
  EXPECT_THAT(savedTitles(), IsEmpty());
  // savedTitles() is empty for a missing archive too, so this shows that the empty list was really
  // written.
  ASSERT_TRUE(metrics::loadDashboardItems(metrics::kDashboardArchiveKey));

  h_.advance(5);
  // A refresh that finds no rows reloads the defaults and returns before it queries.
  EXPECT_EQ(queries(), 0u);
  EXPECT_EQ(screen_->dashboardMetrics().size(), 15u);
  EXPECT_THAT(h_.log().texts("dashboard"),
              ElementsAre(kNoMetricsLine, "dashboard data loaded successfully"));
}

TEST_F(DashboardTest, PullToRefreshRunsTheRefreshAndEndsTheAnimation) {
  load();
  ASSERT_TRUE(screen_->tableView()->simulatePullToRefresh());
  // No time has been advanced, so the one query comes from the pull and not from the timer.
  EXPECT_EQ(queries(), 1u);
  EXPECT_FALSE(screen_->refreshControl()->isRefreshing());
  EXPECT_EQ(screen_->refreshControl()->attributedTitle()->string(), "Pull to refresh");
}

// Repeats the same session for each kind of unreadable file, all within one harness.
TEST_F(DashboardTest, AnArchiveThatExistsButCannotBeReadIsNeverSavedOver) {
  namespace fs = std::filesystem;
  const fs::path path = h_.documents() / metrics::kDashboardArchiveKey;
  for (const auto& hostile : core::testing::kHostileFiles) {
    SCOPED_TRACE(hostile.name);
    core::testing::makeHostileFile(hostile.kind, path.string(), core::kMaxReadFileSize);
    // symlink_status describes the path itself and does not follow a link, so replacing a link
    // with a regular file would be noticed. A size is taken only for regular files.
    const fs::file_type kind = fs::symlink_status(path).type();
    const auto size = kind == fs::file_type::regular ? fs::file_size(path) : 0;
    // The harness outlives each round, so its log is cleared and the query count is compared with
    // a starting value.
    h_.log().clear();
    const std::size_t queriesBefore = queries();
    load();

    // The defaults show, and nothing is written over the file: not at
    // load, not at a refresh, not at a deletion.
    ASSERT_EQ(screen_->dashboardMetrics().size(), 15u);
    EXPECT_THAT(h_.log().texts("dashboard"),
                ElementsAre(kNoMetricsLine,
                            "dashboardMetricsV3 exists but cannot be read: showing the default "
                            "rows without saving over it"));
    h_.advance(5);
    EXPECT_EQ(queries(), queriesBefore + 1);
    EXPECT_FALSE(screen_->refreshControl()->isRefreshing());
    screen_->view()->layoutIfNeeded();
    screen_->tableView()->performTrailingSwipeAction(ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(screen_->dashboardMetrics().size(), 14u);
    // The loader's error is the only output after a load, a refresh and a deletion. A save would
    // have added "object saved".
    EXPECT_THAT(h_.log().texts(oslog::Stream::Stdout),
                ElementsAre(StartsWith("error is: The file \u201CdashboardMetricsV3\u201D")));
    EXPECT_EQ(fs::symlink_status(path).type(), kind);
    if (kind == fs::file_type::regular) {
      EXPECT_EQ(fs::file_size(path), size);
    }

    // The timer's callback holds this round's screen, so without this the old screen would go on
    // querying in the next round.
    screen_->timer()->invalidate();
    core::testing::clearHostileFile(path.string());
    h_.advance(5);
  }
}

}  // namespace
}  // namespace qvs::screens
