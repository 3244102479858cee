/*
 * Builds a details row from two labels and a line, each made on first use by its accessor, and
 * ties them together with constraints. The line carries the layout: the labels take their outer
 * edges from it, and the left label rests above it. Reuse and highlighting pass through helpers
 * that are defined outside this class.
 */
#include "app/screens/SecondVCCell.h"

#include <string>

#include "app/screens/Cells.h"
#include "platform/ui/Color.h"
#include "platform/ui/LayoutConstraint.h"

namespace qvs::screens {

SecondVCCell::SecondVCCell(ui::Rect frame) : ui::CollectionViewCell(frame) {
  auto& content = *contentView();
  content.setBackgroundColor(ui::Color::named("Background"));
  // These three calls create the views. The loop below reads the members directly, so without them
  // it would add null pointers.
  auto& left = *leftLabel();
  auto& right = *rightLabel();
  auto& line = *separatorView();
  // The casts give the list a single element type, which a braced list in a range-for needs.
  for (const auto& view : {std::static_pointer_cast<ui::View>(leftLabel_),
                           std::static_pointer_cast<ui::View>(rightLabel_), separatorView_}) {
    content.addSubview(view);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  // In a cell 390 wide the line is 350 wide and centred, which leaves 20 at each side. Counted
  // from the bottom, 5 of space, 1 of line and 5 of space put the labels' lower edge 11 above the
  // content's edge.
  ui::LayoutConstraint::activateConstraints({
      left.bottomAnchor().constraintEqualToAnchor(line.topAnchor(), -5),
      left.leftAnchor().constraintEqualToAnchor(line.leftAnchor()),
      right.centerYAnchor().constraintEqualToAnchor(left.centerYAnchor()),
      right.rightAnchor().constraintEqualToAnchor(line.rightAnchor()),
      right.leftAnchor().constraintGreaterThanOrEqualToSystemSpacingAfterAnchor(left.rightAnchor(),
                                                                                1),
      line.centerXAnchor().constraintEqualToAnchor(centerXAnchor()),
      line.heightAnchor().constraintEqualToConstant(1),
      line.widthAnchor().constraintEqualToAnchor(widthAnchor(), -40),
      line.bottomAnchor().constraintEqualToAnchor(content.bottomAnchor(), -5),
  });
}

const std::shared_ptr<ui::Label>& SecondVCCell::leftLabel() {
  if (!leftLabel_) leftLabel_ = makeLabel(ui::TextAlignment::Left, "Title", ui::FontWeight::Light);
  return leftLabel_;
}

const std::shared_ptr<ui::Label>& SecondVCCell::rightLabel() {
  return lazyValueLabel(rightLabel_, "SubtitleNumbers", ui::FontWeight::Light);
}

const std::shared_ptr<ui::View>& SecondVCCell::separatorView() {
  if (!separatorView_) {
    separatorView_ = std::make_shared<ui::View>();
    separatorView_->setBackgroundColor(ui::Color::named("ButtonSelected"));
    // The line starts hidden and is shown from outside this class. The labels stay constrained to
    // it either way.
    separatorView_->setHidden(true);
  }
  return separatorView_;
}

void SecondVCCell::prepareForReuse() {
  prepareCellForReuse<ui::CollectionViewCell>(*this, [](SecondVCCell& cell) {
    cell.leftLabel()->setText(std::string());
    cell.rightLabel()->setText(std::string());
    cell.rightLabel()->setTextColor(ui::Color::named("SubtitleNumbers"));
  });
}

void SecondVCCell::setHighlighted(bool highlighted) {
  ui::CollectionViewCell::setHighlighted(highlighted);
  animateHighlight(*this);
}

}  // namespace qvs::screens
