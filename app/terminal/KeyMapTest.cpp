// Keys as touches on a small app built from the toolkit's classes: picking
// and tapping rows and cards, the menu bar, swipe-to-delete, the alert,
// pull-to-refresh, back and quit.

#include "app/terminal/KeyMap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "app/terminal/TestScreens.h"
#include "platform/dispatch/TestHarness.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DisplayPass.h"
#include "platform/ui/TestSupport.h"

namespace qvs::terminal {
namespace {

using ::testing::ElementsAre;
using ui::terminal::Key;
using ui::terminal::KeyCode;

const Key kUp = Key::of(KeyCode::Up);
const Key kDown = Key::of(KeyCode::Down);
const Key kLeft = Key::of(KeyCode::Left);
const Key kRight = Key::of(KeyCode::Right);
const Key kEnter = Key::of(KeyCode::Enter);
const Key kEscape = Key::of(KeyCode::Escape);

class KeyMapTest : public ::testing::Test {
 protected:
  KeyMapTest() {
    ui::resetForTesting();
    app = std::make_unique<testing::TestApp>();
    harness.runUntilIdle();
  }
  ~KeyMapTest() override {
    app.reset();
    ui::resetForTesting();
  }

  // A key, then what it started: display passes, animations, delays.
  bool press(const Key& key) {
    // The answer is taken before time moves on, so it tells what the key itself did and not what
    // its animations led to.
    bool meant = keys.handle(key, *app->window);
    harness.runUntilIdle();
    // One second of test time lets delays and animations run out, such as the animated pop in
    // goBack. The second run then finishes what they queued.
    harness.advance(std::chrono::seconds(1));
    harness.runUntilIdle();
    return meant;
  }
  bool press(const char* text) { return press(Key::character(text)); }

  std::optional<ui::IndexPath> picked() { return keys.viewState(*app->window).selected; }
  // A frame as the presentation draws it: the list fitted to its lines.
  std::string frame(std::size_t lines) {
    keys.fitToFrame(*app->window, lines);
    ui::Canvas canvas(60, lines);
    ScreenRenderer::render(*app->window, canvas, keys.viewState(*app->window));
    return canvas.toString();
  }
  CurrentScreen screen() { return CurrentScreen::of(*app->window); }

