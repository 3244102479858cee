// The ticker view: one column per character of the number's "%.2f" text,
// their widths and fonts, and the scrolling of digit columns.

#include "app/screens/TickerViewController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/screens/TickerCell.h"
#include "app/screens/TickerColumnCell.h"
#include "platform/dispatch/TestHarness.h"
#include "platform/ui/TestSupport.h"
#include "platform/ui/Window.h"

namespace qvs::screens {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Written out apart from the controller's numericAlphabet, so a change there makes the column test
// fail.
const std::vector<std::string> kDigits{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

// Shows a ticker in a real window under a manual clock. The harness is a member, so it exists
// before the constructor's body resets the UI state and is still there when the destructor's body
// does so again.
class TickerViewControllerTest : public ::testing::Test {
 protected:
  TickerViewControllerTest() { ui::resetForTesting(); }
  ~TickerViewControllerTest() override {
    // The window is let go before the reset, while the UI state it was built on is still in place.
    window.reset();
    ui::resetForTesting();
  }

  // Makes a new window for each call, replacing the former one. Running until idle lets the view
  // appear and its scrolls begin, but leaves the clock where it is, so the animations are still
  // under way on return.
  std::shared_ptr<TickerViewController> show(double number) {
    auto ticker = std::make_shared<TickerViewController>(number);
    window = std::make_shared<ui::Window>();
    window->setRootViewController(ticker);
    window->makeKeyAndVisible();
    harness.runUntilIdle();
    return ticker;
  }

  // Gives null when the list has no column at this position or the cell is of another type.
  static std::shared_ptr<TickerColumnCell> column(TickerViewController& ticker, std::size_t i) {
    return std::dynamic_pointer_cast<TickerColumnCell>(
        ticker.collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(i, 0)));
  }

  // The row a column shows in its middle.
  static std::string middle(TickerColumnCell& c) {
    const auto& table = *c.tableView();
    // The middle of the visible part in the table's own coordinates: an offset of 100 and a height
    // of 48 give 124. The row whose span holds that point is the one shown; the lower bound counts
    // and the upper does not, so a shared edge belongs to one row.
    const ui::CGFloat y = table.contentOffset().y + table.bounds().size.height / 2;
    for (std::size_t r = 0; r < c.characters.size(); ++r) {
      const auto rect = table.rectForRowAtIndexPath(ui::IndexPath::forRow(r, 0));
      if (y >= rect.minY() && y < rect.maxY()) return c.characters[r];
    }
    return "?";
  }

  dispatch::TestHarness harness;
  std::shared_ptr<ui::Window> window;
};

TEST_F(TickerViewControllerTest, ColumnsOfANumber) {
  struct Column {
    std::vector<std::string> characters;
    ui::CGFloat width;
    ui::CGFloat fontSize;
  };
  struct Case {
    double number;
    std::vector<Column> columns;
  };
  // Each column is given as its characters, width and font size. The negative number checks that a
  // sign takes the first, narrow place and has one row in the smaller font.
  const Case cases[] = {
      {12.5,
       {{kDigits, 20, 40},
        {kDigits, 32, 40},
        {{"."}, 8, 40},
        {kDigits, 20, 35},
        {kDigits, 20, 35}}},
      {-3.25,
       {{{"-"}, 20, 35}, {kDigits, 32, 40}, {{"."}, 8, 40}, {kDigits, 20, 35}, {kDigits, 20, 35}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    auto ticker = show(c.number);
    EXPECT_EQ(ticker->stringValue, TickerViewController::text(c.number));
    ASSERT_EQ(ticker->collectionView()->numberOfItemsInSection(0), c.columns.size());
    // Repeats the controller's inset for a view 390 wide. Both numbers have five characters, so x
    // starts at (390 - 100) / 2 = 145; the columns of 12.5 then start at 145, 165, 197, 205 and
    // 225.
    ui::CGFloat x = (390 - ((static_cast<double>(c.columns.size()) - 4) * 32 + 68)) / 2;
    for (std::size_t i = 0; i < c.columns.size(); ++i) {
      SCOPED_TRACE(i);
      auto col = column(*ticker, i);
      ASSERT_TRUE(col);
      EXPECT_THAT(col->characters, ElementsAreArray(c.columns[i].characters));
      // The top is 1 because a column 48 high is centred in a list 50 high.
      EXPECT_EQ(col->frame(), ui::Rect(x, 1, c.columns[i].width, 48));
      x += c.columns[i].width;
      // One row is enough to check the font, since the rows of a column share its size.
      auto row = std::dynamic_pointer_cast<TickerCell>(col->tableView()->visibleCells().at(0));
      ASSERT_TRUE(row);
      EXPECT_EQ(row->numberLabel()->font().pointSize, c.columns[i].fontSize);
    }
  }
}

TEST_F(TickerViewControllerTest, DigitColumnsScrollToTheValueAndAScrollingColumnIsSkipped) {
  auto ticker = show(12.5);
  // viewDidAppear applied the value: the columns are on their way.
  auto tens = column(*ticker, 0);
  ASSERT_TRUE(tens);
  EXPECT_TRUE(tens->isScrolling);
  // The offset already stands at the target while the animation runs, so the middle row can be
  // read before the scroll ends.
  EXPECT_EQ(middle(*tens), "1");

  // The tens column is still moving, so this call changes the text but not that column.
  ticker->setValue(34.75);
  EXPECT_EQ(ticker->stringValue, "34.75");
  EXPECT_EQ(middle(*tens), "1") << "a scrolling column keeps its place";

  // Moves the clock past the end of the animation, which clears isScrolling and lets the same
  // value take effect when it is set again.
  harness.advance(std::chrono::milliseconds(300));
  EXPECT_FALSE(tens->isScrolling);
  ticker->setValue(34.75);
  std::vector<std::string> shown;
  for (std::size_t i = 0; i < 5; ++i) shown.push_back(middle(*column(*ticker, i)));
  EXPECT_THAT(shown, ElementsAre("3", "4", ".", "7", "5"));

  // A longer text updates the shown columns and stops at the first missing one.
  harness.advance(std::chrono::milliseconds(300));
  // The new text has six characters, but the list keeps the five columns of its last load. The
  // first two take "1" and "2", the point column stops the update, and the last two still show "7"
  // and "5" from 34.75.
  ticker->setValue(123.45);
  EXPECT_EQ(ticker->collectionView()->numberOfItemsInSection(0), 5U);
  shown.clear();
  for (std::size_t i = 0; i < 5; ++i) shown.push_back(middle(*column(*ticker, i)));
  EXPECT_THAT(shown, ElementsAre("1", "2", ".", "7", "5"))
      << "the third character, '3', has no row in the point column";
}

}  // namespace
}  // namespace qvs::screens
