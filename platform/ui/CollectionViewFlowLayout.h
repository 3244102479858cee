#pragma once
// The flow layout: items in lines along the cross axis, lines along the
// scroll axis, a header before and a footer after each section.
//
// As on the platform, a line with several items is justified (the space
// left over goes between them), a line with one item centres it, and items
// of different sizes are centred across their line. Headers and footers
// span the collection view across the scroll axis. With
// sectionHeadersPinToVisibleBounds a header stays at the top of the visible
// area while its section is in view, is pushed away by the end of its
// section, and never moves before its own place (so a negative content
// offset leaves it where it is). The delegate (CollectionViewDelegateFlowLayout)
// overrides sizes, insets and spacings per item or section.

#include <vector>

#include "platform/ui/CollectionViewLayout.h"

namespace ui {

enum class CollectionViewScrollDirection { Vertical, Horizontal };

class CollectionViewFlowLayout : public CollectionViewLayout {
 public:
  static constexpr long kPinnedHeaderZIndex = 1024;

  CollectionViewScrollDirection scrollDirection() const { return scrollDirection_; }
  void setScrollDirection(CollectionViewScrollDirection d);
  Size itemSize() const { return itemSize_; }
  void setItemSize(Size s);
  CGFloat minimumLineSpacing() const { return minimumLineSpacing_; }
  void setMinimumLineSpacing(CGFloat v);
  CGFloat minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
  void setMinimumInteritemSpacing(CGFloat v);
  const EdgeInsets& sectionInset() const { return sectionInset_; }
  void setSectionInset(const EdgeInsets& v);
  Size headerReferenceSize() const { return headerReferenceSize_; }
  void setHeaderReferenceSize(Size s);
  Size footerReferenceSize() const { return footerReferenceSize_; }
  void setFooterReferenceSize(Size s);
  bool sectionHeadersPinToVisibleBounds() const { return pinHeaders_; }
  void setSectionHeadersPinToVisibleBounds(bool v);

  void prepareLayout() override;
  Size collectionViewContentSize() const override { return contentSize_; }
  LayoutAttributesList layoutAttributesForElementsInRect(const Rect& rect) const override;
  std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
      const IndexPath& indexPath) const override;
  std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
      const std::string& kind, const IndexPath& indexPath) const override;
  bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const override;

 private:
  struct Section {
    Rect header;
    Rect footer;
    std::vector<Rect> items;
    CGFloat end = 0;  // along the scroll axis, after the footer
  };

  std::shared_ptr<CollectionViewLayoutAttributes> headerAttributes(std::size_t section) const;

  CollectionViewScrollDirection scrollDirection_ = CollectionViewScrollDirection::Vertical;
  Size itemSize_{50, 50};
  CGFloat minimumLineSpacing_ = 10;
  CGFloat minimumInteritemSpacing_ = 10;
  EdgeInsets sectionInset_;
  Size headerReferenceSize_;
  Size footerReferenceSize_;
  bool pinHeaders_ = false;

  std::vector<Section> sections_;
  Size contentSize_;
};

}  // namespace ui