  dispatch::TestHarness harness;
  std::unique_ptr<testing::TestApp> app;
  KeyMap keys;
};

// The number in each row's text lets a test tell which row is left after a deletion.
std::vector<testing::Row> rows(int n) {
  std::vector<testing::Row> out;
  for (int i = 0; i < n; ++i) out.push_back({"Group", "Metric " + std::to_string(i), "1", ""});
  return out;
}

TEST_F(KeyMapTest, ArrowsPickRowsAndEnterTapsThePickedOneEvenOffScreen) {
  app->shell->rows->rows = rows(20);
  app->shell->rows->table->reloadData();
  harness.runUntilIdle();
  EXPECT_EQ(picked(), ui::IndexPath::forRow(0, 0));
  // The pick is already the first row, so the clamped target equals it and the key answers false.
  EXPECT_FALSE(press(kUp));
  EXPECT_TRUE(press(kDown));
  EXPECT_TRUE(press(kDown));
  EXPECT_TRUE(press(kEnter));
  EXPECT_TRUE(press(Key::of(KeyCode::End)));
  // Row 19 lies far below the 700 points of the table: it is scrolled in.
  EXPECT_TRUE(press(kEnter));
  // Tapping row 19 must have moved the list; an offset of 0 would mean that the row was tapped out
  // of sight.
  EXPECT_GT(app->shell->rows->table->contentOffset().y, 0);
  EXPECT_FALSE(press(kDown));
  // A page is the rows the table shows, less one kept in sight.
  std::size_t shown = app->shell->rows->table->indexPathsForVisibleRows().size();
  // With two rows shown a page would be a single row, and PageUp could not be told from Up.
  ASSERT_GT(shown, 2u);
  EXPECT_TRUE(press(Key::of(KeyCode::PageUp)));
  // With 8 rows shown, for example, the pick goes from 19 to 12.
  EXPECT_EQ(picked(), ui::IndexPath::forRow(19 - (shown - 1), 0));
  EXPECT_TRUE(press(Key::of(KeyCode::Home)));
  EXPECT_TRUE(press(kEnter));
  // One tap for each Enter, in order: row 2 after two Downs, row 19 after End, row 0 after Home.
  EXPECT_THAT(app->shell->rows->tapped, ElementsAre(2, 19, 0));
}

// The line above the key line.
std::string lastListLine(const std::string& frame) {
  std::size_t keyLine = frame.rfind('\n');
  std::size_t start = frame.rfind('\n', keyLine - 1);
  return frame.substr(start + 1, keyLine - start - 1);
}

TEST_F(KeyMapTest, TheListShowsTheRowsThatTheFrameHasLinesForAndPagesByThem) {
  // Details rows take one line for their 60 points: 30 lines show the
  // header and 26 rows, where the list's 700 points hold 12.
  auto details = std::make_shared<testing::DetailsScreen>();
  details->header = "Group";
  for (int i = 0; i < 40; ++i) {
    details->entries.push_back({"key " + std::to_string(i), std::to_string(i), {}});
  }
  app->navigation->pushViewController(details, false);
  harness.runUntilIdle();
  std::string shown = frame(30);
  EXPECT_EQ(lastListLine(shown).rfind("  key 25 ", 0), 0u) << shown;
  EXPECT_EQ(details->collection->indexPathsForVisibleItems().size(), 26u);
  // A frame that changes nothing lays out nothing.
  harness.runUntilIdle();
  keys.fitToFrame(*app->window, 30);
  EXPECT_FALSE(ui::DisplayPass::isScheduled());

  // A page picks the last row that shows; the row after it scrolls into
  // the middle of a frame that stays full.
  EXPECT_TRUE(press(Key::of(KeyCode::PageDown)));
  EXPECT_EQ(picked(), ui::IndexPath::forItem(25, 0));
  EXPECT_EQ(details->collection->contentOffset().y, 0);
  EXPECT_TRUE(press(kDown));
  shown = frame(30);
  EXPECT_NE(shown.find("> key 26 "), std::string::npos) << shown;
  EXPECT_GT(details->collection->contentOffset().y, 0);
  EXPECT_NE(lastListLine(shown), "") << shown;
  EXPECT_TRUE(press(Key::of(KeyCode::End)));
  EXPECT_EQ(lastListLine(frame(30)).rfind("> key 39 ", 0), 0u) << frame(30);
  // Taller at the end: the rows above the end take the new lines.
  shown = frame(40);
  EXPECT_EQ(lastListLine(shown).rfind("> key 39 ", 0), 0u) << shown;
  EXPECT_NE(shown.find("\n  key 3 "), std::string::npos) << shown;
  EXPECT_EQ(shown.find("key 2 "), std::string::npos) << shown;
  // And shorter again: the picked row stays in sight.
  shown = frame(20);
  EXPECT_NE(shown.find("> key 39 "), std::string::npos) << shown;

  // Dashboard rows take three lines for their 80 points (two and a blank
  // one): 24 lines show 7 of the 9 that the 700 points hold, whole.
  EXPECT_TRUE(press("b"));
  app->shell->rows->rows = rows(20);
  app->shell->rows->table->reloadData();
  harness.runUntilIdle();
  shown = frame(24);
  EXPECT_NE(shown.find("  Metric 6 "), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Metric 7"), std::string::npos) << shown;
  EXPECT_EQ(app->shell->rows->table->indexPathsForVisibleRows().size(), 7u);
  EXPECT_TRUE(press(Key::of(KeyCode::PageDown)));
  EXPECT_EQ(picked(), ui::IndexPath::forRow(6, 0));
}

TEST_F(KeyMapTest, DigitsAndSideArrowsTapMenuSegmentsThroughTheDelegate) {
  EXPECT_TRUE(press("2"));
  // The switch swaps child controllers: the chosen screen gets the shell as its parent and the
  // other one loses it.
  EXPECT_EQ(app->shell->cards->parentViewController(), app->shell.get());
  EXPECT_EQ(app->shell->rows->parentViewController(), nullptr);
  EXPECT_EQ(selectedMenuSegment(*app->shell->menuBar->collection), 1u);
  EXPECT_EQ(app->shell->title(), "All Metrics");
  // Digit 3 asks for index 2, and so does Right from segment 1. The menu has no such segment, and
  // stepping does not wrap.
  EXPECT_FALSE(press("3"));
  EXPECT_FALSE(press(kRight));
  EXPECT_TRUE(press(kLeft));
  EXPECT_EQ(app->shell->rows->parentViewController(), app->shell.get());
  EXPECT_EQ(selectedMenuSegment(*app->shell->menuBar->collection), 0u);
  // The snapshot's list follows the switch, so the keys now act on the rows table again.
  EXPECT_EQ(screen().table, app->shell->rows->table.get());
}

TEST_F(KeyMapTest, DeleteSwipesThePickedRowAndTheAlertThenTakesTheKeys) {
  app->shell->rows->rows = rows(3);
  app->shell->rows->table->reloadData();
  harness.runUntilIdle();
  // Picks row 1, "Metric 1", so the deletion happens in the middle and rows remain on both sides.
  press(kDown);
  EXPECT_TRUE(press("d"));
  ASSERT_EQ(app->shell->rows->rows.size(), 2u);
  EXPECT_EQ(app->shell->rows->rows[1].subtitle, "Metric 2");
  ASSERT_NE(screen().alert, nullptr);
  EXPECT_EQ(screen().alert->message(), "Metric 1 removed from your dashboard");

  // Under the alert, list keys do nothing; its one button answers Escape.
  EXPECT_FALSE(press(kDown));
  // The alert takes "d" as well, so the row count below stays at 2 and no second deletion starts.
  EXPECT_FALSE(press("d"));
  EXPECT_EQ(app->shell->rows->rows.size(), 2u);
  EXPECT_TRUE(press(kEscape));
  EXPECT_EQ(screen().alert, nullptr);
  // The pick stays where the deleted row was.
  EXPECT_EQ(picked(), ui::IndexPath::forRow(1, 0));
  // Row 1 is already the last of two, so Down changes nothing and "d" deletes that row. The
  // remembered path then lies past the end, and the pick falls back to row 0.
  press(kDown);
  press("d");
  press(kEnter);
  EXPECT_EQ(screen().alert, nullptr);
  EXPECT_EQ(picked(), ui::IndexPath::forRow(0, 0));
}

TEST_F(KeyMapTest, AlertButtonsAreChosenWithArrowsEnterEscapeAndDigits) {
  std::vector<std::string> pressed;
  auto present = [&] {
    auto alert = ui::AlertController::alertControllerWithTitle("Title", "Message",
                                                               ui::AlertControllerStyle::Alert);
    // Cancel stands in the middle, so Escape has to find it by its style; taking the first or last
    // button would show up in the pressed titles.
    for (const char* title : {"Ok", "Cancel", "More"}) {
      alert->addAction(ui::AlertAction::actionWithTitle(
          title,
          title == std::string("Cancel") ? ui::AlertActionStyle::Cancel
                                         : ui::AlertActionStyle::Default,
          [&pressed, title](ui::AlertAction&) { pressed.push_back(title); }));
    }
    app->shell->presentViewController(alert, false);
    harness.runUntilIdle();
  };
  present();
  // Read before the alert has seen any key, when the KeyMap has no focus recorded for it yet.
  EXPECT_EQ(keys.viewState(*app->window).alertFocus, 0u);
  EXPECT_FALSE(press(kLeft));
  EXPECT_TRUE(press(kRight));
  EXPECT_TRUE(press(kRight));
  // Right stops at the last button, as Left did at the first; the focus stays at 2 for the Enter
  // below.
  EXPECT_FALSE(press(kRight));
  EXPECT_EQ(keys.viewState(*app->window).alertFocus, 2u);
  EXPECT_TRUE(press(kEnter));
  present();
  // A new alert starts at its first button.
  EXPECT_EQ(keys.viewState(*app->window).alertFocus, 0u);
  EXPECT_TRUE(press(kEscape));
  present();
  // There is no fourth button. The alert stays open, so the "1" that follows still reaches it.
  EXPECT_FALSE(press("4"));
  EXPECT_TRUE(press("1"));
  // "More" was pressed by Enter with the focus at 2, "Cancel" by Escape and "Ok" by the digit.
  EXPECT_THAT(pressed, ElementsAre("More", "Cancel", "Ok"));
}

TEST_F(KeyMapTest, EnterDrillsDownAndBackFindsTheOpenedRowStillPicked) {
  using testing::Entry;
  app->shell->cards->sections.push_back(
      {"LTE",
       {{"RRC State", "", {}},
        {"Serving Cell Info",
         "01/02/2024 10:00:00 GMT",
         {{"dl_bw", "100", {}}, {"cells", "", {{"pci", "101", {}}}}}}}});
  press("2");
  // The spacer item of no size is never picked.
  EXPECT_EQ(picked(), ui::IndexPath::forItem(0, 1));
  // Only one controller is on the stack, so there is no back title and nothing to pop.
  EXPECT_FALSE(press("b"));
  // Moves from item 0 to item 1 of section 1, "Serving Cell Info", which has entries of its own to
  // open.
  press(kDown);
  EXPECT_TRUE(press(kEnter));
  ASSERT_EQ(app->navigation->viewControllers().size(), 2u);
  EXPECT_EQ(screen().backTitle(), "All Metrics");
  EXPECT_EQ(screen().menu, nullptr);
  // The details screen has no menu bar, so a digit finds nothing to tap.
  EXPECT_FALSE(press("1"));

  // Picks "cells", the second entry. This pick belongs to the details list and leaves the one on
  // the first screen alone.
  press(kDown);
  EXPECT_TRUE(press(kEnter));
  ASSERT_EQ(app->navigation->viewControllers().size(), 3u);
  auto* deepest = dynamic_cast<testing::DetailsScreen*>(app->navigation->topViewController());
  ASSERT_NE(deepest, nullptr);
  EXPECT_EQ(deepest->header, " cells ");

  EXPECT_TRUE(press("b"));
  // Each list has its own remembered pick: item 1 of section 0 here, and item 1 of section 1 once
  // the first screen is back.
  EXPECT_EQ(picked(), ui::IndexPath::forItem(1, 0));
  EXPECT_TRUE(press(Key::of(KeyCode::Backspace)));
  EXPECT_EQ(app->navigation->viewControllers().size(), 1u);
  EXPECT_EQ(picked(), ui::IndexPath::forItem(1, 1));
  // Back at the bottom of the stack, Escape does nothing; it does not quit.
  EXPECT_FALSE(press(kEscape));
}

TEST_F(KeyMapTest, RPullsToRefreshAndQQuits) {
  app->shell->rows->rows = rows(1);
  EXPECT_TRUE(press("r"));
  EXPECT_EQ(app->shell->rows->refreshes, 1);
  // Still refreshing: a second pull is no pull.
  EXPECT_FALSE(press("r"));
  EXPECT_FALSE(press("x"));

  struct Delegate : ui::ApplicationDelegate {};
  // An application is launched only for this last step, because q ends the shared one if it
  // exists.
  ui::Application::launchForTesting([] { return std::make_shared<Delegate>(); });
  EXPECT_TRUE(press("q"));
  // This is the check that proves the quit, since handle answers true to q even without an
  // application.
  EXPECT_TRUE(ui::Application::sharedApplication()->isTerminating());
}

}  // namespace
}  // namespace qvs::terminal
