#pragma once
// The icon menu bar at the top of the content shell: one icon cell per
// segment in a collection view, and an indicator bar under the chosen one
// that slides there before the delegate hears of the choice.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Referenceable.h"
#include "platform/ui/View.h"

namespace qvs::screens {

class MenuBarDelegate : public virtual ui::Referenceable {
 public:
  ~MenuBarDelegate() override = default;
  virtual void didSelectMenuItem(long index) = 0;
};

class MenuCell : public ui::CollectionViewCell {
 public:
  explicit MenuCell(ui::Rect frame = {});

  ui::CGFloat menuCellSize() const { return menuCellSize_; }
  const std::shared_ptr<ui::ImageView>& menuIconImageView() const { return menuIconImageView_; }

  // The icon's tint follows the selection: "ButtonSelected" or "ButtonNormal".
  void setSelected(bool selected) override;

 private:
  ui::CGFloat menuCellSize_ = 28;
  std::shared_ptr<ui::ImageView> menuIconImageView_;
};

class MenuBar : public ui::View,
                public ui::CollectionViewDataSource,
                public ui::CollectionViewDelegateFlowLayout {
 public:
  // The designated initialiser: initial values only, no subviews.
  explicit MenuBar(ui::Rect frame);
  // The bar the shell uses: the collection view, item 0 selected, the
  // indicator bar.
  MenuBar(std::size_t numberOfSegments, ui::Rect frame);
  ~MenuBar() override;

  double animationDuration() const { return animationDuration_; }
  const std::string& cellId() const { return cellId_; }
  const std::vector<std::string>& menuImageNames() const { return menuImageNames_; }
  std::size_t numberOfSegments() const { return numberOfSegments_; }
  ui::CGFloat horizontalViewBarHeight() const { return horizontalViewBarHeight_; }
  ui::CGFloat segmentWidthMultiplier() const { return segmentWidthMultiplier_; }

  MenuBarDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(MenuBarDelegate* delegate) { delegate_ = delegate; }

  const std::shared_ptr<ui::CollectionView>& collectionView();
  const ui::LayoutConstraintPtr& horizontalBarLeftAnchorConstraint() const {
    return horizontalBarLeftAnchorConstraint_;
  }
  // The indicator bar under the chosen segment (none before setupHorizontalBar).
  const std::shared_ptr<ui::View>& horizontalBar() const { return horizontalBar_; }

  // Collection view data source and flow-layout delegate.
  std::size_t numberOfItemsInSection(ui::CollectionView& collectionView,
                                     std::size_t section) override;
  std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
      ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
  std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                 ui::CollectionViewLayout& layout,
                                                 const ui::IndexPath& indexPath) override;
  std::optional<ui::CGFloat> minimumInteritemSpacingForSectionAtIndex(
      ui::CollectionView& collectionView, ui::CollectionViewLayout& layout,
      std::size_t section) override;
  void didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                const ui::IndexPath& indexPath) override;

 private:
  void setupHorizontalBar();
  void animateIndicator(const ui::IndexPath& indexPath);

  double animationDuration_ = 0.5;
  std::string cellId_ = "MenuBarCellId";
  std::vector<std::string> menuImageNames_{"house", "list.dash"};
  std::size_t numberOfSegments_ = 2;
  ui::CGFloat horizontalViewBarHeight_ = 3;
  ui::CGFloat segmentWidthMultiplier_ = 2;
  ui::WeakRef<MenuBarDelegate> delegate_;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<ui::View> horizontalBar_;
  ui::LayoutConstraintPtr horizontalBarLeftAnchorConstraint_;
};

}  // namespace qvs::screens
