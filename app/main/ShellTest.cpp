/*
 * Runs the app's start and its menu against a scripted baseband and checks the commands sent, the
 * attached children and the log lines. The fixture launches only when a test calls launch(), so
 * that resources, results and leftover files can be prepared first. Menu taps go through the real
 * bar, whose slide runs on the harness clock, so a test advances half a second before it looks for
 * the new screen. The log-collection cases build the shell by hand and call didSelectMenuItem
 * directly, which needs no animation.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/main/AppDelegate.h"
#include "app/main/BaseViewController.h"
#include "app/main/RootNavigationController.h"
#include "app/screens/ScreensTestSupport.h"
#include "platform/baseband/Constants.h"
#include "platform/core/Bundle.h"
#include "platform/log/Entry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "platform/vantrel/TestSupport.h"

namespace qvs {
namespace {

using screens::testing::ScreenHarness;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kVantrelViewDidLoad = "VantrelViewController - viewDidLoad";

class ShellTest : public ::testing::Test {
 protected:
  // Releases the delegate and resets the application while the harness, a member, is still alive.
  ~ShellTest() override {
    delegate_.reset();
    ui::Application::resetForTesting();
  }

  // Called by each test after its own preparation. A failed ASSERT leaves only this helper, not
  // the test that called it.
  void launch() {
    delegate_ = std::dynamic_pointer_cast<AppDelegate>(ui::Application::launchForTesting(
        [] { return std::make_shared<AppDelegate>(); }, {{"anything", core::Value("ignored")}}));
    ASSERT_TRUE(delegate_ && delegate_->window());
    h_.runUntilIdle();
  }
  // A root of another class makes the reference cast throw, which fails the test at once.
  RootNavigationController& navigation() const {
    return dynamic_cast<RootNavigationController&>(*delegate_->window()->rootViewController());
  }
  // The front of the stack is the controller that the navigation was built around.
  BaseViewController& shell() const {
    return dynamic_cast<BaseViewController&>(*navigation().viewControllers().front());
  }
  // Plain pointers, so that tests compare identity and notice a screen that was made anew.
  std::vector<const ui::ViewController*> children() const {
    std::vector<const ui::ViewController*> out;
    for (const auto& c : shell().childViewControllers()) out.push_back(c.get());
    return out;
  }
  // Taps a menu icon as the user does.
  void tapMenu(std::size_t item) {
    // Layout gives the items their cells before one is tapped.
    delegate_->window()->layoutIfNeeded();
    ASSERT_TRUE(
        shell().menuBar()->collectionView()->tapItemAtIndexPath(ui::IndexPath::forItem(item, 0)));
  }
  ScreenHarness h_;
  std::shared_ptr<AppDelegate> delegate_;
};

TEST_F(ShellTest, LaunchRegistersTheConfigurationAndAsksForTheFirstReport) {
  launch();

  // The exact list fixes the order as well: the old configuration is cleared before the new one is
  // added, and the query comes last.
  EXPECT_THAT(h_.commandNames(),
              ElementsAre(tbm::kCommandClearConfiguration, tbm::kCommandAddConfiguration,
                          tbm::kCommandQueryMetric));
  // The Yolt family's configuration, as the bundle holds it.
  auto path = core::Bundle::main().pathForResource("QVS1", "deviceconfig");
  ASSERT_TRUE(path);
  std::ifstream file(*path, std::ios::binary);
  // The extra parentheses keep this from being read as a function declaration. The file is opened
  // in binary so the comparison is byte for byte.
  const core::Data bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_THAT(h_.baseband().configurations(), ElementsAre(bytes));

  // Index 2 is the query, the third command in the list above.
  const ipc::Object query = h_.baseband().commands()[2].dictionary;
  EXPECT_EQ(query.get(tbm::kKeyTriggerRef).int64Value(), 9999);
  EXPECT_EQ(query.get(tbm::kKeyTriggerType).int64Value(), 0);
  EXPECT_EQ(query.get(tbm::kKeyTriggerID).int64Value(), 0x7F0013);
  EXPECT_EQ(query.get(tbm::kKeyProfileID).int64Value(), 0);
  EXPECT_EQ(query.get(tbm::kKeyMetricID).int64Value(), 0);

  // The shell shows the Dashboard only.
  EXPECT_EQ(navigation().myTBMWrapper, metrics::TBMWrapper::sharedInstance());
  EXPECT_EQ(navigation().myMetricValidator->mySharedTBMInstance, navigation().myTBMWrapper);
  EXPECT_TRUE(navigation().navigationBar()->prefersLargeTitles());
  EXPECT_EQ(shell().title(), "Dashboard");
  EXPECT_THAT(children(), ElementsAre(shell().dashboardViewController().get()));
  EXPECT_EQ(shell().currentlySelectedIndex(), BaseViewNavigationIndexes::first);
  EXPECT_THAT(shell().menuBar()->collectionView()->indexPathsForSelectedItems(),
              ElementsAre(ui::IndexPath::forItem(0, 0)));
  // Each availability check logs here, so an empty list shows that launch does not ask for the log
  // framework.
  EXPECT_THAT(h_.log().texts("vantrel"), IsEmpty());
}

TEST_F(ShellTest, LaunchRemovesWhatInterruptedSavesLeftBehind) {
  // Both names start with a dot and end in a suffix, and both must be gone after launch.
  for (const char* name : {".AllMetricsV3.a1B2c3", ".dashboardMetricsV3.Q9w8E7"})
    std::ofstream(h_.documents() / name) << "torn";
  launch();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(h_.documents()))
    names.push_back(entry.path().filename().string());
  EXPECT_THAT(names, ElementsAre("dashboardMetricsV3"));  // the Dashboard's saved defaults
}

TEST_F(ShellTest, AMissingConfigurationResourceEndsTheRegistration) {
  // Must come before launch, as the resource is looked up when the navigation's view loads.
  h_.useEmptyResources();
  launch();

  // Clearing comes before the lookup, so it is sent even though nothing can be added.
  EXPECT_THAT(h_.commandNames(), ElementsAre(tbm::kCommandClearConfiguration));
  auto line = h_.log().find("Metric Log File path doesn't exist");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->category, "metric-related");
  EXPECT_EQ(line->level, oslog::Level::Error);
  EXPECT_TRUE(delegate_->window()->isKeyWindow());
  EXPECT_EQ(shell().title(), "Dashboard");

  // The Dashboard still asks every five seconds.
  h_.advance(5);
  EXPECT_THAT(h_.commandNames(),
              ElementsAre(tbm::kCommandClearConfiguration, tbm::kCommandQueryMetric));
}

TEST_F(ShellTest, ARejectedConfigurationSendsNoQuery) {
  // Scripted before launch, so the add command is sent but its result is a refusal.
  h_.baseband().scriptResult(tbm::kCommandAddConfiguration, {1, "refused"});
  launch();
  EXPECT_THAT(h_.commandNames(),
              ElementsAre(tbm::kCommandClearConfiguration, tbm::kCommandAddConfiguration));
}

TEST_F(ShellTest, AMenuTapSwitchesOnceTheIndicatorHasSlid) {
  launch();
  tapMenu(1);
  // Nothing changes while the bar slides.
  EXPECT_EQ(shell().title(), "Dashboard");
  // The constraint already holds its final value while the title is still the old one. For a bar
  // 400 wide, the second of two items gives 200.
  EXPECT_EQ(shell().menuBar()->horizontalBarLeftAnchorConstraint()->constant(),
            shell().menuBar()->frame().size.width / 2);

  h_.advance(0.5);
  EXPECT_EQ(shell().title(), "All Metrics");
  EXPECT_EQ(shell().currentlySelectedIndex(), BaseViewNavigationIndexes::second);
  EXPECT_THAT(children(), ElementsAre(shell().firstLevelViewController().get()));
  // Out of the view tree, but the shell still keeps the controller.
  EXPECT_EQ(shell().dashboardViewController()->view()->superview(), nullptr);

  // Back and forth again creates nothing new and attaches each screen once.
  const auto* allMetrics = shell().firstLevelViewController().get();
  tapMenu(0);
  h_.advance(0.5);
  tapMenu(1);
  h_.advance(0.5);
  EXPECT_THAT(children(), ElementsAre(allMetrics));
  EXPECT_EQ(shell().title(), "All Metrics");
}

TEST_F(ShellTest, AnInterruptedIndicatorAnimationSwitchesNothing) {
  launch();
  tapMenu(1);
  // The bar's slide loses its animation before it ends.
  shell().menuBar()->horizontalBar()->layer()->removeAllAnimations();
  // Twice the time a whole slide needs, so the switch depends on the slide finishing and not on
  // time passing.
  h_.advance(1);

  EXPECT_EQ(shell().title(), "Dashboard");
  EXPECT_EQ(shell().currentlySelectedIndex(), BaseViewNavigationIndexes::first);
  EXPECT_THAT(children(), ElementsAre(shell().dashboardViewController().get()));
}

std::size_t count(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
}

// Uses no fixture because the framework's presence and the system version differ by case and must
// be set before the shell exists.
TEST(LogCollectionChildTest, TheFirstSwitchMakesAndDetachesItWhenItsFrameworkIsPresent) {
  struct Case {
    const char* name;
    bool frameworkPresent;
    const char* osVersion;
    // The lines that one switch logs; empty before version 14, where the version check ends the
    // question before the lookup.
    std::vector<std::string> availabilityLines;
    std::size_t logScreenLoads;
  };
  const std::vector<Case> cases = {
      {"present", true, "14.4", {"Base view controller - is Vantrel available TRUE"}, 1},
      {"absent", false, "14.4", {"Base view controller - is Vantrel available FALSE"}, 0},
      {"before OS 14", true, "13.7", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness h;
    vantrel::testing::ScopedFramework framework(c.frameworkPresent);
    ui::Device::current().setSystemVersion(c.osVersion);
    auto shell = std::make_shared<BaseViewController>();
    auto navigation = std::make_shared<RootNavigationController>(shell);
    navigation->view();
    // Loaded after the navigation controller has taken the shell in, and before the first switch,
    // so the Dashboard is attached by then.
    shell->view();

    shell->didSelectMenuItem(1);
    EXPECT_EQ(h.log().texts("vantrel"), c.availabilityLines);
    EXPECT_EQ(count(h.log().texts("app-ui"), kVantrelViewDidLoad), c.logScreenLoads);
    // A single child shows that the log screen, if it was made, has been detached again.
    ASSERT_EQ(shell->childViewControllers().size(), 1u);
    EXPECT_EQ(shell->childViewControllers()[0], shell->firstLevelViewController());
    if (c.logScreenLoads > 0) {
      // Its view load made the service and the framework object, and
      // nothing was started.
      const auto& service = shell->vantrelViewController()->vantrelService();
      ASSERT_TRUE(service && service->vantrel());
      EXPECT_THAT(service->vantrel()->requests(), IsEmpty());
    }

    // Later switches reuse what exists and never load the log screen again.
    shell->didSelectMenuItem(0);
    shell->didSelectMenuItem(1);
    EXPECT_EQ(count(h.log().texts("app-ui"), kVantrelViewDidLoad), c.logScreenLoads);
    // Three switches so far with one check each: 3 lines when the framework is looked up, 0 when
    // the version rules it out.
    EXPECT_EQ(h.log().texts("vantrel").size(), 3 * c.availabilityLines.size());
    ASSERT_EQ(shell->childViewControllers().size(), 1u);
    EXPECT_EQ(shell->childViewControllers()[0], shell->firstLevelViewController());
  }
}

TEST_F(ShellTest, TheSameIndexChangesNothing) {
  launch();
  h_.log().clear();
  // The Dashboard is already selected, so the call returns before it asks whether log collection
  // is available.
  shell().didSelectMenuItem(0);
  EXPECT_THAT(h_.log().texts("vantrel"), IsEmpty());
  EXPECT_THAT(children(), ElementsAre(shell().dashboardViewController().get()));
}

}  // namespace
}  // namespace qvs
