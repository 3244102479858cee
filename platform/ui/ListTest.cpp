// Table and collection views: deferred reloads, the visible window, reuse
// pools, deletion and swipe actions, selection, and the flow layout.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/TestHarness.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TestSupport.h"

namespace ui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test fills a small fake with rows or counts, gives it to a list view and calls
// harness.runUntilIdle(), because cells are requested in a later task and not by the call that
// asks for a reload. It then compares the cells on show, the reuse pool and the calls the fake
// logged. One fake object serves as both data source and delegate; it is passed by address and
// declared before the view, so it outlives it. Expected numbers follow from fixed sizes, such as
// 80-point rows in a 400-point table.
class ListTest : public ::testing::Test {
 protected:
  // The harness member is built before this body runs and destroyed after the destructor's body,
  // so both resets happen while the harness exists.
  ListTest() { resetForTesting(); }
  ~ListTest() override { resetForTesting(); }

  dispatch::TestHarness harness;
};

// A type of its own lets Rows tell by dynamic cast whether the table handed out the class it
// expects, and lets a test count how often a cell was prepared.
struct CountingCell : TableViewCell {
  using TableViewCell::TableViewCell;
  void prepareForReuse() override {
    TableViewCell::prepareForReuse();
    ++prepared;
    // Sets an empty text, not an absent one, so a prepared cell differs from one that never had a
    // text.
    textLabel()->setText("");
  }
  int prepared = 0;
  // Rows sets it on each fill and nothing clears it, so a true value on a reused cell shows that
  // state outside prepareForReuse survives.
  bool configuredOnce = false;  // prepareForReuse leaves it alone
};

// The vectors log calls in order. Tests clear asked between steps so that each expectation covers
// one reload only.
struct Rows : TableViewDataSource, TableViewDataSourceEditing, TableViewDelegate {
  std::size_t numberOfRowsInSection(TableView&, std::size_t) override { return rows.size(); }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table,
                                                       const IndexPath& ip) override {
    // Logged before the dequeue, so a request counts even when the plain fallback cell is
    // returned.
    asked.push_back(ip.row);
    // The cast gives null when the dequeued cell is of another class. This form of dequeue throws
    // for an identifier that was never registered, so the fallback below does not cover that case.
    auto cell =
        std::dynamic_pointer_cast<CountingCell>(table.dequeueReusableCellWithIdentifier("Row", ip));
    // Made without a reuse identifier, so the table has no pool to put this cell in when it leaves
    // the screen.
    if (!cell) return std::make_shared<TableViewCell>(TableViewCellStyle::Default, std::nullopt);
    cell->configuredOnce = true;
    // Reads the row at call time, which is why a change to rows shows only after the next reload.
    // ip.row must be below rows.size().
    cell->textLabel()->setText(rows[ip.row]);
    return cell;
  }
  void commitEditingStyle(TableView& table, TableViewCellEditingStyle style,
                          const IndexPath& ip) override {
    // Logged ahead of the style check, so commits other than Delete are recorded too.
    committed.push_back(ip.row);
    if (style != TableViewCellEditingStyle::Delete) return;
    // The model must shrink before the table is told: the table compares its counts with the data
    // source and throws std::logic_error if they do not follow the deletion. With 4 rows and one
    // deleted, it must find 3.
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(ip.row));
    table.deleteRowsAtIndexPaths({ip}, TableViewRowAnimation::Fade);
  }
  // The visible-row arithmetic in the table tests rests on this height, which counts only where
  // Rows is also set as the delegate.
  CGFloat heightForRowAtIndexPath(TableView&, const IndexPath&) override { return 80; }
  void didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
    selected.push_back(ip.row);
  }

  std::vector<std::string> rows;
  std::vector<std::size_t> asked;
  std::vector<std::size_t> committed;
  std::vector<std::size_t> selected;
};

// numbered(3) gives "row 0", "row 1" and "row 2"; 0 gives an empty vector.
std::vector<std::string> numbered(std::size_t n) {
  std::vector<std::string> v;
  for (std::size_t i = 0; i < n; ++i) v.push_back("row " + std::to_string(i));
  return v;
}

