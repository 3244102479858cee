// Golden renders of small screens built from the toolkit's classes: the
// navigation title and back affordance, the menu bar, rows with values,
// spinners and "unavailable", section headers and cards, details rows, the
// alert overlay, and hostile or huge texts.

#include "app/terminal/ScreenRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/terminal/TerminalTestSupport.h"
#include "app/terminal/TestScreens.h"
#include "platform/dispatch/TestHarness.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TestSupport.h"

namespace qvs::terminal {
namespace {

using testing::Card;
using testing::Entry;
using testing::Row;
using testing::screenOf;

// Each golden test fills the fake app's rows or cards, optionally changes the menu, navigation or
// an alert, and then calls render(), which drains the dispatch queue and draws the window onto a
// fresh canvas. The whole canvas is compared as one string, so a shifted column or an extra blank
// line fails as surely as a wrong word. The picked path and focused button reach the renderer only
// through ViewState; the tests simulate no key presses. The app and the toolkit's global state are
// rebuilt for each test, so nothing carries over. The last test needs none of this, as it calls
// the static text helpers directly.
class ScreenRendererTest : public ::testing::Test {
 protected:
  // The toolkit's shared state is cleared before the app exists, so the window and screens are
  // built on a clean slate.
  ScreenRendererTest() {
    ui::resetForTesting();
    app = std::make_unique<testing::TestApp>();
  }
  // The app goes first, so its views and controllers are released while the toolkit state they
  // were built on is still there; the reset then leaves nothing for the next test.
  ~ScreenRendererTest() override {
    app.reset();
    ui::resetForTesting();
  }

  // Running until idle first matters: work that a test has queued, such as a reload or a
  // presentation, would otherwise be missing from the picture. Each call draws on a new canvas, so
  // a second render in the same test shows no leftovers of the first. The default 60 by 16 size is
  // what the goldens count on unless they pass their own.
  std::string render(const ViewState& state = {}, std::size_t width = 60, std::size_t height = 16) {
    harness.runUntilIdle();
    ui::Canvas canvas(width, height);
    ScreenRenderer::render(*app->window, canvas, state);
    return canvas.toString();
  }

  // Highlighting the menu segment and swapping the shown screen are two separate calls here. The
  // goldens that follow expect both effects, "[2 ≡]" in the menu bar and the "All Metrics" title,
  // so keep the pair together.
  void showCards() {
    app->shell->menuBar->collection->selectItemAtIndexPath(ui::IndexPath::forItem(1, 0), false,
                                                           ui::CollectionViewScrollPosition::None);
    app->shell->show(1);
  }

