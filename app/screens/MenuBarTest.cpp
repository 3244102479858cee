/*
 * Checks the bar's geometry, icon tints and the moment the delegate is told, using a harness whose
 * clock the tests advance by hand. Each test builds a laid-out bar of 390 by 50 through makeBar
 * and reads the cells or the indicator from it, while a recording delegate collects the reported
 * indexes.
 */
#include "app/screens/MenuBar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/TestHarness.h"
#include "platform/ui/TestSupport.h"

namespace qvs::screens {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Keeps every index in order of arrival, so repeated and premature calls show up as well.
class RecordingDelegate : public MenuBarDelegate {
 public:
  void didSelectMenuItem(long index) override { selected.push_back(index); }
  std::vector<long> selected;
};

class MenuBarTest : public ::testing::Test {
 protected:
  // The UI state is shared between tests, so it is reset before and after each one.
  MenuBarTest() { ui::resetForTesting(); }
  ~MenuBarTest() override { ui::resetForTesting(); }

  std::shared_ptr<MenuBar> makeBar(std::size_t segments) {
    auto bar = std::make_shared<MenuBar>(segments, ui::Rect{0, 0, 390, 50});
    // The bar refers to its delegate weakly; the fixture owns it and outlives the call.
    bar->setDelegate(&delegate_);
    // Without this layout pass the frames compared below would not be computed yet.
    bar->layoutIfNeeded();
    return bar;
  }
  std::shared_ptr<MenuCell> cell(MenuBar& bar, std::size_t item) {
    return std::dynamic_pointer_cast<MenuCell>(
        bar.collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(item, 0)));
  }
  // Gives nothing both for a view without a tint and for a colour without a name.
  static std::optional<std::string> tint(const ui::View& view) {
    auto color = view.tintColor();
    return color ? color->name() : std::nullopt;
  }

  dispatch::TestHarness harness_;
  RecordingDelegate delegate_;
};

TEST_F(MenuBarTest, ANewBarShowsTwoIconsWithTheFirstChosen) {
  auto bar = makeBar(2);
  EXPECT_EQ(bar->collectionView()->numberOfItemsInSection(0), 2u);
  auto house = cell(*bar, 0);
  auto list = cell(*bar, 1);
  ASSERT_TRUE(house && list);
  EXPECT_EQ(house->menuIconImageView()->image()->systemName(), "house");
  EXPECT_EQ(list->menuIconImageView()->image()->systemName(), "list.dash");
  EXPECT_EQ(tint(*house->menuIconImageView()), "ButtonSelected");
  EXPECT_EQ(tint(*list->menuIconImageView()), "ButtonNormal");
  EXPECT_EQ(house->frame().size, (ui::Size{195, 50}));
  EXPECT_EQ(list->frame().origin.x, 195);

  const ui::Rect indicator = bar->horizontalBar()->frame();
  // 390 / 2 = 195 wide, and 50 - 3 = 47 from the top.
  EXPECT_EQ(indicator, (ui::Rect{0, 47, 195, 3}));
  EXPECT_EQ(bar->horizontalBar()->backgroundColor(), ui::Color::named("ButtonSelected"));
  // The first selection is the bar's own: the delegate hears nothing.
  harness_.advance(dispatch::seconds(1));
  EXPECT_THAT(delegate_.selected, IsEmpty());
}

TEST_F(MenuBarTest, ATapSlidesTheIndicatorAndThenTellsTheDelegate) {
  auto bar = makeBar(2);
  ASSERT_TRUE(bar->collectionView()->tapItemAtIndexPath(ui::IndexPath::forItem(1, 0)));
  // The frame takes its final value at once, while the report waits for the animation to end.
  EXPECT_EQ(bar->horizontalBar()->frame().origin.x, 195);
  EXPECT_EQ(tint(*cell(*bar, 1)->menuIconImageView()), "ButtonSelected");
  EXPECT_EQ(tint(*cell(*bar, 0)->menuIconImageView()), "ButtonNormal");
  // 0.4 s falls short of the 0.5 s animation; the next 0.1 s completes it.
  harness_.advance(dispatch::seconds(0.4));
  EXPECT_THAT(delegate_.selected, IsEmpty());
  harness_.advance(dispatch::seconds(0.1));
  EXPECT_THAT(delegate_.selected, ElementsAre(1));

  // The chosen icon again: the bar stays and the same index is told.
  ASSERT_TRUE(bar->collectionView()->tapItemAtIndexPath(ui::IndexPath::forItem(1, 0)));
  harness_.advance(dispatch::seconds(0.5));
  EXPECT_THAT(delegate_.selected, ElementsAre(1, 1));
}

TEST_F(MenuBarTest, SegmentsBeyondTheIconNamesKeepTheirFirstIcon) {
  // Cells stay half the bar wide, so two fill the first row and the third wraps. Index 2 is past
  // the two icon names, which leaves the image from the cell's constructor.
  auto bar = makeBar(3);
  // The third icon lies below the bar's height; ask the data source itself.
  auto extra = std::dynamic_pointer_cast<MenuCell>(
      bar->cellForItemAtIndexPath(*bar->collectionView(), ui::IndexPath::forItem(2, 0)));
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->menuIconImageView()->image()->systemName(), "house");
}

}  // namespace
}  // namespace qvs::screens
