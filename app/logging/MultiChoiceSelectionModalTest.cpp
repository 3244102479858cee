/*
 * Drives the list as a user would: a window shows a presenter, the presenter presents the list,
 * and taps go through the real table and button. The presenter doubles as the delegate and records
 * what it is told, so each test can compare the reported texts and check that the list has closed.
 * A last test checks the row's cell on its own.
 */
#include "app/logging/MultiChoiceSelectionModal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/logging/MultiSelectionModalCell.h"
#include "platform/dispatch/TestHarness.h"
#include "platform/ui/DisplayPass.h"
#include "platform/ui/Feedback.h"
#include "platform/ui/TestSupport.h"
#include "platform/ui/Window.h"

namespace qvs::logging {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Keeps every report in order, so a double report would show up as a second entry.
class Chooser : public ui::ViewController, public MultiChoiceSelectionModalDelegate {
 public:
  void updateCurrentConfiguration(const std::string& configuration) override {
    chosen.push_back(configuration);
  }
  std::vector<std::string> chosen;
};

class MultiChoiceSelectionModalTest : public ::testing::Test {
 protected:
  MultiChoiceSelectionModalTest() {
    ui::resetForTesting();
    window->setRootViewController(presenter);
    window->makeKeyAndVisible();
  }
  ~MultiChoiceSelectionModalTest() override {
    // The window goes first, so that it does not outlive the UI state it was built on.
    window.reset();
    ui::resetForTesting();
  }
  std::shared_ptr<MultiChoiceSelectionModal> present(std::vector<std::string> choices) {
    auto modal = std::make_shared<MultiChoiceSelectionModal>(std::move(choices));
    // The delegate is set before the list is shown, so even the first tap could be reported.
    modal->setDelegate(presenter.get());
    presenter->presentViewController(modal, true);
    settle();
    return modal;
  }
  // Presentation and dismissal take queued work as well as a display pass, and the pass may queue
  // more work, hence the second run.
  void settle() {
    harness.runUntilIdle();
    ui::DisplayPass::run();
    harness.runUntilIdle();
  }
  std::string rowTitle(MultiChoiceSelectionModal& modal, std::size_t row) {
    auto cell = std::dynamic_pointer_cast<MultiSelectionModalCell>(
        modal.tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
    // Tells the two failures apart: "-" is a cell without text, "(none)" means there was no cell
    // of the expected type.
    return cell ? cell->titleLabel()->text().value_or("-") : "(none)";
  }

  dispatch::TestHarness harness;
  std::shared_ptr<Chooser> presenter = std::make_shared<Chooser>();
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
};

TEST_F(MultiChoiceSelectionModalTest, RowsShowTheChoicesAndAPickReportsItsText) {
  // The repeated choice shows that equal texts keep their own rows: three rows are expected, not
  // two.
  auto modal = present({"Default", "Lite", "Lite"});
  ASSERT_EQ(modal->tableView()->numberOfRowsInSection(0), 3u);
  EXPECT_EQ(modal->heightForRowAtIndexPath(*modal->tableView(), ui::IndexPath::forRow(0, 0)), 75);
  EXPECT_EQ(rowTitle(*modal, 0), "Default");
  EXPECT_EQ(rowTitle(*modal, 2), "Lite");
  // The close button lies over the list.
  EXPECT_EQ(modal->view()->subviews().back(), modal->dismissButton());
  EXPECT_EQ(modal->dismissButton()->currentImage()->systemName(), "xmark");

  ASSERT_TRUE(modal->tableView()->tapRowAtIndexPath(ui::IndexPath::forRow(2, 0)));
  settle();
  EXPECT_THAT(presenter->chosen, ElementsAre("Lite"));
  EXPECT_FALSE(presenter->presentedViewController());
}

TEST_F(MultiChoiceSelectionModalTest, TheCloseButtonGivesOneImpactAndReportsNothing) {
  auto modal = present({});
  EXPECT_EQ(modal->tableView()->numberOfRowsInSection(0), 0u);
  // Clears what presenting may have recorded, so the comparison below sees only the tap's
  // feedback.
  ui::clearRecordedFeedback();
  // Sends the same event that the button's target is registered for; another event would not reach
  // it.
  modal->dismissButton()->sendActionsForControlEvents(ui::ControlEventTouchDown);
  settle();
  EXPECT_THAT(ui::recordedFeedback(),
              ElementsAre(ui::FeedbackEvent{ui::FeedbackEvent::Kind::Impact,
                                            ui::ImpactFeedbackStyle::Medium}));
  EXPECT_THAT(presenter->chosen, IsEmpty());
  EXPECT_FALSE(presenter->presentedViewController());
}

TEST_F(MultiChoiceSelectionModalTest, WithoutADelegateAPickOnlyCloses) {
  auto modal = present({"Default"});
  // Undoes what the helper set, so the tap takes the path without a report and must still close
  // the list.
  modal->setDelegate(nullptr);
  ASSERT_TRUE(modal->tableView()->tapRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  settle();
  EXPECT_THAT(presenter->chosen, IsEmpty());
  EXPECT_FALSE(presenter->presentedViewController());
}

TEST(MultiSelectionModalCellTest, ReuseEmptiesTheTitle) {
  MultiSelectionModalCell cell(ui::TableViewCellStyle::Default, "MultiSelectionModalCell");
  cell.titleLabel()->setText(std::string("Lite"));
  cell.prepareForReuse();
  // Reuse leaves an empty string, not an absent text, and keeps the font.
  EXPECT_EQ(cell.titleLabel()->text(), std::string());
  EXPECT_EQ(cell.titleLabel()->font(), ui::Font::systemFont(15, ui::FontWeight::Semibold));
  // Two calls must return the same label; a new one per call would not be the one on screen.
  EXPECT_EQ(cell.titleLabel(), cell.titleLabel());
}

}  // namespace
}  // namespace qvs::logging