std::shared_ptr<TableView> makeTable(Rows& rows) {
  auto table = std::make_shared<TableView>(Rect{0, 0, 390, 400});
  // The identifier must match the "Row" that cellForRowAtIndexPath dequeues, or the first load
  // throws.
  table->registerClass<CountingCell>("Row");
  table->setDataSource(&rows);
  table->setDelegate(&rows);
  return table;
}

TEST_F(ListTest, ReloadAsksForCellsAfterTheCurrentTaskAndOnlyForVisibleRows) {
  Rows rows;
  rows.rows = numbered(20);
  auto table = makeTable(rows);
  harness.runUntilIdle();
  // 400 points of 80-point rows: rows 0 to 4.
  EXPECT_THAT(rows.asked, ElementsAre(0, 1, 2, 3, 4));
  EXPECT_EQ(table->indexPathsForVisibleRows().size(), 5u);

  rows.asked.clear();
  rows.rows[0] = "changed";
  table->reloadData();
  // Nothing is asked yet, and the cell on show still reads "row 0" although the source already
  // says "changed": the reload waits for the run loop.
  EXPECT_THAT(rows.asked, IsEmpty());
  EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath::forRow(0, 0))->textLabel()->text(), "row 0");
  harness.runUntilIdle();
  EXPECT_THAT(rows.asked, ElementsAre(0, 1, 2, 3, 4));
  EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath::forRow(0, 0))->textLabel()->text(), "changed");

  // Scrolling shows other rows; the ones that left go back to the pool.
  rows.asked.clear();
  // From offset 0 this leaves the content at 800, so 800 to 1200 shows: 800 / 80 = 10 is the first
  // row, and row 15 would begin at the lower edge.
  table->simulateDrag({0, 800});
  harness.runUntilIdle();
  EXPECT_THAT(rows.asked, ElementsAre(10, 11, 12, 13, 14));
  EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath::forRow(0, 0)), nullptr);
  EXPECT_EQ(table->pooledCellCount("Row"), 0u);  // all five were handed out again
}

TEST_F(ListTest, ReusedCellsArePreparedAndKeepWhatPreparationLeaves) {
  Rows rows;
  rows.rows = numbered(3);
  auto table = makeTable(rows);
  harness.runUntilIdle();
  // Plain addresses are enough here, since the test compares which objects are shown and not what
  // they contain.
  std::vector<TableViewCell*> before;
  for (const auto& c : table->visibleCells()) before.push_back(c.get());

  table->reloadData();
  harness.runUntilIdle();
  std::vector<TableViewCell*> after;
  for (const auto& c : table->visibleCells()) after.push_back(c.get());
  EXPECT_EQ(before, after);  // each row gets its own cell back
  for (const auto& c : table->visibleCells()) {
    auto* cell = static_cast<CountingCell*>(c.get());
    // Two loads but one preparation: a cell made for the first load is not prepared, only one that
    // is reused.
    EXPECT_EQ(cell->prepared, 1);
    EXPECT_TRUE(cell->configuredOnce);
  }

  // Fewer rows: the cell that is no longer needed waits in the pool.
  rows.rows.pop_back();
  table->reloadData();
  harness.runUntilIdle();
  EXPECT_EQ(table->visibleCells().size(), 2u);
  EXPECT_EQ(table->pooledCellCount("Row"), 1u);
}

