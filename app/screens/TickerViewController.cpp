/*
 * Writes a number with two decimals and shows each character in a column of its own inside a
 * horizontal list. The data source methods read stringValue and pick characters, fonts and widths
 * by position, counted mostly from the end, where the point and the two decimals stand. Once the
 * view has appeared, setValue scrolls the columns' tables to the text. It does not reload the
 * list, so the number of columns and the characters each one holds can differ from what a new text
 * needs.
 */
#include "app/screens/TickerViewController.h"

#include <algorithm>
#include <cstdio>

#include "app/metrics/Helpers.h"
#include "app/screens/TickerColumnCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/Color.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/TableView.h"

namespace qvs::screens {

namespace {

// Both spacings are zero because insetForSectionAtIndex adds up the column widths alone. The empty
// frame is replaced by the constraints made in viewDidLoad.
std::shared_ptr<ui::CollectionView> makeCollectionView() {
  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
  layout->setMinimumInteritemSpacing(0);
  layout->setMinimumLineSpacing(0);
  return std::make_shared<ui::CollectionView>(ui::Rect::zero(), layout);
}

}  // namespace

std::string TickerViewController::text(double number) {
  char buffer[400];  // "%.2f" of the largest double needs 312 bytes
  // The result is the full length without the terminator, even if the text was cut, so it is
  // capped at what the buffer can hold. 12.5 gives "12.50", and 99.999 rounds up to "100.00".
  const int n = std::snprintf(buffer, sizeof buffer, "%.2f", number);
  if (n < 0) return std::string();
  return std::string(buffer, std::min(static_cast<std::size_t>(n), sizeof buffer - 1));
}

// Members are initialised in the order of their declaration, with stringValue before numberValue,
// so the text is made from the parameter and not from the field.
TickerViewController::TickerViewController(double number)
    : stringValue(text(number)), numberValue(number), collectionView_(makeCollectionView()) {}

void TickerViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto& list = *collectionView_;
  list.setBackgroundColor(ui::Color::white());
  list.setDelegate(this);
  list.setDataSource(this);
  list.registerClass<TickerColumnCell>(TickerColumnCell::kIdentifier);
  auto& root = *view();
  root.addSubview(collectionView_);
  list.setTranslatesAutoresizingMaskIntoConstraints(false);
  using ui::LayoutAttribute;
  using ui::LayoutConstraint;
  using ui::LayoutRelation;
  // The list is centred, as wide as the view and 50 high, which leaves room for the 48-high
  // columns.
  root.addConstraints({
      LayoutConstraint::constraintWithItem(&list, LayoutAttribute::CenterX, LayoutRelation::Equal,
                                           &root, LayoutAttribute::CenterX, 1, 0),
      LayoutConstraint::constraintWithItem(&list, LayoutAttribute::CenterY, LayoutRelation::Equal,
                                           &root, LayoutAttribute::CenterY, 1, 0),
      LayoutConstraint::constraintWithItem(&list, LayoutAttribute::Height, LayoutRelation::Equal,
                                           nullptr, LayoutAttribute::NotAnAttribute, 1,
                                           kTickerHeight),
      LayoutConstraint::constraintWithItem(&list, LayoutAttribute::Width, LayoutRelation::Equal,
                                           &root, LayoutAttribute::Width, 1, 0),
  });
  root.setBackgroundColor(ui::Color::white());
}

void TickerViewController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  // The columns must exist before they can be scrolled, so the value is applied here and not in
  // viewDidLoad.
  setValue(numberValue);
}

