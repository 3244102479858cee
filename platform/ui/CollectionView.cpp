#include "platform/ui/CollectionView.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Format.h"

namespace ui {

CollectionView::CollectionView(Rect frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame) {
  setCollectionViewLayout(std::move(layout));
}

CollectionView::~CollectionView() {
  // The layout is shared and may outlive this view or serve another one by now, so its back
  // pointer is cleared only while it still points here.
  if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout) {
  // The old layout is released before the new one is linked, so passing the same layout again
  // still ends with its pointer set.
  if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
  layout_ = std::move(layout);
  if (layout_) {
    layout_->collectionView_ = this;
    // A layout prepared earlier, perhaps for another view, has to be prepared again for this one.
    layout_->invalid_ = true;
  }
  setNeedsLayout();
}

void CollectionView::setDataSource(CollectionViewDataSource* dataSource) {
  dataSource_ = dataSource;
  reloadData();
}

void CollectionView::setDelegate(CollectionViewDelegate* delegate) {
  delegate_ = delegate;
  // The layout is prepared again at the next pass, so that whatever it takes from the delegate is
  // read anew.
  if (layout_) layout_->invalid_ = true;
  setNeedsLayout();
}

// Registering an identifier again replaces its factory, but cells already in the pool are still
// handed out first.
void CollectionView::registerClass(CellFactory factory, const std::string& reuseIdentifier) {
  cellFactories_[reuseIdentifier] = std::move(factory);
}

void CollectionView::registerClass(SupplementaryFactory factory, const std::string& kind,
                                   const std::string& reuseIdentifier) {
  supplementaryFactories_[{kind, reuseIdentifier}] = std::move(factory);
}

// Takes the cell pooled last, or makes one with the registered factory. A pooled cell gets
// prepareForReuse(), a new one does not. Throws std::invalid_argument when the pool is empty and
// there is no factory or it gives null.
std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier, const IndexPath&) {
  if (auto it = cellPools_.find(identifier); it != cellPools_.end() && !it->second.empty()) {
    auto cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto f = cellFactories_.find(identifier);
  std::shared_ptr<CollectionViewCell> cell =
      f != cellFactories_.end() && f->second ? f->second() : nullptr;
  if (!cell) {
    throw std::invalid_argument(core::format(
        "could not dequeue a view of kind: cell with identifier %s - must register a class for "
        "the identifier",
        identifier.c_str()));
  }
  // enqueueCell() uses this mark to find the pool the cell goes back to.
  cell->reuseIdentifier_ = identifier;
  return cell;
}

// Follows the same steps as for cells, but pools and factories are keyed by kind and identifier
// together, so two kinds can use the same identifier.
std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryViewOfKind(
    const std::string& kind, const std::string& identifier, const IndexPath&) {
  std::pair<std::string, std::string> key{kind, identifier};
  if (auto it = supplementaryPools_.find(key);
      it != supplementaryPools_.end() && !it->second.empty()) {
    auto view = it->second.back();
    it->second.pop_back();
    view->prepareForReuse();
    return view;
  }
  auto f = supplementaryFactories_.find(key);
  std::shared_ptr<CollectionReusableView> view =
      f != supplementaryFactories_.end() && f->second ? f->second() : nullptr;
  if (!view) {
    throw std::invalid_argument(core::format(
        "could not dequeue a view of kind: %s with identifier %s - must register a class for the "
        "identifier",
        kind.c_str(), identifier.c_str()));
  }
  view->reuseIdentifier_ = identifier;
  view->elementKind_ = kind;
  return view;
}

std::size_t CollectionView::pooledCellCount(const std::string& identifier) const {
  auto it = cellPools_.find(identifier);
  return it == cellPools_.end() ? 0 : it->second.size();
}

// Just marks the data as stale. The data source is asked at the next layout pass or scroll
// request, so several calls in a row cost one reload.
void CollectionView::reloadData() {
  needsReload_ = true;
  setNeedsLayout();
}

// Answers from the counts taken at the last reload, not from the data source, and gives 0 for a
// section past them.
std::size_t CollectionView::numberOfItemsInSection(std::size_t section) const {
  return section < itemCounts_.size() ? itemCounts_[section] : 0;
}

void CollectionView::loadCounts() {
  itemCounts_.clear();
  CollectionViewDataSource* ds = dataSource();
  if (ds == nullptr) return;
  std::size_t sections = ds->numberOfSectionsInCollectionView(*this);
  for (std::size_t s = 0; s < sections; ++s) {
    // Checked before each section, because the callback for the one before may have cleared the
    // data source.
    if (dataSource() == nullptr) break;
    itemCounts_.push_back(ds->numberOfItemsInSection(*this, s));
  }
}

// Takes the cell off the screen and pools it; the caller still has to remove its entry from
// visibleCells_. A cell without a reuse identifier, or with one that has no factory, is not
// pooled.
void CollectionView::enqueueCell(const std::shared_ptr<CollectionViewCell>& cell) {
  cell->removeFromSuperview();
  if (cell->reuseIdentifier_ && cellFactories_.count(*cell->reuseIdentifier_) > 0) {
    cellPools_[*cell->reuseIdentifier_].push_back(cell);
  }
}

void CollectionView::enqueueSupplementary(const std::shared_ptr<CollectionReusableView>& view) {
  view->removeFromSuperview();
  if (!view->reuseIdentifier_ || !view->elementKind_) return;
  std::pair<std::string, std::string> key{*view->elementKind_, *view->reuseIdentifier_};
  if (supplementaryFactories_.count(key) > 0) supplementaryPools_[key].push_back(view);
}

void CollectionView::applyReload() {
  // Cleared first, so that a reloadData() made from a data source callback below stays pending for
  // the next pass.
  needsReload_ = false;
  // Pools hand out the view put in last, so filling them backwards gives cells back in item order:
  // rows 0, 1, 2 are pooled as 2, 1, 0 and dequeued as 0, 1, 2.
  for (auto it = visibleCells_.rbegin(); it != visibleCells_.rend(); ++it) enqueueCell(it->second);
  visibleCells_.clear();
  for (auto it = visibleSupplementaries_.rbegin(); it != visibleSupplementaries_.rend(); ++it) {
    enqueueSupplementary(it->second);
  }
  visibleSupplementaries_.clear();
  loadCounts();
  // Needs the new counts. When a section has 3 items left, a selected row 4 is dropped while row 2
  // stays selected.
  for (auto it = selected_.begin(); it != selected_.end();) {
    it = it->row < numberOfItemsInSection(it->section) ? std::next(it) : selected_.erase(it);
  }
  if (layout_) layout_->invalid_ = true;
}

void CollectionView::prepareLayoutWithoutCells() {
  if (needsReload_) applyReload();
  if (layout_ && layout_->invalid_) {
    layout_->prepareLayout();
    layout_->invalid_ = false;
    // Recorded so that the next layoutSubviews() does not prepare the layout a second time for the
    // same bounds.
    lastBounds_ = bounds();
  }
}

void CollectionView::layoutSubviews() {
  ScrollView::layoutSubviews();
  if (needsReload_) applyReload();
  if (!layout_) return;
  Rect current = bounds();
  if (layout_->invalid_ || !lastBounds_ || lastBounds_->size != current.size ||
      (*lastBounds_ != current && layout_->shouldInvalidateLayoutForBoundsChange(current))) {
    layout_->prepareLayout();
    layout_->invalid_ = false;
  }
  lastBounds_ = current;
  setContentSize(layout_->collectionViewContentSize());

  Rect visible = visibleContentRect();

  LayoutAttributesList attributes;
  if (!visible.isEmpty()) attributes = layout_->layoutAttributesForElementsInRect(visible);
  std::set<IndexPath> wantedCells;
  std::set<SupplementaryKey> wantedSupplementaries;
  for (const auto& a : attributes) {
    if (!a) continue;
    if (a->representedElementCategory == CollectionElementCategory::Cell) {
      wantedCells.insert(a->indexPath);
    } else if (a->representedElementKind) {
      wantedSupplementaries.insert({*a->representedElementKind, a->indexPath});
    }
  }
  for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
    if (wantedCells.count(it->first) == 0) {
      enqueueCell(it->second);
      it = visibleCells_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = visibleSupplementaries_.begin(); it != visibleSupplementaries_.end();) {
    if (wantedSupplementaries.count(it->first) == 0) {
      enqueueSupplementary(it->second);
      it = visibleSupplementaries_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& a : attributes) {
    if (!a) continue;
    std::shared_ptr<CollectionReusableView> view;
    if (a->representedElementCategory == CollectionElementCategory::Cell) {
      auto it = visibleCells_.find(a->indexPath);
      if (it != visibleCells_.end()) {
        view = it->second;
      } else {
        CollectionViewDataSource* ds = dataSource();
        if (ds == nullptr) break;
        auto cell = ds->cellForItemAtIndexPath(*this, a->indexPath);
        if (!cell) continue;
        visibleCells_[a->indexPath] = cell;
        if (cell->superview() != this) addSubview(cell);
        cell->setSelected(selected_.count(a->indexPath) > 0);
        if (CollectionViewDelegate* d = delegate()) d->willDisplayCell(*this, *cell, a->indexPath);
        view = cell;
      }
    } else if (a->representedElementKind) {
      SupplementaryKey key{*a->representedElementKind, a->indexPath};
      auto it = visibleSupplementaries_.find(key);
      if (it != visibleSupplementaries_.end()) {
        view = it->second;
      } else {
        CollectionViewDataSource* ds = dataSource();
        if (ds == nullptr) break;
        view = ds->viewForSupplementaryElementOfKind(*this, key.first, key.second);
        if (!view) continue;
        visibleSupplementaries_[key] = view;
        if (view->superview() != this) addSubview(view);
      }
    }
    if (!view) continue;
    view->setFrame(a->frame);
    view->setHidden(a->hidden);
    if (a->zIndex > 0) bringSubviewToFront(view.get());
  }
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const {
  std::vector<std::shared_ptr<CollectionViewCell>> cells;
  for (const auto& [ip, cell] : visibleCells_) cells.push_back(cell);
  return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
  std::vector<IndexPath> paths;
  for (const auto& [ip, cell] : visibleCells_) paths.push_back(ip);
  return paths;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(
    const IndexPath& indexPath) const {
  auto it = visibleCells_.find(indexPath);
  return it == visibleCells_.end() ? nullptr : it->second;
}

// Compares addresses among the visible cells, so a cell that is back in a pool has no index path.
std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
  for (const auto& [ip, c] : visibleCells_) {
    if (c.get() == &cell) return ip;
  }
  return std::nullopt;
}

std::vector<std::shared_ptr<CollectionReusableView>>
CollectionView::visibleSupplementaryViewsOfKind(const std::string& kind) const {
  std::vector<std::shared_ptr<CollectionReusableView>> views;
  for (const auto& [key, view] : visibleSupplementaries_) {
    if (key.first == kind) views.push_back(view);
  }
  return views;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryViewForElementKind(
    const std::string& kind, const IndexPath& indexPath) const {
  auto it = visibleSupplementaries_.find({kind, indexPath});
  return it == visibleSupplementaries_.end() ? nullptr : it->second;
}

// Selects from code, without telling the delegate as a tap does. Unless multiple selection is
// allowed, other items are deselected first; passing no index path clears the selection in either
// mode. An item off screen is recorded too, and its cell gets the flag when it comes in.
void CollectionView::selectItemAtIndexPath(std::optional<IndexPath> indexPath, bool animated,
                                           CollectionViewScrollPosition position) {
  if (!allowsMultipleSelection_ || !indexPath) {
    // Loops over a copy, because deselectItemAtIndexPath() erases from selected_.
    for (const IndexPath& ip : std::set<IndexPath>(selected_)) {
      if (!indexPath || ip != *indexPath) deselectItemAtIndexPath(ip, animated);
    }
  }
  if (!indexPath) return;
  selected_.insert(*indexPath);
  if (auto cell = cellForItemAtIndexPath(*indexPath)) cell->setSelected(true);
  if (position != CollectionViewScrollPosition::None) {
    scrollToItemAtIndexPath(*indexPath, position, animated);
  }
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& indexPath, bool) {
  if (selected_.erase(indexPath) == 0) return;
  if (auto cell = cellForItemAtIndexPath(indexPath)) cell->setSelected(false);
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& indexPath,
                                             CollectionViewScrollPosition position, bool animated) {
  if (!layout_) return;
  // Scrolling needs the layout, not the cells: those still come with the
  // next display pass.
  prepareLayoutWithoutCells();
  auto a = layout_->layoutAttributesForItemAtIndexPath(indexPath);
  if (!a) return;
  Rect b = visibleContentRect();
  Point offset = contentOffset();
  switch (position) {
    case CollectionViewScrollPosition::None:
      break;
    case CollectionViewScrollPosition::Top:
      offset.y = a->frame.minY();
      break;
    case CollectionViewScrollPosition::CenteredVertically:
      offset.y = a->frame.midY() - b.size.height / 2;
      break;
    case CollectionViewScrollPosition::Bottom:
      offset.y = a->frame.maxY() - b.size.height;
      break;
    case CollectionViewScrollPosition::Left:
      offset.x = a->frame.minX();
      break;
    case CollectionViewScrollPosition::CenteredHorizontally:
      offset.x = a->frame.midX() - b.size.width / 2;
      break;
    case CollectionViewScrollPosition::Right:
      offset.x = a->frame.maxX() - b.size.width;
      break;
  }
  Size content = layout_->collectionViewContentSize();
  offset.x = std::clamp(offset.x, -contentInset().left,
                        std::max(0.0, content.width - b.size.width) + contentInset().right);
  offset.y = std::clamp(offset.y, -contentInset().top,
                        std::max(0.0, content.height - b.size.height) + contentInset().bottom);
  setContentOffset(offset, animated);
}

// Plays a tap as highlight, unhighlight and then selection. Returns false when the item has no
// visible cell or interaction is off, and true otherwise, even when selection is refused.
bool CollectionView::tapItemAtIndexPath(const IndexPath& indexPath) {
  auto cell = cellForItemAtIndexPath(indexPath);
  if (!cell || !isUserInteractionEnabled()) return false;
  // Keeps this view alive if a delegate callback lets go of its last owner. delegate() is read
  // again after callbacks, as they may replace or clear it.
  std::shared_ptr<View> keep = weak_from_this().lock();
  CollectionViewDelegate* d = delegate();
  if (d == nullptr || d->shouldHighlightItemAtIndexPath(*this, indexPath)) {
    cell->setHighlighted(true);
    if (CollectionViewDelegate* dd = delegate()) dd->didHighlightItemAtIndexPath(*this, indexPath);
    cell->setHighlighted(false);
    if (CollectionViewDelegate* dd = delegate())
      dd->didUnhighlightItemAtIndexPath(*this, indexPath);
  }
  if (!allowsSelection_) return true;
  d = delegate();
  if (d != nullptr && !d->shouldSelectItemAtIndexPath(*this, indexPath)) return true;
  // With multiple selection, a tap on a selected item takes it out of the selection.
  if (allowsMultipleSelection_ && selected_.count(indexPath) > 0) {
    deselectItemAtIndexPath(indexPath, false);
    if (CollectionViewDelegate* dd = delegate()) dd->didDeselectItemAtIndexPath(*this, indexPath);
    return true;
  }
  if (!allowsMultipleSelection_) {
    // Old selections go before the new one is made: with row 2 selected, a tap on row 5 reports
    // the deselection of 2, then the selection of 5. A tap on the item already selected keeps it
    // and reports its selection again.
    for (const IndexPath& ip : std::set<IndexPath>(selected_)) {
      if (ip == indexPath) continue;
      deselectItemAtIndexPath(ip, false);
      if (CollectionViewDelegate* dd = delegate()) dd->didDeselectItemAtIndexPath(*this, ip);
    }
  }
  selected_.insert(indexPath);
  cell->setSelected(true);
  if (CollectionViewDelegate* dd = delegate()) dd->didSelectItemAtIndexPath(*this, indexPath);
  return true;
}

}  // namespace ui