TEST_F(ListTest, DequeueNeedsARegisteredIdentifierAndOtherCellsAreShownUnpooled) {
  Rows rows;
  rows.rows = numbered(2);
  auto table = std::make_shared<TableView>(Rect{0, 0, 390, 400});
  // The two dequeue forms differ for an unknown identifier: with an index path it throws, without
  // one it returns null.
  EXPECT_THROW(table->dequeueReusableCellWithIdentifier("Row", IndexPath{}), std::invalid_argument);
  EXPECT_EQ(table->dequeueReusableCellWithIdentifier("Row"), nullptr);
  // Registered under the identifier, but of another class than the data
  // source expects: it gets plain cells instead.
  table->registerClass<TableViewCell>("Row");
  // No delegate is set, so the 80-point height does not apply in this test.
  table->setDataSource(&rows);
  harness.runUntilIdle();
  ASSERT_EQ(table->visibleCells().size(), 2u);
  EXPECT_EQ(dynamic_cast<CountingCell*>(table->visibleCells()[0].get()), nullptr);
  EXPECT_FALSE(table->visibleCells()[0]->reuseIdentifier().has_value());
  table->reloadData();
  harness.runUntilIdle();
  // The reload replaced cells that carry no identifier, so none of them reached the pool.
  EXPECT_EQ(table->pooledCellCount("Row"), 0u);
}

TEST_F(ListTest, SwipeToDeleteCommitsAndDeletesTheRow) {
  Rows rows;
  rows.rows = numbered(4);
  auto table = makeTable(rows);
  harness.runUntilIdle();
  // Rows does not supply a swipe configuration, so the single Delete action checked here comes
  // from the table itself.
  auto config = table->trailingSwipeActionsConfigurationForRowAtIndexPath(IndexPath::forRow(1, 0));
  ASSERT_TRUE(config);
  ASSERT_EQ(config->actions().size(), 1u);
  EXPECT_EQ(config->actions()[0]->title(), "Delete");
  EXPECT_EQ(config->actions()[0]->style(), ContextualActionStyle::Destructive);

  // Both cells are held across the deletion, so they can be compared afterwards even if the table
  // lets go of them.
  auto removed = table->cellForRowAtIndexPath(IndexPath::forRow(1, 0));
  auto third = table->cellForRowAtIndexPath(IndexPath::forRow(2, 0));
  // The whole chain runs inside this call: the action commits the edit, Rows erases the string and
  // the table deletes the row. The checks below need no run of the harness.
  EXPECT_EQ(table->performTrailingSwipeAction(IndexPath::forRow(1, 0)), true);
  EXPECT_THAT(rows.committed, ElementsAre(1));
  ASSERT_EQ(table->recordedDeletions().size(), 1u);
  EXPECT_EQ(table->recordedDeletions()[0].animation, TableViewRowAnimation::Fade);
  EXPECT_EQ(table->numberOfRowsInSection(0), 3u);
  // The cell of row 2 moves up to row 1 as the same object; it is not fetched again.
  EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath::forRow(1, 0)), third);
  EXPECT_EQ(removed->superview(), nullptr);
  EXPECT_EQ(table->pooledCellCount("Row"), 1u);

  // A data source whose counts do not follow the deletion is an error.
  EXPECT_THROW(
      table->deleteRowsAtIndexPaths({IndexPath::forRow(0, 0)}, TableViewRowAnimation::Fade),
      std::logic_error);
}

TEST_F(ListTest, TappingARowSelectsItAndTellsTheDelegate) {
  Rows rows;
  rows.rows = numbered(3);
  auto table = makeTable(rows);
  EXPECT_FALSE(table->tapRowAtIndexPath(IndexPath::forRow(0, 0)));  // nothing shown yet
  harness.runUntilIdle();
  EXPECT_TRUE(table->tapRowAtIndexPath(IndexPath::forRow(2, 0)));
  EXPECT_THAT(rows.selected, ElementsAre(2));
  EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath::forRow(2, 0));
  EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath::forRow(2, 0))->isSelected());
}

// ---- collection views ----

struct Icon : CollectionViewCell {
  using CollectionViewCell::CollectionViewCell;
  // tinted follows the last value passed in, so a test can see that the view reached the cell
  // through the virtual call.
  void setSelected(bool selected) override {
    CollectionViewCell::setSelected(selected);
    tinted = selected;
  }
  // Only calls with true are counted, so a tap that highlights and then releases adds one.
  void setHighlighted(bool highlighted) override {
    CollectionViewCell::setHighlighted(highlighted);
    if (highlighted) ++highlights;
  }
  bool tinted = false;
  int highlights = 0;
};

