/*
 * Lays out a row of icon cells with an indicator strip along the bottom and reports a chosen
 * segment once the strip has arrived. The constructor taking a segment count fills in the numbers
 * first, then creates the collection view, selects item 0 and adds the strip. A tap comes in
 * through the collection view's delegate call, changes the strip's left constraint, animates the
 * layout and only then calls the menu delegate. Cell width, strip width and strip offset all
 * divide by segmentWidthMultiplier_, which keeps the strip aligned with the icons.
 */
#include "app/screens/MenuBar.h"

#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/Color.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewAnimation.h"

namespace qvs::screens {

using ui::LayoutConstraint;

// MenuCell

MenuCell::MenuCell(ui::Rect frame)
    : ui::CollectionViewCell(frame), menuIconImageView_(std::make_shared<ui::ImageView>()) {
  // System symbols need version 13; on an older system the icon stays without an image. "house" is
  // what a cell shows until cellForItemAtIndexPath gives it another.
  if (ui::Device::current().isSystemVersionAtLeast(13)) {
    menuIconImageView_->setImage(ui::Image::systemImageNamed("house"));
  }
  menuIconImageView_->setTintColor(ui::Color::named("ButtonNormal"));

  addSubview(menuIconImageView_);
  menuIconImageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  LayoutConstraint::activateConstraints({
      menuIconImageView_->heightAnchor().constraintEqualToConstant(menuCellSize_),
      menuIconImageView_->widthAnchor().constraintEqualToConstant(menuCellSize_),
      menuIconImageView_->centerXAnchor().constraintEqualToAnchor(centerXAnchor()),
      // The icon sits in the middle of the bar's height as well.
      menuIconImageView_->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
  });
}

// The base class records the selection, then the tint goes on the image view itself, so it wins
// over a tint set on the cell.
void MenuCell::setSelected(bool selected) {
  ui::CollectionViewCell::setSelected(selected);
  menuIconImageView_->setTintColor(ui::Color::named(selected ? "ButtonSelected" : "ButtonNormal"));
}

// MenuBar

MenuBar::MenuBar(ui::Rect frame) : ui::View(frame) {}

MenuBar::MenuBar(std::size_t numberOfSegments, ui::Rect frame) : MenuBar(frame) {
  // Both numbers are set before the collection view exists, because its data source and layout
  // calls read them.
  segmentWidthMultiplier_ = 2;
  numberOfSegments_ = numberOfSegments;

  const auto& collection = collectionView();
  addSubview(collection);
  collection->registerClass<MenuCell>(cellId_);

  collection->setTranslatesAutoresizingMaskIntoConstraints(false);
  LayoutConstraint::activateConstraints({
      collection->heightAnchor().constraintEqualToAnchor(heightAnchor()),
      collection->widthAnchor().constraintEqualToAnchor(widthAnchor()),
      // The icons start at the bar's own top left corner.
      collection->topAnchor().constraintEqualToAnchor(topAnchor()),
      collection->leftAnchor().constraintEqualToAnchor(leftAnchor()),
  });

  // Selecting from code does not pass through didSelectItemAtIndexPath, so nothing slides and the
  // delegate is not told of this first choice.
  collection->selectItemAtIndexPath(ui::IndexPath::forItem(0, 0), true,
                                    ui::CollectionViewScrollPosition::Top);
  setupHorizontalBar();
}

MenuBar::~MenuBar() = default;

// Created on first use and kept. Only the constructor with a segment count adds it to the bar and
// registers the cell class.
const std::shared_ptr<ui::CollectionView>& MenuBar::collectionView() {
  if (!collectionView_) {
    collectionView_ = std::make_shared<ui::CollectionView>(
        ui::Rect{}, std::make_shared<ui::CollectionViewFlowLayout>());
    collectionView_->setBackgroundColor(ui::Color::named("Background"));
    collectionView_->setDataSource(this);
    collectionView_->setDelegate(this);
  }
  return collectionView_;
}

void MenuBar::setupHorizontalBar() {
  horizontalBar_ = std::make_shared<ui::View>();
  addSubview(horizontalBar_);
  horizontalBar_->setBackgroundColor(ui::Color::named("ButtonSelected"));
  horizontalBar_->setTranslatesAutoresizingMaskIntoConstraints(false);

  // Kept in a member because animateIndicator moves the strip by changing this constraint's
  // constant.
  horizontalBarLeftAnchorConstraint_ =
      horizontalBar_->leftAnchor().constraintEqualToAnchor(leftAnchor());
  if (horizontalBarLeftAnchorConstraint_) {
    // For a bar of 390 by 50 the strip is 390 * 1/2 = 195 wide and 3 high, with its top at 47.
    LayoutConstraint::activateConstraints({
        horizontalBarLeftAnchorConstraint_,
        horizontalBar_->bottomAnchor().constraintEqualToAnchor(bottomAnchor()),
        horizontalBar_->widthAnchor().constraintEqualToAnchor(widthAnchor(),
                                                              1 / segmentWidthMultiplier_, 0),
        horizontalBar_->heightAnchor().constraintEqualToConstant(horizontalViewBarHeight_),
    });
  }
}

std::size_t MenuBar::numberOfItemsInSection(ui::CollectionView&, std::size_t) {
  return numberOfSegments_;
}

std::shared_ptr<ui::CollectionViewCell> MenuBar::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto dequeued = collectionView.dequeueReusableCellWithReuseIdentifier(cellId_, indexPath);
  auto cell = std::dynamic_pointer_cast<MenuCell>(dequeued);
  if (!cell) return std::make_shared<ui::CollectionViewCell>();

