// Golden renders of the app's own screens in the terminal, driven by keys:
// the Dashboard on the sample feed, All Metrics, and a details screen with
// nested values.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/main/AppDelegate.h"
#include "app/screens/ScreensTestSupport.h"
#include "app/terminal/KeyMap.h"
#include "app/terminal/ScreenRenderer.h"
#include "app/terminal/TerminalTestSupport.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DisplayPass.h"
#include "platform/ui/Terminal.h"

namespace qvs::terminal {
namespace {

using ui::terminal::Key;
using ui::terminal::KeyCode;

// Each test drives a freshly launched app the way the terminal would: press() sends a key through
// the KeyMap to the delegate's window, and render() draws that window and the KeyMap's view state
// into a canvas to compare as text. The harness supplies the feed and moves time on, so a test has
// to advance it before it expects refreshed values.
class RealScreensTest : public ::testing::Test {
 protected:
  RealScreensTest() {
    std::ifstream feed(QVS_SAMPLE_FEED);
    std::stringstream text;
    text << feed.rdbuf();
    // The feed is handed over before the launch, so that the screens built by the launch find this
    // data.
    h.useFeed(text.str());
    // The launch hands back a more general pointer; the cast is needed because the tests reach the
    // window through AppDelegate.
    delegate = std::dynamic_pointer_cast<AppDelegate>(
        ui::Application::launchForTesting([] { return std::make_shared<AppDelegate>(); }));
    // The work that the launch queued is finished here, so each test body starts from a settled
    // app.
    h.runUntilIdle();
  }
  ~RealScreensTest() override {
    // The fixture's own reference goes first, so that it does not keep the delegate alive past the
    // reset of the application. The harness is a member and is destroyed after this body, so it
    // outlives both steps.
    delegate.reset();
    ui::Application::resetForTesting();
  }

  // A key as the presentation hands it on: the key map, then a pass.
  void press(const Key& key, double thenSeconds = 1) {
    // The key is handled before the display pass, so the pass sees the changes that the key made.
    // The time that follows lets animations and delayed work run; with the default of one second a
    // menu switch is over before the next key.
    keys.handle(key, *delegate->window());
    ui::DisplayPass::run();
    h.advance(thenSeconds);
  }
  // Draws the window as it stands after pending work has run. The canvas has 24 rows whatever the
  // width: on a screen with a menu, three rows go to the title, the segments and the indicator and
  // one to the key line, which leaves 20 for the list.
  std::string render(std::size_t columns = 80) {
    h.runUntilIdle();
    ui::Canvas canvas(columns, 24);
    ScreenRenderer::render(*delegate->window(), canvas, keys.viewState(*delegate->window()));
    return canvas.toString();
  }