struct Header : CollectionReusableView {
  using CollectionReusableView::CollectionReusableView;
};

struct Items : CollectionViewDataSource, CollectionViewDelegateFlowLayout {
  std::size_t numberOfSectionsInCollectionView(CollectionView&) override { return sections; }
  std::size_t numberOfItemsInSection(CollectionView&, std::size_t) override { return items; }
  std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& cv,
                                                             const IndexPath& ip) override {
    asked.push_back(ip);
    return cv.dequeueReusableCellWithReuseIdentifier("Icon", ip);
  }
  std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(
      CollectionView& cv, const std::string& kind, const IndexPath& ip) override {
    return cv.dequeueReusableSupplementaryViewOfKind(kind, "Header", ip);
  }
  std::optional<Size> sizeForItemAtIndexPath(CollectionView& cv, CollectionViewLayout&,
                                             const IndexPath&) override {
    // Nothing leaves the size to the layout's own item size, which the tests with setItemSize rely
    // on.
    if (!halfWidth) return std::nullopt;
    return Size{cv.frame().size.width / 2, cv.frame().size.height};
  }
  std::optional<CGFloat> minimumInteritemSpacingForSectionAtIndex(CollectionView&,
                                                                  CollectionViewLayout&,
                                                                  std::size_t) override {
    // Zero lets two half-width items fill a line exactly: 195 + 195 = 390. With any gap the second
    // would wrap to the next line.
    return 0;
  }
  void didSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override {
    selected.push_back(ip.item());
  }

  std::size_t sections = 1;
  std::size_t items = 2;
  bool halfWidth = true;
  std::vector<IndexPath> asked;
  std::vector<std::size_t> selected;
};

std::shared_ptr<CollectionView> makeCollection(Items& items, Rect frame,
                                               std::shared_ptr<CollectionViewFlowLayout> layout) {
  auto cv = std::make_shared<CollectionView>(frame, std::move(layout));
  cv->registerClass<Icon>("Icon");
  // Registered for every test, but used only where the layout has a header size.
  cv->registerClass<Header>(CollectionElementKindSectionHeader, "Header");
  cv->setDataSource(&items);
  cv->setDelegate(&items);
  return cv;
}

// The menu bar: two icons side by side, the first selected before any cell
// exists, and taps that reach the delegate even on the selected icon.
TEST_F(ListTest, CollectionViewLaysOutSelectsAndTaps) {
  Items items;
  auto cv = makeCollection(items, {0, 0, 390, 50}, std::make_shared<CollectionViewFlowLayout>());
  // Selecting works before any cell exists: the choice is remembered and applied when the cell is
  // made. Unlike a tap, it does not tell the delegate.
  cv->selectItemAtIndexPath(IndexPath::forItem(0, 0), true, CollectionViewScrollPosition::Top);
  EXPECT_THAT(items.asked, IsEmpty());
  harness.runUntilIdle();
  ASSERT_EQ(cv->visibleCells().size(), 2u);
  auto first = std::static_pointer_cast<Icon>(cv->cellForItemAtIndexPath(IndexPath::forItem(0, 0)));
  auto second =
      std::static_pointer_cast<Icon>(cv->cellForItemAtIndexPath(IndexPath::forItem(1, 0)));
  EXPECT_EQ(first->frame(), Rect(0, 0, 195, 50));
  EXPECT_EQ(second->frame(), Rect(195, 0, 195, 50));
  EXPECT_TRUE(first->tinted);
  EXPECT_THAT(items.selected, IsEmpty());

  EXPECT_TRUE(cv->tapItemAtIndexPath(IndexPath::forItem(1, 0)));
  EXPECT_TRUE(second->tinted);
  EXPECT_FALSE(first->tinted);
  EXPECT_EQ(second->highlights, 1);
  EXPECT_FALSE(second->isHighlighted());
  EXPECT_TRUE(cv->tapItemAtIndexPath(IndexPath::forItem(1, 0)));
  // The second tap hit an item already selected and was still reported, hence two entries.
  EXPECT_THAT(items.selected, ElementsAre(1, 1));
  EXPECT_THROW(cv->dequeueReusableCellWithReuseIdentifier("Nope", IndexPath{}),
               std::invalid_argument);
}