  // Declared before the app, so it is in place when the constructor body creates the app and
  // outlives it on destruction.
  dispatch::TestHarness harness;
  std::unique_ptr<testing::TestApp> app;
};

// Takes a string rather than a char because the box-drawing glyphs are several bytes long in
// UTF-8. A count of zero or less gives an empty string.
std::string repeat(const char* glyph, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += glyph;
  return out;
}
std::string rule(int n) {
  return repeat("─", n);
}
// The heavy part of the line under the menu bar marks the selected segment. With two segments each
// covers half the width: indicator(30) + rule(30) for the first of them at 60 columns, 20 and 20
// at 40 columns.
std::string indicator(int n) {
  return repeat("━", n);
}

// Looks at unsigned bytes, since with a signed char every UTF-8 byte from 0x80 up would be
// negative and count as a control. Newlines pass because they separate the canvas lines.
bool hasRawControl(const std::string& s) {
  for (unsigned char c : s) {
    if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
  }
  return false;
}

// An empty value, not a missing time, decides between number and spinner: the UMTS row has an
// update time and still spins. The two LTE rows share a title yet stay separate entries, and row 1
// is the one marked.
TEST_F(ScreenRendererTest, DashboardRowsShowValuesSpinnersAndTheirLastUpdate) {
  app->shell->rows->rows = {
      {"LTE - Serving Cell Info", "RSRP", "-95", "01/02/2024 10:00:00 GMT"},
      {"LTE - Serving Cell Info", "RSRQ", "", ""},
      {"UMTS - Tx Power", "Tx Power", "", "01/02/2024 10:00:05 GMT"},
  };
  // The closing "" ends the last text line, and the "" that opens the second part adds no line of
  // its own. The two together make one blank line: 7 and 10 entries give the 16 lines of the
  // canvas.
  const std::string top = screenOf({
      "                         Dashboard",
      "            [1 ⌂]                          2 ≡",
      indicator(30) + rule(30),
      "  LTE - Serving Cell Info",
      "  RSRP                                                   -95",
      "  Last updated: 01/02/2024 10:00:00 GMT",
      "",
  });
  EXPECT_EQ(render({ui::IndexPath::forRow(1, 0), 0}),
            top + screenOf({
                      "",
                      "> LTE - Serving Cell Info",
                      "  RSRQ                                                     …",
                      "",
                      "  UMTS - Tx Power",
                      "  Tx Power                                                 …",
                      "  Last updated: 01/02/2024 10:00:05 GMT",
                      "",
                      "",
                      "↑↓ pick  enter tap  1-2 ←→ menu  d delete  r refresh  q quit",
                  }));
  // Once the screen gave up waiting.
  app->shell->rows->gaveUp = true;
  // Cells already built keep their spinner, so the flag is set first and the reload then makes
  // them anew with "unavailable".
  app->shell->rows->table->reloadData();
  EXPECT_EQ(render({ui::IndexPath::forRow(1, 0), 0}),
            top + screenOf({
                      "",
                      "> LTE - Serving Cell Info",
                      "  RSRQ                                           unavailable",
                      "",
                      "  UMTS - Tx Power",
                      "  Tx Power                                       unavailable",
                      "  Last updated: 01/02/2024 10:00:05 GMT",
                      "",
                      "",
                      "↑↓ pick  enter tap  1-2 ←→ menu  d delete  r refresh  q quit",
                  }));
}

// The pushed sections come after the spacer at index 0, so LTE is section 1: forItem(0, 1) picks
// "Serving Cell Info" and forItem(1, 1) "RRC State". The key line has no "d delete" here, unlike
// the dashboard's.
TEST_F(ScreenRendererTest, CardsShowSectionHeadersSpinnersAndUnavailable) {
  app->shell->cards->sections.push_back(
      {"LTE", {{"Serving Cell Info", "01/02/2024 10:00:00 GMT", {}}, {"RRC State", "", {}}}});
  app->shell->cards->sections.push_back({"UMTS", {{"Tx Power", "", {}}}});
  showCards();
  // The untitled spacer section shows nothing.
  const std::string top = screenOf({
      "                        All Metrics",
      "             1 ⌂                          [2 ≡]",
      rule(30) + indicator(30),
      "LTE",
  });
  EXPECT_EQ(render({ui::IndexPath::forItem(0, 1), 0}),
            top + screenOf({
                      "",
                      "> Serving Cell Info",
                      "  Last updated: 01/02/2024 10:00:00 GMT",
                      "",
                      "  RRC State                                                …",
                      "",
                      "UMTS",
                      "  Tx Power                                                 …",
                      "",
                      "",
                      "",
                      "",
                      "↑↓ pick  enter tap  1-2 ←→ menu  r refresh  q quit",
                  }));
  app->shell->cards->gaveUp = true;
  app->shell->cards->collection->reloadData();
  // This label lies outside the list and is expected on the line just above the keys, whatever the
  // number of cards.
  app->shell->cards->lastRefreshed->setText("Last refreshed: 01/02/2024 10:00:09 GMT");
  EXPECT_EQ(render({ui::IndexPath::forItem(1, 1), 0}),
            top + screenOf({
                      "",
                      "  Serving Cell Info",
                      "  Last updated: 01/02/2024 10:00:00 GMT",
                      "",
                      "> RRC State                                      unavailable",
                      "",
                      "UMTS",
                      "  Tx Power                                       unavailable",
                      "",
                      "",
                      "",
                      "  Last refreshed: 01/02/2024 10:00:09 GMT",
                      "↑↓ pick  enter tap  1-2 ←→ menu  r refresh  q quit",
                  }));
}

// The back line takes its text from the title of the screen below, so that title is set before the
// push. The menu bar disappears, leaving a plain full-width rule, and its keys give way to "b
// back". An entry with children shows the tap hint in place of a value, and the nested "pci" stays
// out of sight. The header's trailing blank is dropped.
TEST_F(ScreenRendererTest, DetailsShowTheBackAffordanceAndMarkNestedValues) {
  auto details = std::make_shared<testing::DetailsScreen>();
  details->header = "LTE Serving Cell Info ";
  details->entries = {{"dl_bw", "100", {}}, {"cells", "", {{"pci", "101", {}}}}};
  app->shell->setTitle("All Metrics");
  harness.runUntilIdle();
  app->navigation->pushViewController(details, false);
  EXPECT_EQ(render({ui::IndexPath::forItem(1, 0), 0}),
            screenOf({
                "< All Metrics",
                rule(60),
                "LTE Serving Cell Info",
                "  dl_bw                                                  100",
                "> cells                                    tap for details >",
                "",
                "",
                "",
                "",
                "",
                "",
                "",
                "",
                "",
                "",
                "↑↓ pick  enter tap  b back  q quit",
            }));
}

// The focus is a zero-based index in the order the actions were added, so 1 brackets "Ok". The
// 32-cell message plus a blank and a border on each side makes a box 36 wide, which starts at
// column (60 - 36) / 2 = 12. Its 6 lines begin after (16 - 6) / 2 = 5 lines of the screen behind.
// The key line lists only what works in the alert.
TEST_F(ScreenRendererTest, AnAlertIsABoxOverTheScreenWithItsFocusedButton) {
  app->shell->rows->rows = {{"LTE - Serving Cell Info", "RSRP", "-95", ""}};
  harness.runUntilIdle();
  auto alert = ui::AlertController::alertControllerWithTitle(
      "Removed", "RSRP removed from your dashboard", ui::AlertControllerStyle::Alert);
  alert->addAction(ui::AlertAction::actionWithTitle("Cancel", ui::AlertActionStyle::Cancel));
  alert->addAction(ui::AlertAction::actionWithTitle("Ok", ui::AlertActionStyle::Default));
  app->shell->rows->presentViewController(alert, false);
  EXPECT_EQ(render({std::nullopt, 1}),
            screenOf({
                "                         Dashboard",
                "            [1 ⌂]                          2 ≡",
                indicator(30) + rule(30),
                "  LTE - Serving Cell Info",
                "  RSRP                                                   -95",
                "            ┌──────────────────────────────────┐",
                "            │             Removed              │",
                "            │ RSRP removed from your dashboard │",
                "            │                                  │",
                "            │          Cancel   [ Ok ]         │",
                "            └──────────────────────────────────┘",
                "",
                "",
                "",
                "",
                "enter press  ←→ choose  1-2 button  esc cancel  q quit",
            }));
}

// The huge value is far beyond kMaxTextBytes, so both the early cut and the final fit to the line
// are exercised.
TEST_F(ScreenRendererTest, OutsideTextIsEscapedAndCutToTheLine) {
  std::string huge(100000, '7');
  app->shell->rows->rows = {{"\x1b[2J\x1b]0;owned\a", "bidi\xE2\x80\xAEtxt\r\n", huge, ""}};
  std::string screen = render({}, 40, 8);
  EXPECT_FALSE(hasRawControl(screen)) << screen;
  EXPECT_EQ(screen, screenOf({
                        "               Dashboard",
                        "       [1 ⌂]                2 ≡",
                        indicator(20) + rule(20),
                        "  \\x1b[2J\\x1b]0;owned\\x07",
                        "  bidi\\u202etxt…      77777777777777777…",
                        "",
                        "",
                        // 40 columns: short forms keep every key.
                        "↑↓ enter tap 1-2 menu d del r ref q quit",
                    }));
}

// Of 10 lines the title, menu, rule and keys take 4, leaving 6 for the list. The picked row's two
// lines sit in the middle with two lines on either side, so the view may begin or end partway
// through a row, as with "Group 5" and "Group 7" here.
TEST_F(ScreenRendererTest, AListLongerThanTheTerminalKeepsThePickedRowInSight) {
  for (int i = 0; i < 8; ++i) {
    app->shell->rows->rows.push_back({"Group " + std::to_string(i), "Metric", "1", ""});
  }
  EXPECT_EQ(render({ui::IndexPath::forRow(6, 0), 0}, 40, 10),
            screenOf({
                "               Dashboard",
                "       [1 ⌂]                2 ≡",
                indicator(20) + rule(20),
                "  Metric                               1",
                "",
                "> Group 6",
                "  Metric                               1",
                "",
                "  Group 7",
                "↑↓ enter tap 1-2 menu d del r ref q quit",
            }));
}

// Widths are in cells, not bytes or characters. Each of the three CJK characters takes 2 cells, so
// at width 4 one of them plus "…" uses 3, and a second would need 5. Text that fits exactly gets
// no "…", and width 0 leaves no room even for that.
TEST(ScreenRendererTextTest, FitAndWrapKeepToTheirWidth) {
  EXPECT_EQ(ScreenRenderer::fit("abcdef", 6), "abcdef");
  EXPECT_EQ(ScreenRenderer::fit("abcdefg", 6), "abcde\xE2\x80\xA6");
  EXPECT_EQ(ScreenRenderer::fit("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 4),
            "\xE6\x97\xA5\xE2\x80\xA6");
  EXPECT_EQ(ScreenRenderer::fit("abc", 0), "");
  // "three four" would be 10 cells, one too many for 9, so "four" gets its own line.
  EXPECT_EQ(ScreenRenderer::wrap("one two three four", 9, 5),
            (std::vector<std::string>{"one two", "three", "four"}));
  EXPECT_EQ(ScreenRenderer::wrap("abcdefghij", 4, 5),
            (std::vector<std::string>{"abcd", "efgh", "ij"}));
  // A newline always breaks. "b c" would fit in 3 cells, but text remains after the last permitted
  // line, so "…" takes the place of "c" to show the cut.
  EXPECT_EQ(ScreenRenderer::wrap("a\nb c d e", 3, 2),
            (std::vector<std::string>{"a", "b \xE2\x80\xA6"}));
}

}  // namespace
}  // namespace qvs::terminal
