/*
 * Wraps a table in a collection view cell and serves as both its data source and its delegate. The
 * owner fills characters and size and then reloads the table, because changing the fields alone
 * redraws nothing. Scrolling is started from outside through tableView(), and the scroll callbacks
 * keep isScrolling in step with it.
 */
#include "app/screens/TickerColumnCell.h"

#include "app/screens/TickerCell.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/LayoutConstraint.h"

namespace qvs::screens {

TickerColumnCell::TickerColumnCell(ui::Rect frame) : ui::CollectionViewCell(frame) {
  auto& table = *tableView_;
  // The column is moved by code, so a touch must not shift it away from the current value.
  table.setUserInteractionEnabled(false);
  table.registerClass<TickerCell>(TickerCell::kIdentifier);
  table.setDataSource(this);
  table.setDelegate(this);
  table.setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table.setBackgroundColor(ui::Color::clear());
  auto& content = *contentView();
  content.addSubview(tableView_);
  table.setTranslatesAutoresizingMaskIntoConstraints(false);
  using ui::LayoutAttribute;
  auto pin = [&](LayoutAttribute attribute) {
    return ui::LayoutConstraint::constraintWithItem(&table, attribute, ui::LayoutRelation::Equal,
                                                    &content, attribute, 1, 0);
  };
  content.addConstraints({pin(LayoutAttribute::Leading), pin(LayoutAttribute::Trailing),
                          pin(LayoutAttribute::Top), pin(LayoutAttribute::Bottom)});
}

std::size_t TickerColumnCell::numberOfRowsInSection(ui::TableView&, std::size_t) {
  return characters.size();
}

std::shared_ptr<ui::TableViewCell> TickerColumnCell::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<TickerCell>(
      tableView.dequeueReusableCellWithIdentifier(TickerCell::kIdentifier, indexPath));
  if (!cell)
    return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::nullopt);
  // The check keeps the index inside the list. For a row past its end the cell keeps the digit it
  // already had.
  if (indexPath.row < characters.size()) cell->digit = characters[indexPath.row];
  cell->numberLabel()->setText(cell->digit);
  // The font is set on each request, since a reused row may come from a time when the column had
  // another size.
  cell->fontSize = size == Size::small ? 35 : 40;
  cell->numberLabel()->setFont(ui::Font::systemFont(cell->fontSize, ui::FontWeight::Regular));
  return cell;
}

void TickerColumnCell::scrollViewDidScroll(ui::ScrollView&) {
  isScrolling = true;
}

void TickerColumnCell::scrollViewDidEndScrollingAnimation(ui::ScrollView&) {
  // Until this runs, setValue passes the column over.
  isScrolling = false;
}

}  // namespace qvs::screens
