// The log-collection screen over the real framework stand-in, in a window
// on the manual clock: its layout, the deferred button steps and what the
// framework receives, the shown list and its cap, and the chooser.

#include "app/logging/VantrelViewController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/screens/Cells.h"
#include "app/screens/ScreensTestSupport.h"
#include "platform/ui/Color.h"
#include "platform/ui/DisplayPass.h"
#include "platform/ui/Window.h"
#include "platform/vantrel/TestSupport.h"

namespace qvs::logging {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Size text and date are fixed, so entries differ only in name.
std::shared_ptr<vantrel::VantrelFileInformation> file(const std::string& name) {
  return std::make_shared<vantrel::VantrelFileInformation>(
      name, "12 bytes", core::Date::fromTimeIntervalSince1970(0));
}
// Names run from f0.log upward, and files(0) gives the empty batch that some cap cases need.
FileList files(std::size_t n) {
  FileList out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(file("f" + std::to_string(i) + ".log"));
  return out;
}

// Members are built in the order they are declared: the harness with its clock and log, then the
// framework, then the screen and its window. The screen's view loads in the constructor body, when
// all four exist.
class VantrelViewControllerTest : public ::testing::Test {
 protected:
  // The flag has to arrive through the constructor because the framework's presence must be
  // settled before the view loads and makes its service.
  explicit VantrelViewControllerTest(bool present = true) : loaded(present) {
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    settle();
  }
  // Runs before the members are destroyed, so the window and then the screen are let go while the
  // framework and the harness still stand.
  ~VantrelViewControllerTest() override {
    window.reset();
    screen.reset();
  }
  // Lets the framework's thread and then the main queue run, and lays out.
  void settle(double seconds = 0) {
    // The clock moves first, so that button steps now due have sent their requests before the wait
    // on the framework's thread. The main queue runs after that wait to deliver the answers, and
    // layout comes last to show their effect.
    h.advance(seconds);
    // A test may have released the screen, and the service has no framework object when the
    // framework is absent; either way there is no thread to wait for.
    if (screen && screen->vantrelService() && screen->vantrelService()->vantrel()) {
      screen->vantrelService()->vantrel()->waitUntilIdle();
    }
    h.runUntilIdle();
    ui::DisplayPass::run();
  }
  // Needs a live screen with a framework object, as nothing here is checked for null. The list
  // keeps growing through a test.
  std::vector<std::string> requests() { return screen->vantrelService()->vantrel()->requests(); }
  // Gives title, subtitle and value in that order. No cell, or a cell of another class, gives an
  // empty vector, while a label without text gives "-", so a size of 3 proves that the cell was
  // found.
  std::vector<std::string> cellTexts(std::size_t row) {
    auto cell = std::dynamic_pointer_cast<screens::FavoritesTableCellV2>(
        screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
    if (!cell) return {};
    return {cell->titleLabel()->text().value_or("-"), cell->subtitleLabel()->text().value_or("-"),
            cell->valueLabel()->text().value_or("-")};
  }
  // Looks only at the first attributed run and also checks its colour, so a wrong colour fails the
  // calling test even if the range is right. Gives nothing when the title has no runs.
  std::optional<ui::TextRange> colouredRange() {
    auto title = screen->currentConfigButton()->attributedTitleForState(ui::ControlStateNormal);
    if (!title || title->runs().empty()) return std::nullopt;
    EXPECT_EQ(title->runs()[0].foregroundColor, ui::Color::named("ButtonSelected"));
    return title->runs()[0].range;
  }

  screens::testing::ScreenHarness h;
  vantrel::testing::ScopedFramework loaded;
  std::shared_ptr<VantrelViewController> screen = std::make_shared<VantrelViewController>();
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
};

TEST_F(VantrelViewControllerTest, ItsViewLoadMakesTheServiceAndLaysOutTheStrip) {
  // The exact match also shows that the view loaded just once.
  EXPECT_THAT(h.log().texts("app-ui"), ElementsAre("VantrelViewController - viewDidLoad"));
  ASSERT_TRUE(screen->vantrelService() && screen->vantrelService()->vantrel());
  // Nothing is asked of the framework before the first Start.
  EXPECT_THAT(requests(), IsEmpty());
  EXPECT_EQ(screen->view()->backgroundColor(), ui::Color::named("Background"));
  EXPECT_EQ(screen->currentLogConfiguration(), "Default");
  EXPECT_EQ(screen->maxNumberOfLogs(), 0);
  EXPECT_FALSE(screen->cellularData());

  EXPECT_EQ(screen->currentConfigButton()->currentTitle(), "Log Configuration: Default");
  // "Log Configuration: " takes 19 characters, so the coloured part starts at 19 and covers the 7
  // letters of "Default".
  EXPECT_EQ(colouredRange(), (ui::TextRange{19, 7}));
  EXPECT_THAT(screen->stackView()->arrangedSubviews(),
              ElementsAre(screen->startButton(), screen->stopButton(), screen->resetButton()));
  EXPECT_EQ(screen->stopButton()->titleForState(ui::ControlStateNormal), "Stop");
  EXPECT_EQ(screen->resetButton()->layer()->cornerRadius(), 12);
  EXPECT_EQ(screen->containerView()->frame().height(), 100);
  // The table starts where the strip ends, and the loading view has the table's exact frame, so
  // the hint covers the list and leaves the buttons free.
  EXPECT_EQ(screen->tableView()->frame().minY(), screen->containerView()->frame().maxY());
  EXPECT_EQ(screen->loadingView()->frame(), screen->tableView()->frame());
  EXPECT_EQ(screen->tableView()->tableHeaderView()->frame().height(), 15);
  EXPECT_FALSE(screen->loadingView()->isHidden());
  EXPECT_EQ(screen->loadingView()->loadingLabel()->text(), "Choose log config or press start");
}

TEST_F(VantrelViewControllerTest, ButtonsActThreeTenthsOfASecondAfterTheirTouchDown) {
  // In each row the first string is the log line expected at the touch, and the rest are the
  // requests expected after the delay. Start sends two, since it also sets the delegate.
  const std::vector<std::pair<std::shared_ptr<ui::Button>, std::vector<std::string>>> taps = {
      {screen->startButton(),
       {"VantrelViewController - didTapStart", "setDelegate", "start Default"}},
      {screen->stopButton(), {"VantrelViewController - didTapStop", "stop"}},
      {screen->resetButton(), {"VantrelViewController - didTapReset", "reset"}},
  };
  for (const auto& [button, expected] : taps) {
    SCOPED_TRACE(expected[0]);
    // Cleared in each round, so the log holds this button's lines alone; after the loop it still
    // holds those of Reset, the last one.
    h.log().clear();
    // Requests add up over the rounds, so the ones this button causes are those past the old
    // count.
    std::size_t before = requests().size();
    button->sendActionsForControlEvents(ui::ControlEventTouchDown);
    EXPECT_EQ(h.log().texts("app-ui"), std::vector<std::string>{expected[0]});
    EXPECT_EQ(button->layer()->animations().size(), 1u);  // the flash
    // Stops just short of the 0.3 seconds: the log line is there, the request is not. The next
    // 0.01 reaches the limit.
    settle(0.29);
    EXPECT_EQ(requests().size(), before);
    settle(0.01);
    std::vector<std::string> now = requests();
    EXPECT_EQ(std::vector<std::string>(now.begin() + static_cast<long>(before), now.end()),
              std::vector<std::string>(expected.begin() + 1, expected.end()));
  }
  // The second line was not there at the touch, so the clean-up belongs to the delayed step.
  EXPECT_THAT(h.log().texts("app-ui"), ElementsAre("VantrelViewController - didTapReset",
                                                   "VantrelViewController - cleanupUIAfterReset"));
  // Touching up does nothing more.
  screen->stopButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  settle(1);
  EXPECT_EQ(requests().back(), "reset");
}

TEST_F(VantrelViewControllerTest, AStepWhoseScreenHasGoneDoesNothing) {
  // Held here because the way to the framework leads through the screen, which is about to go.
  auto framework = screen->vantrelService()->vantrel();
  screen->startButton()->sendActionsForControlEvents(ui::ControlEventTouchDown);
  window.reset();
  screen.reset();
  // Well past the 0.3 seconds. The clock and the wait are driven by hand because settle() skips
  // the wait once the screen is null.
  h.advance(1);
  framework->waitUntilIdle();
  EXPECT_THAT(framework->requests(), IsEmpty());
}

TEST_F(VantrelViewControllerTest, CollectingShowsTheFilesWithTheFrameworksCap) {
  screen->startButton()->simulateTap();
  settle(0.3);
  // The cap was 0 after the view load, so this value arrived with the start.
  EXPECT_EQ(screen->maxNumberOfLogs(), 5);
  // Start does not make a list that was never there.
  EXPECT_FALSE(screen->cellularData());
  // Gives the framework two seconds of collecting on the manual clock before Stop is tapped.
  settle(2);
  screen->stopButton()->simulateTap();
  settle(0.3);
  ASSERT_TRUE(screen->cellularData());
  ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 1u);
  EXPECT_TRUE(screen->loadingView()->isHidden());
  std::vector<std::string> texts = cellTexts(0);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "File name: " + (*screen->cellularData())[0]->fileName());
  // The file name begins with the name of the configuration that was started.
  EXPECT_THAT(texts[0], ::testing::MatchesRegex("File name: Default-[0-9]+-[0-9]+\\.log"));
  EXPECT_THAT(texts[1], ::testing::MatchesRegex("File Size: [0-9]+ bytes"));
  EXPECT_FALSE(texts[2].empty());

