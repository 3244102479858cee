/*
 * Builds attributes for cells and supplementary views, leaving the frame to the calling layout,
 * and lets a layout mark itself out of date.
 */
#include "platform/ui/CollectionViewLayout.h"

#include "platform/ui/CollectionView.h"

namespace ui {

std::shared_ptr<CollectionViewLayoutAttributes> CollectionViewLayoutAttributes::forCell(
    const IndexPath& ip) {
  auto a = std::make_shared<CollectionViewLayoutAttributes>();
  a->indexPath = ip;
  return a;
}

std::shared_ptr<CollectionViewLayoutAttributes>
CollectionViewLayoutAttributes::forSupplementaryView(const std::string& kind, const IndexPath& ip) {
  auto a = std::make_shared<CollectionViewLayoutAttributes>();
  a->representedElementCategory = CollectionElementCategory::SupplementaryView;
  a->representedElementKind = kind;
  a->indexPath = ip;
  return a;
}

// Computes nothing itself: it sets the flag and, once a collection view is attached, asks that
// view for a layout pass.
void CollectionViewLayout::invalidateLayout() {
  invalid_ = true;
  if (collectionView_ != nullptr) collectionView_->setNeedsLayout();
}

}  // namespace ui
