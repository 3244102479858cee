/*
 * Stretches the first section's header over the gap that opens when the list is pulled down, and
 * builds a header view with a thin bottom line. The layout edits the flow layout's own attributes
 * in place, leaving the cells and the other headers as computed.
 */
#include "app/screens/AllMetricsTopHeader.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/Color.h"
#include "platform/ui/LayoutConstraint.h"

namespace qvs::screens {

bool TopHeaderCustomFlowLayout::shouldInvalidateLayoutForBoundsChange(const ui::Rect&) const {
  return true;
}

ui::LayoutAttributesList TopHeaderCustomFlowLayout::layoutAttributesForElementsInRect(
    const ui::Rect& rect) const {
  auto attributes = ui::CollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
  const ui::CollectionView* view = collectionView();
  if (attributes.empty() || view == nullptr) return {};
  const ui::CGFloat y = view->contentOffset().y;
  for (const auto& a : attributes) {
    if (!a || a->representedElementKind != ui::CollectionElementKindSectionHeader) continue;
    if (a->indexPath.section != 0 || y > 0) continue;
    // Subtracting a negative y adds height: a 5-point header at y = -50 gets origin -50 and height
    // 55, so its bottom edge stays at 5.
    a->frame = ui::Rect(0, y, view->frame().size.width, a->frame.size.height - y);
  }
  return attributes;
}

TopHeaderView::TopHeaderView(ui::Rect frame) : ui::CollectionReusableView(frame) {
  // This call creates the view, so it must come before the member is added.
  auto& line = *separatorView();
  addSubview(separatorView_);
  line.setTranslatesAutoresizingMaskIntoConstraints(false);
  ui::LayoutConstraint::activateConstraints({
      line.centerXAnchor().constraintEqualToAnchor(centerXAnchor()),
      line.heightAnchor().constraintEqualToConstant(1),
      line.widthAnchor().constraintEqualToAnchor(widthAnchor()),
      line.bottomAnchor().constraintEqualToAnchor(bottomAnchor(), 1),
  });
}

const std::shared_ptr<ui::View>& TopHeaderView::separatorView() {
  if (!separatorView_) {
    separatorView_ = std::make_shared<ui::View>();
    separatorView_->setBackgroundColor(ui::Color::named("ButtonNormal"));
  }
  return separatorView_;
}

}  // namespace qvs::screens