// A presentation that draws rows in less room than their height says how
// much of the content shows: the rows of that part show, and scrolling
// keeps to it.
TEST_F(ListTest, AShownHeightSetsTheRowsThatShowAndWhereScrollingPutsThem) {
  Rows rows;
  rows.rows = numbered(20);
  auto table = makeTable(rows);
  table->setShownHeight(720);
  harness.runUntilIdle();
  // 720 / 80 = 9 rows, where the 400-point bounds would give 5.
  EXPECT_EQ(table->indexPathsForVisibleRows().size(), 9u);
  EXPECT_EQ(table->visibleContentRect(), Rect(0, 0, 390, 720));
  table->scrollToRowAtIndexPath(IndexPath::forRow(19, 0), TableViewScrollPosition::Bottom, false);
  harness.runUntilIdle();
  // The content is 20 * 80 = 1600 high, so the offset is 880 and the first row is 880 / 80 = 11.
  EXPECT_EQ(table->contentOffset().y, 1600 - 720);
  EXPECT_EQ(table->indexPathsForVisibleRows().front(), IndexPath::forRow(11, 0));
  // Fewer than the bounds hold, too.
  table->setShownHeight(160);
  table->scrollToRowAtIndexPath(IndexPath::forRow(5, 0), TableViewScrollPosition::Middle, false);
  harness.runUntilIdle();
  // Row 5 spans 400 to 480 with its middle at 440; less half the shown height, 80, that is 360.
  // The range 360 to 520 touches rows 4, 5 and 6.
  EXPECT_EQ(table->contentOffset().y, 440 - 80);
  EXPECT_EQ(table->indexPathsForVisibleRows().size(), 3u);
  // Nothing: the bounds again, 400 points from 360 on.
  table->setShownHeight(std::nullopt);
  harness.runUntilIdle();
  // 360 to 760 touches rows 4 to 9; the first and last are partly shown and count.
  EXPECT_EQ(table->indexPathsForVisibleRows().size(), 6u);

  Items items;
  items.items = 20;
  items.halfWidth = false;
  auto layout = std::make_shared<CollectionViewFlowLayout>();
  layout->setItemSize({390, 60});
  layout->setMinimumLineSpacing(0);
  auto cv = makeCollection(items, {0, 0, 390, 300}, layout);
  cv->setShownHeight(600);
  harness.runUntilIdle();
  EXPECT_EQ(cv->indexPathsForVisibleItems().size(), 10u);
  cv->scrollToItemAtIndexPath(IndexPath::forItem(19, 0), CollectionViewScrollPosition::Bottom,
                              false);
  harness.runUntilIdle();
  // 20 * 60 = 1200 of content less 600 shown; 600 / 60 makes item 10 the first.
  EXPECT_EQ(cv->contentOffset().y, 1200 - 600);
  EXPECT_EQ(cv->indexPathsForVisibleItems().front(), IndexPath::forItem(10, 0));
}

