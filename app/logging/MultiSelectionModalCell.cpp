/*
 * Builds a table row with a centred title and a separator, leaving the background, the separator's
 * layout and the reset for reuse to helpers shared with other screens. The title and separator are
 * made on first use, which happens in the constructor.
 */
#include "app/logging/MultiSelectionModalCell.h"

#include "app/screens/Cells.h"
#include "platform/ui/LayoutConstraint.h"

namespace qvs::logging {

using ui::LayoutConstraint;

MultiSelectionModalCell::MultiSelectionModalCell(ui::TableViewCellStyle style,
                                                 std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  screens::setUpCellBackground(*this);
  // Must precede the constraints below, which need the title inside the cell.
  screens::addConstrainedSubviews(*this, {titleLabel(), separatorView()});
  LayoutConstraint::activateConstraints({
      titleLabel()->centerXAnchor().constraintEqualToAnchor(centerXAnchor()),
      titleLabel()->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
  });
  screens::activateSeparatorGroup(*this, *separatorView());
}

const std::shared_ptr<ui::Label>& MultiSelectionModalCell::titleLabel() {
  return screens::lazyLabel(titleLabel_, 15, ui::FontWeight::Semibold);
}

const std::shared_ptr<ui::View>& MultiSelectionModalCell::separatorView() {
  return screens::lazySeparatorView(separatorView_);
}

void MultiSelectionModalCell::prepareForReuse() {
  screens::prepareCellForReuseClearing<ui::TableViewCell>(
      *this, [this]() -> auto& { return titleLabel(); });
}

}  // namespace qvs::logging