  // Start empties the list that exists; reset clears it and shows the hint.
  screen->startButton()->simulateTap();
  // Checked without settling: the list is emptied at the touch itself, before the delayed start
  // request goes out.
  EXPECT_THAT(*screen->cellularData(), IsEmpty());
  // Puts one file in the list and changes the hint's text, so that Reset has something to clear
  // and something to restore.
  screen->didReceiveLogs(files(1));
  screen->loadingView()->loadingLabel()->setText(std::string("other"));
  screen->resetButton()->simulateTap();
  settle(0.3);
  EXPECT_THAT(*screen->cellularData(), IsEmpty());
  EXPECT_FALSE(screen->loadingView()->isHidden());
  EXPECT_EQ(screen->loadingView()->loadingLabel()->text(), "Choose log config or press start");
  EXPECT_TRUE(std::filesystem::is_empty(loaded.logs()));
}

TEST_F(VantrelViewControllerTest, TheCapDecidesWhetherABatchJoinsOrReplacesTheList) {
  // Each case feeds its batches in order to a new screen. A batch joins the list while the list is
  // shorter than the cap; otherwise it takes the list's place. With cap 5 and batches 4, 3, 2: 4
  // is under 5, so the list grows to 7; 7 is not, so the last batch leaves 2.
  struct Case {
    const char* name;
    std::int64_t cap;
    std::vector<std::size_t> batches;
    std::size_t shown;
    // Follows the last batch, not the list: with cap 5 and batches 3, 0 the hint is shown although
    // three files are still listed.
    bool hintShown;
  };
  const std::vector<Case> cases = {
      {"the first batch is the list, past the cap", 2, {4}, 4, false},
      {"under the cap a batch joins, past it", 5, {4, 3}, 7, false},
      {"at or over the cap the batch replaces", 5, {4, 3, 2}, 2, false},
      {"no cap: every later batch replaces", 0, {3, 2}, 2, false},
      {"an empty batch under the cap keeps the list", 5, {3, 0}, 3, true},
      {"an empty batch at the cap empties it", 3, {3, 0}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A screen of its own for each case, since a list left from the case before would change
    // whether the first batch joins.
    auto fresh = std::make_shared<VantrelViewController>();
    fresh->view();
    // Set by hand because no Start runs here to bring the framework's cap.
    fresh->setMaxNumberOfLogs(c.cap);
    for (std::size_t n : c.batches) fresh->didReceiveLogs(files(n));
    ASSERT_TRUE(fresh->cellularData());
    EXPECT_EQ(fresh->cellularData()->size(), c.shown);
    EXPECT_EQ(fresh->numberOfRowsInSection(*fresh->tableView(), 0), c.shown);
    EXPECT_EQ(fresh->loadingView()->isHidden(), !c.hintShown);
  }
  EXPECT_EQ(h.log().texts("vantrel").back(), "VantrelViewController - didReceiveLogs");
}

TEST_F(VantrelViewControllerTest,
       TheChooserComesOnlyAfterTheFirstStartAndSetsTheNextConfiguration) {
  screen->currentConfigButton()->sendActionsForControlEvents(ui::ControlEventTouchDown);
  // Read without settling: unlike the other three buttons, this one sends its request at the
  // touch.
  EXPECT_THAT(requests(), ElementsAre("getConfigurationList"));
  settle(1);
  // The list was asked for, yet no chooser comes even after a second. setDelegate goes out with
  // Start, which has not run.
  EXPECT_FALSE(screen->presentedViewController());

  screen->startButton()->simulateTap();
  settle(0.3);
  screen->currentConfigButton()->simulateTap();
  // No time has to pass, only the framework's thread and the main queue have to run, for the
  // chooser to appear.
  settle();
  auto chooser =
      std::dynamic_pointer_cast<MultiChoiceSelectionModal>(screen->presentedViewController());
  ASSERT_TRUE(chooser);
  EXPECT_THAT(chooser->tableViewData(), ElementsAre("Default", "Baseband", "Lite"));
  EXPECT_EQ(screen->cellularConfigurations(), chooser->tableViewData());
  EXPECT_EQ(chooser->modalPresentationStyle(), ui::ModalPresentationStyle::Custom);
  EXPECT_EQ(screen->transition()->transitionMode, CircularTransitionMode::present);
  // The circle opens from the Start button, not from the configuration button that was tapped.
  EXPECT_EQ(screen->transition()->startingPoint, screen->startButton()->center());
  EXPECT_EQ(screen->transition()->circleColor, *ui::Color::named("Background"));
  EXPECT_EQ(screen->transition()->circle->superview(), chooser->view()->superview());

  // Lets the opening transition end before a row is tapped.
  settle(0.3);
  // Rows count from 0, so row 2 is "Lite".
  ASSERT_TRUE(chooser->tableView()->tapRowAtIndexPath(ui::IndexPath::forRow(2, 0)));
  EXPECT_EQ(screen->currentLogConfiguration(), "Lite");
  EXPECT_EQ(screen->currentConfigButton()->currentTitle(), "Log Configuration: Lite");
  EXPECT_EQ(colouredRange(), (ui::TextRange{19, 4}));
  // The mode turns at the tap, but the chooser is gone only after the next 0.3 seconds.
  EXPECT_EQ(screen->transition()->transitionMode, CircularTransitionMode::dismiss);
  settle(0.3);
  EXPECT_FALSE(screen->presentedViewController());
  EXPECT_FALSE(chooser->view()->superview());

  // The choice takes effect at the next Start.
  screen->startButton()->simulateTap();
  settle(0.3);
  EXPECT_EQ(requests().back(), "start Lite");

  // A name that the title's first word matches colours that word.
  screen->updateCurrentConfiguration("Log");
  // The range is that of the first match in the whole title. In "Log Configuration: Log" that is
  // position 0, not the name at 19.
  EXPECT_EQ(colouredRange(), (ui::TextRange{0, 3}));
}

TEST_F(VantrelViewControllerTest, AChoiceBeforeTheViewLoadsNamesItInTheLaterView) {
  screen = std::make_shared<VantrelViewController>();
  screen->updateCurrentConfiguration("Lite");
  EXPECT_FALSE(screen->isViewLoaded());
  EXPECT_EQ(screen->currentLogConfiguration(), "Lite");
  EXPECT_EQ(screen->currentConfigButton()->currentTitle(), "Log Configuration: Lite");
  EXPECT_EQ(colouredRange(), (ui::TextRange{19, 4}));

  window->setRootViewController(screen);
  settle();
  ASSERT_TRUE(screen->isViewLoaded());
  EXPECT_EQ(screen->currentConfigButton()->superview(), screen->containerView().get());
  EXPECT_EQ(screen->currentConfigButton()->currentTitle(), "Log Configuration: Lite");
  EXPECT_EQ(colouredRange(), (ui::TextRange{19, 4}));
}

// Runs the same set-up with the framework absent.
class VantrelViewControllerWithoutFrameworkTest : public VantrelViewControllerTest {
 protected:
  VantrelViewControllerWithoutFrameworkTest() : VantrelViewControllerTest(false) {}
};

TEST_F(VantrelViewControllerWithoutFrameworkTest, ResetStillClearsTheListAndOtherButtonsDoNothing) {
  // The service is made either way; only the framework object inside it is missing.
  ASSERT_TRUE(screen->vantrelService());
  EXPECT_FALSE(screen->vantrelService()->vantrel());
  // Handed over directly, as there is no framework to deliver a batch.
  screen->didReceiveLogs(files(2));
  for (const auto& button : {screen->startButton(), screen->stopButton(),
                             screen->currentConfigButton(), screen->resetButton()}) {
    button->simulateTap();
  }
  // One wait serves all four taps, whose delayed steps fall due together.
  settle(0.3);
  EXPECT_THAT(*screen->cellularData(), IsEmpty());
  EXPECT_FALSE(screen->loadingView()->isHidden());
  EXPECT_FALSE(screen->presentedViewController());
  // The line comes from the direct call above, so none of the taps led to a callback.
  EXPECT_THAT(h.log().texts("vantrel"), ElementsAre("VantrelViewController - didReceiveLogs"));
}

}  // namespace
}  // namespace qvs::logging