void TickerViewController::setValue(double number) {
  // Both fields change before the loop, so they hold the new number even when the loop ends early.
  numberValue = number;
  stringValue = text(number);
  const std::size_t n = characterCount();
  for (std::size_t i = 0; i < n; ++i) {
    auto column = std::dynamic_pointer_cast<TickerColumnCell>(
        collectionView_->cellForItemAtIndexPath(ui::IndexPath::forItem(i, 0)));
    // No column is there for this position, for instance when the text has grown longer than the
    // list, so the update ends here.
    if (!column) return;
    const std::string c = metrics::characterAt(stringValue, static_cast<std::int64_t>(i));
    const auto& rows = column->characters;
    const auto found = std::find(rows.begin(), rows.end(), c);
    // A character that the column does not hold ends the whole update, not just this column's.
    // Going from "12.50" to "123.45", position 2 wants "3" but has the point column, so positions
    // 3 and 4 keep their digits.
    if (found == rows.end()) return;
    // A moving column is skipped while the ones after it are still updated. Nothing repeats the
    // skipped scroll later; that takes another setValue.
    if (column->isScrolling) continue;
    const auto row = static_cast<std::size_t>(found - rows.begin());
    column->tableView()->scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0),
                                                ui::TableViewScrollPosition::Middle, true);
  }
}

// "%.2f" writes ASCII only, one character per byte.
std::size_t TickerViewController::characterCount() const {
  return stringValue.size();
}

std::size_t TickerViewController::numberOfSectionsInCollectionView(ui::CollectionView&) {
  return 1;
}

std::size_t TickerViewController::numberOfItemsInSection(ui::CollectionView&, std::size_t) {
  return characterCount();
}

std::shared_ptr<ui::CollectionViewCell> TickerViewController::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto column = std::dynamic_pointer_cast<TickerColumnCell>(
      collectionView.dequeueReusableCellWithReuseIdentifier(TickerColumnCell::kIdentifier,
                                                            indexPath));
  if (!column) return std::make_shared<ui::CollectionViewCell>();
  const std::size_t row = indexPath.item();
  const std::size_t n = characterCount();
  const std::string c = metrics::characterAt(stringValue, static_cast<std::int64_t>(row));
  if (std::find(numericAlphabet.begin(), numericAlphabet.end(), c) != numericAlphabet.end()) {
    column->characters = numericAlphabet;
    // The last two positions are the decimals. In "12.50" n is 5, so positions 3 and 4 are small
    // and positions 0 and 1 are large.
    const bool decimal = row + 1 == n || row + 2 == n;
    column->size = decimal ? TickerColumnCell::Size::small : TickerColumnCell::Size::large;
  } else {
    // A sign or the point has this one row and nowhere to scroll. The point's mini size gives the
    // 40 font and the sign's small size the 35 font.
    column->characters = {c};
    column->size = c == "." ? TickerColumnCell::Size::mini : TickerColumnCell::Size::small;
  }
  // The table reads characters and size while it builds rows, so the reload has to follow both; a
  // reused column would otherwise show its former rows.
  column->tableView()->reloadData();
  return column;
}

std::optional<ui::Size> TickerViewController::sizeForItemAtIndexPath(
    ui::CollectionView&, ui::CollectionViewLayout&, const ui::IndexPath& indexPath) {
  const std::size_t row = indexPath.item();
  const std::size_t n = characterCount();
  ui::CGFloat width = 32;
  // The first character, digit or sign, and the two decimals are 20 wide, the point 8 and the rest
  // 32. "12.50" gives 20, 32, 8, 20, 20.
  if (row == 0 || row + 1 == n || row + 2 == n) {
    width = 20;
  } else if (row + 3 == n) {
    width = 8;
  }
  return ui::Size{width, kColumnHeight};
}

// Centres the columns. A number too wide for the view starts at the left
// edge instead of running off it.
std::optional<ui::EdgeInsets> TickerViewController::insetForSectionAtIndex(
    ui::CollectionView& collectionView, ui::CollectionViewLayout&, std::size_t) {
  const auto n = static_cast<ui::CGFloat>(characterCount());
  // The 68 is 20 for the first character, 8 for the point and 40 for the decimals; the other n - 4
  // columns take 32 each. "12.50" uses 100, so a list 390 wide gets 145 at each side. These
  // numbers must change together with sizeForItemAtIndexPath.
  const ui::CGFloat used = (n - 4) * 32 + 68;
  const ui::CGFloat side =
      std::max<ui::CGFloat>(0, (collectionView.frame().size.width - used) * 0.5);
  return ui::EdgeInsets{0, side, 0, side};
}

}  // namespace qvs::screens
