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

namespace qvs::terminal {
namespace {

using ui::terminal::Key;
using ui::terminal::KeyCode;

class RealScreensTest : public ::testing::Test {
 protected:
  RealScreensTest() {
    std::ifstream feed(QVS_SAMPLE_FEED);
    std::stringstream text;
    text << feed.rdbuf();
    h.useFeed(text.str());
    delegate = std::dynamic_pointer_cast<AppDelegate>(
        ui::Application::launchForTesting([] { return std::make_shared<AppDelegate>(); }));
    h.runUntilIdle();
  }
  ~RealScreensTest() override {
    delegate.reset();
    ui::Application::resetForTesting();
  }

  // A key as the presentation hands it on: the key map, then a pass.
  void press(const Key& key, double thenSeconds = 1) {
    keys.handle(key, *delegate->window());
    ui::DisplayPass::run();
    h.advance(thenSeconds);
  }
  std::string render(std::size_t columns = 80) {
    h.runUntilIdle();
    ui::Canvas canvas(columns, 24);
    ScreenRenderer::render(*delegate->window(), canvas, keys.viewState(*delegate->window()));
    std::ofstream("/tmp/real-dump.txt", std::ios::app) << canvas.toString() << "\n=====\n";
    return canvas.toString();
  }

  screens::testing::ScreenHarness h;
  std::shared_ptr<AppDelegate> delegate;
  KeyMap keys;
};

TEST_F(RealScreensTest, DashboardAllMetricsAndDetails) {
  // The Dashboard shows the stored values from its first refresh on.
  h.advance(5);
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

  press(Key::of(KeyCode::Down));
  press(Key::of(KeyCode::Enter));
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

  press(Key::of(KeyCode::Enter));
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

TEST_F(RealScreensTest, DeletingADashboardRowShowsTheAlertThatEnterAnswers) {
  h.advance(5);
  press(Key::character("d"));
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
  auto keyLine = [this](std::size_t columns) {
    std::string shown = render(columns);
    return shown.substr(shown.rfind('\n') + 1);
  };
  // The Dashboard's rows take no taps; at 40 columns every key stays.
  EXPECT_EQ(keyLine(80), "↑↓ pick  1-2 ←→ menu  d delete  r refresh  q quit");
  EXPECT_EQ(keyLine(40), "↑↓ pick 1-2 ←→ menu d del r ref q quit");
  // A refresh shows that it happened until the next key.
  press(Key::character("r"));
  EXPECT_EQ(keyLine(80), "refreshed  ↑↓ pick  1-2 ←→ menu  d delete  r refresh  q quit");
  press(Key::character("2"));
  EXPECT_EQ(keyLine(80), "↑↓ pick  enter tap  1-2 ←→ menu  r refresh  q quit");
  EXPECT_EQ(keyLine(30), "↑↓ enter 1-2 menu r ref q quit");
  press(Key::of(KeyCode::Enter));
  EXPECT_EQ(keyLine(80), "↑↓ pick  enter tap  b back  q quit");
  press(Key::character("b"));
  press(Key::character("1"));
  // The delete alert has one button: enter is all it takes.
  press(Key::character("d"));
  EXPECT_EQ(keyLine(80), "enter press  q quit");
}

TEST_F(RealScreensTest, AnAlertPresentedDuringAMenuSwitchShowsAtOnceOverTheNewScreen) {
  h.advance(5);
  // "2" starts the menu's indicator animation; the Dashboard is still the
  // shown child when "d" deletes its row.
  keys.handle(Key::character("2"), *delegate->window());
  keys.handle(Key::character("d"), *delegate->window());
  ui::DisplayPass::run();
  h.advance(1);
  std::string shown = render();
  EXPECT_NE(shown.find("All Metrics"), std::string::npos) << shown;
  EXPECT_NE(shown.find("plmn_mcc removed from your dashboard"), std::string::npos) << shown;
  EXPECT_NE(shown.find("enter press"), std::string::npos) << shown;
  // It takes the keys, and answering it leaves All Metrics as it was.
  press(Key::of(KeyCode::Enter));
  shown = render();
  EXPECT_EQ(shown.find("removed from your dashboard"), std::string::npos) << shown;
  EXPECT_NE(shown.find("> SIM Files"), std::string::npos) << shown;
}

}  // namespace
}  // namespace qvs::terminal
