#pragma once
// A collection view: items in sections, placed by a layout object, with
// supplementary views (section headers) beside them.
//
// As with TableView, reloadData() only marks the view: counts, layout and
// cells are asked for in the next display pass (or an explicit
// layoutIfNeeded), and only for the elements whose layout frames intersect
// the visible window (the bounds at the current content offset, or the
// shown part of ScrollView.h). Cells and supplementary views come from
// registered classes through reuse pools; a view that leaves the visible
// window or is replaced by a reload goes back to its pool, and dequeuing
// hands it out again after prepareForReuse().
// A data source may also return a view it made itself (the platform would
// stop the program; the stand-in shows it and does not pool it).
//
// User input: tapItemAtIndexPath() is a tap on a shown item (highlight,
// unhighlight, selection, didSelect), also on an item that is already
// selected; selectItemAtIndexPath() selects without telling the delegate.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewLayout.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"

namespace ui {

class CollectionView;

class CollectionViewDataSource : public virtual Referenceable {
 public:
  ~CollectionViewDataSource() override = default;
  virtual std::size_t numberOfSectionsInCollectionView(CollectionView&) { return 1; }
  virtual std::size_t numberOfItemsInSection(CollectionView& collectionView,
                                             std::size_t section) = 0;
  virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(
      CollectionView& collectionView, const IndexPath& indexPath) = 0;
  virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(
      CollectionView&, const std::string& /*kind*/, const IndexPath&) {
    return nullptr;
  }
};

class CollectionViewDelegate : public ScrollViewDelegate {
 public:
  virtual bool shouldHighlightItemAtIndexPath(CollectionView&, const IndexPath&) { return true; }
  virtual void didHighlightItemAtIndexPath(CollectionView&, const IndexPath&) {}
  virtual void didUnhighlightItemAtIndexPath(CollectionView&, const IndexPath&) {}
  virtual bool shouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) { return true; }
  virtual void didSelectItemAtIndexPath(CollectionView&, const IndexPath&) {}
  // Whether didSelectItemAtIndexPath is implemented (the platform asks the
  // delegate); a tap on an item of a delegate without it does nothing.
  virtual bool handlesSelection() const { return false; }
  virtual void didDeselectItemAtIndexPath(CollectionView&, const IndexPath&) {}
  virtual void willDisplayCell(CollectionView&, CollectionViewCell&, const IndexPath&) {}
};

// What a flow layout asks its collection view's delegate; nothing means
// "use the layout's own property".
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
 public:
  virtual std::optional<Size> sizeForItemAtIndexPath(CollectionView&, CollectionViewLayout&,
                                                     const IndexPath&) {
    return std::nullopt;
  }
  virtual std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView&, CollectionViewLayout&,
                                                           std::size_t) {
    return std::nullopt;
  }
  virtual std::optional<CGFloat> minimumLineSpacingForSectionAtIndex(CollectionView&,
                                                                     CollectionViewLayout&,
                                                                     std::size_t) {
    return std::nullopt;
  }
  virtual std::optional<CGFloat> minimumInteritemSpacingForSectionAtIndex(CollectionView&,
                                                                          CollectionViewLayout&,
                                                                          std::size_t) {
    return std::nullopt;
  }
  virtual std::optional<Size> referenceSizeForHeaderInSection(CollectionView&,
                                                              CollectionViewLayout&, std::size_t) {
    return std::nullopt;
  }
  virtual std::optional<Size> referenceSizeForFooterInSection(CollectionView&,
                                                              CollectionViewLayout&, std::size_t) {
    return std::nullopt;
  }
};

enum class CollectionViewScrollPosition {
  None,
  Top,
  CenteredVertically,
  Bottom,
  Left,
  CenteredHorizontally,
  Right,
};

class CollectionView : public ScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
  using SupplementaryFactory = std::function<std::shared_ptr<CollectionReusableView>()>;

  CollectionView(Rect frame, std::shared_ptr<CollectionViewLayout> layout);
  ~CollectionView() override;

  const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }
  void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);
  CollectionViewDataSource* dataSource() const { return dataSource_.get(); }
  void setDataSource(CollectionViewDataSource* dataSource);
  CollectionViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(CollectionViewDelegate* delegate);
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool v) { allowsSelection_ = v; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool v) { allowsMultipleSelection_ = v; }

  void registerClass(CellFactory factory, const std::string& reuseIdentifier);
  void registerClass(SupplementaryFactory factory, const std::string& kind,
                     const std::string& reuseIdentifier);
  template <class T>
  void registerClass(const std::string& reuseIdentifier) {
    registerClass(CellFactory([] { return std::make_shared<T>(Rect{}); }), reuseIdentifier);
  }
  template <class T>
  void registerClass(const std::string& kind, const std::string& reuseIdentifier) {
    registerClass(SupplementaryFactory([] { return std::make_shared<T>(Rect{}); }), kind,
                  reuseIdentifier);
  }
  // Throw std::invalid_argument when nothing is registered for the
  // identifier (and kind).
  std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(
      const std::string& identifier, const IndexPath& indexPath);
  std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryViewOfKind(
      const std::string& kind, const std::string& identifier, const IndexPath& indexPath);
  std::size_t pooledCellCount(const std::string& identifier) const;

  void reloadData();
  bool hasPendingReload() const { return needsReload_; }
  std::size_t numberOfSections() const { return itemCounts_.size(); }
  std::size_t numberOfItemsInSection(std::size_t section) const;

  // What the last display pass showed.
  std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
  std::vector<IndexPath> indexPathsForVisibleItems() const;
  std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath) const;
  std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
  std::vector<std::shared_ptr<CollectionReusableView>> visibleSupplementaryViewsOfKind(
      const std::string& kind) const;
  std::shared_ptr<CollectionReusableView> supplementaryViewForElementKind(
      const std::string& kind, const IndexPath& indexPath) const;

  void selectItemAtIndexPath(std::optional<IndexPath> indexPath, bool animated,
                             CollectionViewScrollPosition position);
  void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);
  std::vector<IndexPath> indexPathsForSelectedItems() const {
    return {selected_.begin(), selected_.end()};
  }
  void scrollToItemAtIndexPath(const IndexPath& indexPath, CollectionViewScrollPosition position,
                               bool animated);

  bool tapItemAtIndexPath(const IndexPath& indexPath);

  void layoutSubviews() override;

 protected:
  ScrollViewDelegate* scrollViewDelegate() const override { return delegate_.get(); }

 private:
  using SupplementaryKey = std::pair<std::string, IndexPath>;

  void loadCounts();
  void applyReload();
  void prepareLayoutWithoutCells();
  void enqueueCell(const std::shared_ptr<CollectionViewCell>& cell);
  void enqueueSupplementary(const std::shared_ptr<CollectionReusableView>& view);

  std::shared_ptr<CollectionViewLayout> layout_;
  WeakRef<CollectionViewDataSource> dataSource_;
  WeakRef<CollectionViewDelegate> delegate_;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;

  std::map<std::string, CellFactory> cellFactories_;
  std::map<std::pair<std::string, std::string>, SupplementaryFactory> supplementaryFactories_;
  std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> cellPools_;
  std::map<std::pair<std::string, std::string>,
           std::vector<std::shared_ptr<CollectionReusableView>>>
      supplementaryPools_;

  bool needsReload_ = true;
  std::vector<std::size_t> itemCounts_;
  std::optional<Rect> lastBounds_;
  std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visibleCells_;
  std::map<SupplementaryKey, std::shared_ptr<CollectionReusableView>> visibleSupplementaries_;
  std::set<IndexPath> selected_;
};

}  // namespace ui
