// Golden renders of the log-collection screen in the terminal: the header
// strip over the hint, the collected files (a hostile name among them), and
// the configuration chooser over the screen. The screen is shown the way
// the content shell would show it at its log-collection index.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/logging/MultiChoiceSelectionModal.h"
#include "app/logging/VantrelViewController.h"
#include "app/main/AppDelegate.h"
#include "app/main/BaseViewController.h"
#include "app/main/RootNavigationController.h"
#include "app/screens/ScreensTestSupport.h"
#include "app/terminal/KeyMap.h"
#include "app/terminal/ScreenRenderer.h"
#include "app/terminal/TerminalTestSupport.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DisplayPass.h"
#include "platform/vantrel/TestSupport.h"

namespace qvs::terminal {
namespace {

// Renders the log-collection screen into an 80 by 16 character canvas and compares the whole text
// with golden rows. The fixture launches the real app delegate, selects the screen in the content
// shell, and taps the screen's own buttons. After a tap, settle() lets timers, framework work and
// queued callbacks finish, since a frame taken earlier could miss their results. Both the delegate
// and the key map live as long as one test, so the picked row carries over between renders of that
// test.
bool hasRawControl(const std::string& s) {
  // The bytes must be read as unsigned: where char is signed, the first byte of "━", 0xE2, would
  // be -30 and count as a control character.
  for (unsigned char c : s) {
    // Newlines are let through because they separate the rows of the rendered text.
    if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
  }
  return false;
}

class LogCollectionRenderTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the harness and the scoped framework are
  // already in place when the app launches.
  LogCollectionRenderTest() {
    delegate = std::dynamic_pointer_cast<AppDelegate>(
        ui::Application::launchForTesting([] { return std::make_shared<AppDelegate>(); }));
    h.runUntilIdle();
    shell().didSelectMenuItem(2);
    settle();
  }
  // The fixture gives up its own reference to the delegate before the application is reset, and
  // both happen while the harness and the framework still exist.
  ~LogCollectionRenderTest() override {
    delegate.reset();
    ui::Application::resetForTesting();
  }
  BaseViewController& shell() const {
    auto& navigation =
        dynamic_cast<RootNavigationController&>(*delegate->window()->rootViewController());
    return dynamic_cast<BaseViewController&>(*navigation.viewControllers().front());
  }
  logging::VantrelViewController& screen() const { return *shell().vantrelViewController(); }
  // The order matters: advancing time can start framework work, that work can queue callbacks, and
  // the display pass comes last so that it sees what they changed. The framework pointer may be
  // null, and then there is nothing to wait for.
  void settle(double seconds = 0) {
    h.advance(seconds);
    if (auto vantrel = screen().vantrelService()->vantrel()) vantrel->waitUntilIdle();
    h.runUntilIdle();
    ui::DisplayPass::run();
  }
  std::string render() {
    settle();
    ui::Canvas canvas(80, 16);
    ScreenRenderer::render(*delegate->window(), canvas, keys.viewState(*delegate->window()));
    return canvas.toString();
  }

  screens::testing::ScreenHarness h;
  vantrel::testing::ScopedFramework framework;
  std::shared_ptr<AppDelegate> delegate;
  KeyMap keys;
};

// A log file of the collection folder with that content and time.
void addLogFile(const std::filesystem::path& folder, const std::string& name,
                const std::string& content) {
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of this statement, so the time set below is not
  // replaced by a late flush.
  std::ofstream(folder / name) << content;
  // 2024-06-01 12:00:00 UTC
  auto time =
      std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1717243200)));
  std::filesystem::last_write_time(folder / name, time);
}

// With no files there is no row to pick, so the key line lacks the "↑↓ pick" part that the next
// test expects.
TEST_F(LogCollectionRenderTest, TheStripOverTheHint) {
  EXPECT_EQ(render(),
            testing::screenOf({
                "                                    Vantrel",
                "                 [1 ⌂]                                    2 ≡",
                "━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━────────────────────────────────────────",
                "  Log Configuration: Default",
                "  Start  Stop                                                              Reset",
                "",
                "",
                "",
                "",
                "",
                "",
                "",
                "",
                "",
                "  Choose log config or press start",
                "1-2 ←→ menu  q quit",
            }));
}

TEST_F(LogCollectionRenderTest, CollectedFilesWithAHostileName) {
  // A first Start wires the framework to the screen; the reset leaves the
  // folder empty for the files of the test.
  screen().startButton()->simulateTap();
  settle(0.3);
  screen().resetButton()->simulateTap();
  settle(0.3);
  // 1500 bytes must show as "1.5 KB".
  addLogFile(framework.logs(), "Default-20240601-120000.log", std::string(1500, 'x'));
  // The name holds ESC, BEL and a carriage return, which would act on a real terminal if written
  // raw. The content is 12 bytes with its newline, hence "12 bytes".
  addLogFile(framework.logs(), "evil\x1b[2J\x07\r.log", "12 bytes...\n");
  screen().stopButton()->simulateTap();
  settle(0.3);
  std::string shown = render();
  // The name's control bytes show as escapes.
  EXPECT_EQ(shown,
            testing::screenOf({
                "                                    Vantrel",
                "                 [1 ⌂]                                    2 ≡",
                "━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━────────────────────────────────────────",
                "  Log Configuration: Default",
                "  Start  Stop                                                              Reset",
                "> File name: Default-20240601-120000.log",
                "  File Size: 1.5 KB                                   Jun 1, 2024 at 12:00:00 PM",
                "",
                "  File name: evil\\x1b[2J\\x07\\x0d.log",
                "  File Size: 12 bytes                                 Jun 1, 2024 at 12:00:00 PM",
                "",
                "",
                "",
                "",
                "",
                "↑↓ pick  1-2 ←→ menu  q quit",
            }));
  // Checks the rule by itself, so it still holds if the golden rows are edited.
  EXPECT_FALSE(hasRawControl(shown));
}

// The chooser takes the whole canvas: neither the header strip nor the menu keys of the screen
// below may show through.
TEST_F(LogCollectionRenderTest, TheChooserOverTheScreen) {
  screen().startButton()->simulateTap();
  settle(0.3);
  screen().currentConfigButton()->simulateTap();
  settle(0.3);
  // Fatal, so that a chooser that never opened is reported as such and not as a difference in the
  // frame.
  ASSERT_TRUE(std::dynamic_pointer_cast<logging::MultiChoiceSelectionModal>(
      screen().presentedViewController()));
  EXPECT_EQ(render(),
            testing::screenOf({
                "",
                "────────────────────────────────────────────────────────────────────────────────",
                "> Default",
                "  Baseband",
                "  Lite",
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
                "↑↓ pick  enter tap  q quit",
            }));
}

}  // namespace
}  // namespace qvs::terminal