  screens::testing::ScreenHarness h;
  std::shared_ptr<AppDelegate> delegate;
  // One map serves the whole test, because the picked row, the alert's focus and the status of the
  // last key are read back from it through viewState() and have to carry over from one press to
  // the next.
  KeyMap keys;
};

// Walks down four screens in one run, so each golden depends on the keys pressed before it: the
// Dashboard, the second menu segment, the details of its second entry, and the nested value on the
// first row of those details.
TEST_F(RealScreensTest, DashboardAllMetricsAndDetails) {
  // The Dashboard shows the stored values from its first refresh on.
  h.advance(5);
  // Five entries of three lines, each followed by a blank line, fill the 20 list rows exactly.
  // With two segments on 80 columns each slot is 40 cells, so the heavy indicator covers the left
  // half and the thin rule the right.
  EXPECT_EQ(render(),
            testing::screenOf({
                "                                   Dashboard",
                "                 [1 ⌂]                                    2 ≡",
                "━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━────────────────────────────────────────",
                "> LTE - Serving Cell Info",
                "  plmn_mcc                                                                   310",
                "  Last updated: 06/01/2024 12:00:00 UTC",
                "",
                "  LTE - Serving Cell Info",
                "  plmn_mnc                                                                   410",
                "  Last updated: 06/01/2024 12:00:00 UTC",
                "",
                "  LTE - Serving Cell Info",
                "  phy_cell_id                                                                101",
                "  Last updated: 06/01/2024 12:00:00 UTC",
                "",
                "  LTE - Serving Cell Info",
                "  dl_freq                                                                   1300",
                "  Last updated: 06/01/2024 12:00:00 UTC",
                "",
                "  LTE - Serving Cell Info",
                "  dl_bw                                                                       10",
                "  Last updated: 06/01/2024 12:00:00 UTC",
                "",
                "↑↓ pick  1-2 ←→ menu  d delete  r refresh  q quit",
            }));

  press(Key::character("2"));
  // Section headers stand at the left edge without the two-cell prefix of the entries. A blank
  // line comes before a later header and between entries of two lines, but not between a header
  // and its first entry.
  EXPECT_EQ(render(),
            testing::screenOf({
                "                                  All Metrics",
                "                  1 ⌂                                    [2 ≡]",
                "────────────────────────────────────────━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━",
                "Device Info",
                "> SIM Files",
                "  Last updated: 06/01/2024 12:00:01 UTC",
                "",
                "LTE",
                "  NAS",
                "  Last updated: 06/01/2024 12:00:00 UTC",
                "",
                "  RRC State",
                "  Last updated: 06/01/2024 12:00:00 UTC",
                "",
                "  Serving Cell Info",
                "  Last updated: 06/01/2024 12:00:00 UTC",
                "",
                "  Serving Cell Meas",
                "  Last updated: 11/14/2023 22:13:25 UTC",
                "",
                "  Tx Power",
                "  Last updated: 11/14/2023 22:13:25 UTC",
                "",
                "↑↓ pick  enter tap  1-2 ←→ menu  r refresh  q quit",
            }));

  // Down moves the pick from "SIM Files" to "NAS", across the section header, which cannot be
  // picked; Enter then taps that entry.
  press(Key::of(KeyCode::Down));
  press(Key::of(KeyCode::Enter));
  // A screen without a menu has a single rule under its title, so the list gets 21 rows here
  // instead of 20. The entries have one line each and therefore stand without blank lines between
  // them.
  EXPECT_EQ(render(),
            testing::screenOf({
                "< All Metrics",
                "────────────────────────────────────────────────────────────────────────────────",
                "LTE NAS",
                "> guti                                                         tap for details >",
                "  is_emerg_bearer_supported                                                    1",
                "  is_ims_voice_supported                                                       1",
                "  reg_proc                                                       EMM_PROC_ATTACH",
                "  reg_status                                          KREG_STATUS_NORMAL_SERVICE",
                "  reject_cause                                                EMM_CAUSE_NO_CAUSE",
                "  subs_id                                                                      0",
                "  t3412_dur_s                                                               3240",
                "  tai_list                                                     tap for details >",
                "  timestamp                                              06/01/2024 12:00:00 UTC",
                "  ue_op_mode                                          EPS_UE_OP_MODE_CSPS_MODE_1",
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

  // The first row, "guti", is already picked when the details open, so Enter alone goes one level
  // deeper.
  press(Key::of(KeyCode::Enter));
  // The space before "guti" belongs to the header's own text, since headers are drawn with an
  // empty prefix. The entries below it start with "> " or two spaces.
  EXPECT_EQ(render(),
            testing::screenOf({
                "< Back",
                "────────────────────────────────────────────────────────────────────────────────",
                " guti",
                "> m_tmsi                                                              3232240180",
                "  mmec                                                                        12",
                "  mmegi                                                                    32768",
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

// Checks both halves of a deletion: the row is gone as soon as "d" is handled, while the alert
// only reports it, and Enter closes the alert without touching the list.
TEST_F(RealScreensTest, DeletingADashboardRowShowsTheAlertThatEnterAnswers) {
  h.advance(5);
  press(Key::character("d"));
  // The list behind the box has already moved up, with ul_bw as its new fifth entry. The box
  // follows from the text's 36 cells: 38 cells inside, 40 with the borders, so it starts at column
  // 20 of 80. Its five rows start at row 9, which is (24 - 5) / 2 rounded down.
  EXPECT_EQ(render(),
            testing::screenOf({
                "                                   Dashboard",
                "                 [1 ⌂]                                    2 ≡",
                "━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━────────────────────────────────────────",
                "> LTE - Serving Cell Info",
                "  plmn_mnc                                                                   410",
                "  Last updated: 06/01/2024 12:00:00 UTC",
                "",
                "  LTE - Serving Cell Info",
                "  phy_cell_id                                                                101",
                "  Last updated: 06/0┌──────────────────────────────────────┐",
                "                    │ plmn_mcc removed from your dashboard │",
                "  LTE - Serving Cell│                                      │",
                "  dl_freq           │                [ Ok ]                │                1300",
                "  Last updated: 06/0└──────────────────────────────────────┘",
                "",
                "  LTE - Serving Cell Info",
                "  dl_bw                                                                       10",
                "  Last updated: 06/01/2024 12:00:00 UTC",
                "",
                "  LTE - Serving Cell Info",
                "  ul_bw                                                                       10",
                "  Last updated: 06/01/2024 12:00:00 UTC",
                "",
                "enter press  q quit",
            }));

  press(Key::of(KeyCode::Enter));
  // The same list as behind the alert, now uncovered, and the key line names the screen's keys
  // again instead of the alert's.
  EXPECT_EQ(render(),
            testing::screenOf({
                "                                   Dashboard",
                "                 [1 ⌂]                                    2 ≡",
                "━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━────────────────────────────────────────",
                "> LTE - Serving Cell Info",
                "  plmn_mnc                                                                   410",
                "  Last updated: 06/01/2024 12:00:00 UTC",
                "",
                "  LTE - Serving Cell Info",
                "  phy_cell_id                                                                101",
                "  Last updated: 06/01/2024 12:00:00 UTC",
                "",
                "  LTE - Serving Cell Info",
                "  dl_freq                                                                   1300",
                "  Last updated: 06/01/2024 12:00:00 UTC",
                "",
                "  LTE - Serving Cell Info",
                "  dl_bw                                                                       10",
                "  Last updated: 06/01/2024 12:00:00 UTC",
                "",
                "  LTE - Serving Cell Info",
                "  ul_bw                                                                       10",
                "  Last updated: 06/01/2024 12:00:00 UTC",
                "",
                "↑↓ pick  1-2 ←→ menu  d delete  r refresh  q quit",
            }));
}

TEST_F(RealScreensTest, TheKeyLineListsTheKeysThatActOnEachScreen) {
  h.advance(5);
  // The key line is the last row of the canvas. Taking what follows the last newline works because
  // the rendered text does not end with one.
  auto keyLine = [this](std::size_t columns) {
    std::string shown = render(columns);
    return shown.substr(shown.rfind('\n') + 1);
  };
  // The Dashboard's rows take no taps; at 40 columns every key stays.
  EXPECT_EQ(keyLine(80), "↑↓ pick  1-2 ←→ menu  d delete  r refresh  q quit");
  // The full line takes 49 cells and 45 with single spaces. Shortening "r refresh" gives 41, still
  // one too many, so "d delete" is shortened too and the line ends at 38.
  EXPECT_EQ(keyLine(40), "↑↓ pick 1-2 ←→ menu d del r ref q quit");
  // A refresh shows that it happened until the next key.
  press(Key::character("r"));
  // The status stands before the keys and counts towards the width: 9 cells, a separator of 2 and
  // the 49 of the keys make 60, so nothing has to be shortened at 80 columns.
  EXPECT_EQ(keyLine(80), "refreshed  ↑↓ pick  1-2 ←→ menu  d delete  r refresh  q quit");
  press(Key::character("2"));
  EXPECT_EQ(keyLine(80), "↑↓ pick  enter tap  1-2 ←→ menu  r refresh  q quit");
  // With single spaces the line takes 46 cells. Shortening refresh, menu, pick and enter in that
  // order brings it to 42, 39, 34 and finally 30, which just fits, so no key has to go.
  EXPECT_EQ(keyLine(30), "↑↓ enter 1-2 menu r ref q quit");
  press(Key::of(KeyCode::Enter));
  EXPECT_EQ(keyLine(80), "↑↓ pick  enter tap  b back  q quit");
  // Back to All Metrics and then to the Dashboard, because the "d" below needs a screen whose rows
  // can be deleted.
  press(Key::character("b"));
  press(Key::character("1"));
  // The delete alert has one button: enter is all it takes.
  press(Key::character("d"));
  // An open alert replaces the screen's keys altogether. With a single button there is nothing to
  // choose between, so neither arrows nor digits are listed, and no "esc" shows because the button
  // is not a cancel button.
  EXPECT_EQ(keyLine(80), "enter press  q quit");
}

// The bytes of the frame's rows, one string per row, without the cursor
// positions.
std::vector<std::string> frameRows(const ui::Canvas& canvas, ui::terminal::ColorMode mode) {
  std::string bytes = ui::terminal::Terminal::frameBytes(canvas, mode);
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < bytes.size();) {
    // Relies on the escape that erases to the end of the line standing before each row. It is
    // three bytes long, so the row's own bytes start 3 after the match.
    std::size_t start = bytes.find("\x1b[K", at) + 3;
    std::size_t end = testing::TerminalOutput::rowEnd(bytes, start);
    rows.push_back(bytes.substr(start, end - start));
    // The next search starts behind this row, which skips the cursor movement in front of the
    // following one.
    at = end;
  }
  return rows;
}

TEST_F(RealScreensTest, ColoursOfTheNamedColoursAndWithoutThem) {
  using ui::terminal::ColorMode;
  h.advance(5);
  press(Key::character("2"));
  // render() is called to let pending work finish, and its text is dropped because plain text
  // carries no colours. The frame bytes need a canvas of their own that still holds them.
  auto frame = [this](ColorMode mode) {
    render();
    ui::Canvas canvas(80, 24);
    ScreenRenderer::render(*delegate->window(), canvas, keys.viewState(*delegate->window()));
    return frameRows(canvas, mode);
  };
  // The selected menu segment and its indicator in "ButtonSelected".
  std::vector<std::string> menu = frame(ColorMode::Palette256);
  // The escape "38;5;214" sets the foreground to palette entry 214 and "39" returns to the
  // terminal's default, so the colour covers the bracketed segment and nothing after it.
  EXPECT_NE(menu[1].find("\x1b[38;5;214m[2 \xE2\x89\xA1]\x1b[39m"), std::string::npos) << menu[1];
  // The left half is 40 rule characters of three bytes each, so the coloured indicator has to
  // start at byte 120. A colour escape anywhere before it would move that position.
  EXPECT_EQ(menu[2].find("\x1b[38;5;214m\xE2\x94\x81"), 120u) << menu[2];

  press(Key::of(KeyCode::Down));
  press(Key::of(KeyCode::Enter));
  // The same two texts in the four colour modes: plain, one of the basic colours (33 yellow, 36
  // cyan), an entry of the 256-colour palette, and the exact red, green and blue values.
  struct Case {
    ColorMode mode;
    const char* nested;  // "tap for details >" in system orange
    const char* value;   // a value in "SubtitleNumbers"
  } cases[] = {
      {ColorMode::None, "tap for details >", "1"},
      {ColorMode::Basic, "\x1b[33mtap for details >\x1b[39m", "\x1b[36m1\x1b[39m"},
      {ColorMode::Palette256, "\x1b[38;5;214mtap for details >\x1b[39m", "\x1b[38;5;117m1\x1b[39m"},
      {ColorMode::TrueColor, "\x1b[38;2;255;149;0mtap for details >\x1b[39m",
       "\x1b[38;2;89;199;250m1\x1b[39m"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> rows = frame(c.mode);
    // The header (a grey) keeps the terminal's own colour.
    EXPECT_EQ(rows[2], "LTE NAS" + std::string(73, ' '));
    // The cells must still add up to 80 with colour on, because escapes take no room: 6 for the
    // name, 57 spaces and 17 for the hint. In the next row it is 27, 52 and 1.
    EXPECT_EQ(rows[3], "> guti" + std::string(57, ' ') + c.nested);
    EXPECT_EQ(rows[4], "  is_emerg_bearer_supported" + std::string(52, ' ') + c.value);
  }
  // Without colour, no colour escape anywhere in the frame.
  for (const auto& row : frame(ColorMode::None)) EXPECT_EQ(row.find("\x1b["), std::string::npos);
}

// Covers two keys that arrive within one pass, so that an alert is presented while the switch to
// another screen is still under way.
TEST_F(RealScreensTest, AnAlertPresentedDuringAMenuSwitchShowsAtOnceOverTheNewScreen) {
  h.advance(5);
  // "2" starts the menu's indicator animation; the Dashboard is still the
  // shown child when "d" deletes its row.
  keys.handle(Key::character("2"), *delegate->window());
  // The keys are handled directly and not through press(), which would run a pass and let the
  // animation finish between the two.
  keys.handle(Key::character("d"), *delegate->window());
  ui::DisplayPass::run();
  h.advance(1);
  std::string shown = render();
  EXPECT_NE(shown.find("All Metrics"), std::string::npos) << shown;
  EXPECT_NE(shown.find("plmn_mcc removed from your dashboard"), std::string::npos) << shown;
  // The key line is checked as well as the box, since it shows that the alert is what the next key
  // will act on.
  EXPECT_NE(shown.find("enter press"), std::string::npos) << shown;
  // It takes the keys, and answering it leaves All Metrics as it was.
  press(Key::of(KeyCode::Enter));
  shown = render();
  EXPECT_EQ(shown.find("removed from your dashboard"), std::string::npos) << shown;
  // Had Enter gone through to the list, the details of "SIM Files" would be open now. The marker
  // shows that the entry is still just picked.
  EXPECT_NE(shown.find("> SIM Files"), std::string::npos) << shown;
}

}  // namespace
}  // namespace qvs::terminal