  // A bar with more segments than icon names leaves the extra icons as made.
  if (ui::Device::current().isSystemVersionAtLeast(13) &&
      indexPath.item() < menuImageNames_.size()) {
    cell->menuIconImageView()->setImage(
        ui::Image::systemImageNamed(menuImageNames_[indexPath.item()]));
  }
  // This tints the cell only; an unselected icon keeps its own "ButtonNormal".
  cell->setTintColor(ui::Color::named("ButtonSelected"));
  return cell;
}

std::optional<ui::Size> MenuBar::sizeForItemAtIndexPath(ui::CollectionView&,
                                                        ui::CollectionViewLayout&,
                                                        const ui::IndexPath&) {
  return ui::Size{frame().size.width / segmentWidthMultiplier_, frame().size.height};
}

std::optional<ui::CGFloat> MenuBar::minimumInteritemSpacingForSectionAtIndex(
    ui::CollectionView&, ui::CollectionViewLayout&, std::size_t) {
  // With no gap, two cells of 195 exactly fill a bar of 390; a gap would push the second one to
  // the next row.
  return 0;
}

void MenuBar::didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath) {
  animateIndicator(indexPath);
}

void MenuBar::animateIndicator(const ui::IndexPath& indexPath) {
  if (horizontalBarLeftAnchorConstraint_) {
    // Item 1 in a bar of 390 gives 390 * 1 / 2 = 195. The strip itself moves when the animation
    // block runs the layout.
    horizontalBarLeftAnchorConstraint_->setConstant(
        frame().size.width * static_cast<ui::CGFloat>(indexPath.item()) / segmentWidthMultiplier_);
  }
  const long item = static_cast<long>(indexPath.item());
  // The bar may be destroyed before the animation ends, so both closures hold it weakly.
  ui::WeakRef<MenuBar> self(this);
  ui::View::animate(
      animationDuration_, 0, 1, 1, ui::ViewAnimationOptionCurveEaseOut,
      [self] {
        if (MenuBar* bar = self.get()) bar->layoutIfNeeded();
      },
      [self, item](bool finished) {
        if (!finished) return;
        MenuBar* bar = self.get();
        if (bar == nullptr) return;
        // The delegate is looked up at the end of the slide, so one replaced meanwhile is the one
        // that hears.
        if (MenuBarDelegate* delegate = bar->delegate()) delegate->didSelectMenuItem(item);
      });
}

}  // namespace qvs::screens
