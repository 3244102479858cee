/*
 * Sets up the row's label once: first text and font from the field defaults, centred black text,
 * and four constraints that stretch it over the content view. Both backgrounds are clear, so what
 * lies behind the row shows through.
 */
#include "app/screens/TickerCell.h"

#include <utility>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/LayoutConstraint.h"

namespace qvs::screens {

TickerCell::TickerCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  auto& label = *numberLabel_;
  label.setText(digit);
  label.setFont(ui::Font::systemFont(fontSize, ui::FontWeight::Regular));
  label.setTextAlignment(ui::TextAlignment::Center);
  label.setTextColor(ui::Color::black());
  auto& content = *contentView();
  content.addSubview(numberLabel_);
  label.setTranslatesAutoresizingMaskIntoConstraints(false);
  using ui::LayoutAttribute;
  // Ties one edge of the label to the same edge of the content view, with factor 1 and offset 0,
  // so the label is exactly as large as the content.
  auto pin = [&](LayoutAttribute attribute) {
    return ui::LayoutConstraint::constraintWithItem(&label, attribute, ui::LayoutRelation::Equal,
                                                    &content, attribute, 1, 0);
  };
  content.addConstraints({pin(LayoutAttribute::Leading), pin(LayoutAttribute::Trailing),
                          pin(LayoutAttribute::Top), pin(LayoutAttribute::Bottom)});
  setBackgroundColor(ui::Color::clear());
  content.setBackgroundColor(ui::Color::clear());
}

}  // namespace qvs::screens