TEST_F(ListTest, StickyHeadersStayInPlaceAtNegativeOffsetsAndFollowTheVisibleTop) {
  Items items;
  items.sections = 2;
  items.items = 10;
  items.halfWidth = false;
  auto layout = std::make_shared<CollectionViewFlowLayout>();
  layout->setItemSize({390, 60});
  layout->setMinimumLineSpacing(0);
  layout->setHeaderReferenceSize({390, 20});
  layout->setSectionHeadersPinToVisibleBounds(true);
  auto cv = makeCollection(items, {0, 0, 390, 300}, layout);
  harness.runUntilIdle();
  // Section 0: header 0..20, items 20..620; section 1: header 620..640.
  auto headerAt = [&](std::size_t s) {
    // Asks the layout directly, so a new offset can be checked without waiting for the views to be
    // updated.
    return layout->layoutAttributesForSupplementaryViewOfKind(CollectionElementKindSectionHeader,
                                                              IndexPath::forItem(0, s));
  };
  cv->setContentOffset({0, -50});
  EXPECT_EQ(headerAt(0)->frame, Rect(0, 0, 390, 20));
  cv->setContentOffset({0, 100});
  // Inside section 0 the header leaves its natural place and sits at the visible top.
  EXPECT_EQ(headerAt(0)->frame, Rect(0, 100, 390, 20));
  EXPECT_EQ(headerAt(0)->zIndex, CollectionViewFlowLayout::kPinnedHeaderZIndex);
  // Pinned at 610 the header would reach 630 and cover the next one, which starts at 620, so it
  // stops at 620 - 20 = 600.
  cv->setContentOffset({0, 610});  // the end of section 0 pushes its header up
  EXPECT_EQ(headerAt(0)->frame, Rect(0, 600, 390, 20));
  EXPECT_EQ(headerAt(1)->frame, Rect(0, 620, 390, 20));
  harness.runUntilIdle();
  // After the harness has run, the view itself must have the frame the layout reported.
  auto shown = cv->supplementaryViewForElementKind(CollectionElementKindSectionHeader,
                                                   IndexPath::forItem(0, 0));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->frame(), Rect(0, 600, 390, 20));
}

// A layout subclass may change the attributes it hands on (the All Metrics
// browser stretches its top header when the list is pulled down).
struct StretchingLayout : CollectionViewFlowLayout {
  LayoutAttributesList layoutAttributesForElementsInRect(const Rect& rect) const override {
    auto list = CollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
    CGFloat y = collectionView()->contentOffset().y;
    // The list holds pointers, so setting a frame here changes the attributes that are returned.
    for (auto& a : list) {
      if (a->representedElementKind == CollectionElementKindSectionHeader &&
          a->indexPath.section == 0 && y <= 0) {
        // The top follows the offset and the height grows by as much, so the lower edge stays put:
        // at y = -40 a 5-point header spans -40 to 5, 45 high. At y = 0 the height is unchanged.
        a->frame = {0, y, collectionView()->frame().size.width, a->frame.size.height - y};
      }
    }
    return list;
  }
  // The stretch depends on the content offset, so the attributes must be computed again whenever
  // the bounds move.
  bool shouldInvalidateLayoutForBoundsChange(const Rect&) const override { return true; }
};

TEST_F(ListTest, CollectionViewAppliesTheAttributesALayoutSubclassHandsOn) {
  Items items;
  items.halfWidth = false;
  auto layout = std::make_shared<StretchingLayout>();
  layout->setHeaderReferenceSize({390, 5});
  auto cv = makeCollection(items, {0, 0, 390, 300}, layout);
  cv->setContentOffset({0, -40});
  harness.runUntilIdle();
  auto header = cv->supplementaryViewForElementKind(CollectionElementKindSectionHeader,
                                                    IndexPath::forItem(0, 0));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->frame(), Rect(0, -40, 390, 45));
}

// The ticker: columns in a horizontal flow, centred across the line.
TEST_F(ListTest, HorizontalFlowCentresItemsAcrossTheLine) {
  Items items;
  items.items = 3;
  items.halfWidth = false;
  auto layout = std::make_shared<CollectionViewFlowLayout>();
  layout->setScrollDirection(CollectionViewScrollDirection::Horizontal);
  layout->setItemSize({20, 48});
  // Each 48-point item fills a 50-point column, so every item is a line of its own and line
  // spacing is the gap between columns.
  layout->setMinimumLineSpacing(0);
  auto cv = makeCollection(items, {0, 0, 390, 50}, layout);
  harness.runUntilIdle();
  // x is 2 * 20 = 40; y is half the room left over, (50 - 48) / 2 = 1.
  EXPECT_EQ(layout->layoutAttributesForItemAtIndexPath(IndexPath::forItem(2, 0))->frame,
            Rect(40, 1, 20, 48));
  EXPECT_EQ(layout->collectionViewContentSize(), (Size{60, 50}));
}

}  // namespace
}  // namespace ui
