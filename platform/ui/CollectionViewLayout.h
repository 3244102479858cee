#pragma once
// Collection-view layouts: the abstract layout and the attributes it gives
// each element (item cells and supplementary views such as section
// headers). Attribute queries answer fresh copies, so a subclass may change
// them before handing them on.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/IndexPath.h"

namespace ui {

class CollectionView;

inline const std::string CollectionElementKindSectionHeader = "CollectionElementKindSectionHeader";
inline const std::string CollectionElementKindSectionFooter = "CollectionElementKindSectionFooter";

enum class CollectionElementCategory { Cell, SupplementaryView };

struct CollectionViewLayoutAttributes {
  CollectionElementCategory representedElementCategory = CollectionElementCategory::Cell;
  // The supplementary kind; nothing for cells.
  std::optional<std::string> representedElementKind;
  IndexPath indexPath;
  Rect frame;
  long zIndex = 0;
  bool hidden = false;
  double alpha = 1;

  static std::shared_ptr<CollectionViewLayoutAttributes> forCell(const IndexPath& ip);
  static std::shared_ptr<CollectionViewLayoutAttributes> forSupplementaryView(
      const std::string& kind, const IndexPath& ip);
};

using LayoutAttributesList = std::vector<std::shared_ptr<CollectionViewLayoutAttributes>>;

class CollectionViewLayout {
 public:
  virtual ~CollectionViewLayout() = default;

  // The collection view this layout serves (it keeps the layout).
  CollectionView* collectionView() const { return collectionView_; }

  virtual void prepareLayout() {}
  virtual Size collectionViewContentSize() const = 0;
  virtual LayoutAttributesList layoutAttributesForElementsInRect(const Rect& rect) const = 0;
  virtual std::shared_ptr<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
      const IndexPath& indexPath) const = 0;
  virtual std::shared_ptr<CollectionViewLayoutAttributes>
  layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                             const IndexPath& indexPath) const = 0;
  // Whether a change of the visible bounds (scrolling) calls for a new
  // prepareLayout.
  virtual bool shouldInvalidateLayoutForBoundsChange(const Rect&) const { return false; }
  void invalidateLayout();
  bool isInvalid() const { return invalid_; }

 private:
  friend class CollectionView;
  CollectionView* collectionView_ = nullptr;  // cleared by the collection view
  bool invalid_ = true;
};

}  // namespace ui
