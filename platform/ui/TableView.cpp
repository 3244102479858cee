#include "platform/ui/TableView.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "platform/core/Format.h"

namespace ui {

// A delegate that does not override this gives the same heights as having no delegate.
CGFloat TableViewDelegate::heightForRowAtIndexPath(TableView& tableView, const IndexPath&) {
  return tableView.rowHeight();
}

TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), style_(style) {}

// The loaded counts belong to the old source, so a full reload is needed; a new delegate needs
// just a layout, because heights are asked for again on each pass.
void TableView::setDataSource(TableViewDataSource* dataSource) {
  dataSource_ = dataSource;
  reloadData();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
  delegate_ = delegate;
  setNeedsLayout();
}

void TableView::setRowHeight(CGFloat h) {
  rowHeight_ = h;
  setNeedsLayout();
}

void TableView::setSectionHeaderHeight(CGFloat h) {
  sectionHeaderHeight_ = h;
  setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
  // The old view must leave the table before the pointer is replaced, or it would stay on screen
  // with nothing here referring to it.
  if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(view);
  if (tableHeaderView_) addSubview(tableHeaderView_);
  setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
  if (tableFooterView_) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(view);
  if (tableFooterView_) addSubview(tableFooterView_);
  setNeedsLayout();
}

void TableView::registerClass(CellFactory factory, const std::string& reuseIdentifier) {
  factories_[reuseIdentifier] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier) {
  // The cell pooled last comes out first, and only pooled cells are prepared for reuse; a newly
  // made one has no earlier content.
  if (auto it = pools_.find(identifier); it != pools_.end() && !it->second.empty()) {
    auto cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto f = factories_.find(identifier);
  if (f == factories_.end() || !f->second) return nullptr;
  auto cell = f->second();
  // Without the identifier, enqueue() could not find the pool to return the cell to.
  if (cell) cell->reuseIdentifier_ = identifier;
  return cell;
}

// Unlike the overload without an index path, this one treats a missing or empty factory as a
// programming error and throws, so its result is never null.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier, const IndexPath&) {
  auto cell = dequeueReusableCellWithIdentifier(identifier);
  if (!cell) {
    throw std::invalid_argument(core::format(
        "unable to dequeue a cell with identifier %s - must register a class for the identifier",
        identifier.c_str()));
  }
  return cell;
}

std::size_t TableView::pooledCellCount(const std::string& identifier) const {
  auto it = pools_.find(identifier);
  return it == pools_.end() ? 0 : it->second.size();
}

// Marks the table and returns. Several calls before the next layout cost one reload, and until
// then the old counts and cells remain.
void TableView::reloadData() {
  needsReload_ = true;
  setNeedsLayout();
}

// Answers from the loaded counts, not from the data source, so after reloadData() the old number
// stands until the reload is applied.
std::size_t TableView::numberOfRowsInSection(std::size_t section) const {
  return section < rowCounts_.size() ? rowCounts_[section] : 0;
}

void TableView::loadCounts() {
  rowCounts_.clear();
  TableViewDataSource* ds = dataSource();
  if (ds == nullptr) return;
  std::size_t sections = ds->numberOfSectionsInTableView(*this);
  for (std::size_t s = 0; s < sections; ++s) {
    // The previous callback may have cleared or destroyed the data source, so it is looked up
    // again before ds is used.
    if (dataSource() == nullptr) break;
    rowCounts_.push_back(ds->numberOfRowsInSection(*this, s));
  }
}

void TableView::computeGeometry() {
  // Built aside and moved in at the end, so that a delegate asking for a row's rectangle from a
  // height callback reads the previous complete geometry, not a half-filled one.
  Geometry g;
  CGFloat y = tableHeaderView_ ? tableHeaderView_->frame().size.height : 0;
  TableViewDataSource* ds = dataSource();
  for (std::size_t s = 0; s < rowCounts_.size(); ++s) {
    TableViewDelegate* d = delegate();
    std::optional<CGFloat> header = d ? d->heightForHeaderInSection(*this, s) : std::nullopt;
    // No answer from the delegate means the default: the set header height if the section has a
    // title, else zero. An explicit zero is an answer and hides the header.
    if (!header)
      header = (ds != nullptr && ds->titleForHeaderInSection(*this, s)) ? sectionHeaderHeight_ : 0;
    g.headerY.push_back(y);
    g.headerH.push_back(*header);
    y += *header;
    g.rowY.emplace_back();
    g.rowH.emplace_back();
    for (std::size_t r = 0; r < rowCounts_[s]; ++r) {
      d = delegate();
      CGFloat h = d ? d->heightForRowAtIndexPath(*this, IndexPath::forRow(r, s)) : rowHeight_;
      // y is the running bottom edge. With a table header of 50, a section header of 28 and two
      // rows of 44, the rows start at 78 and 122 and the section footer at 166.
      g.rowY.back().push_back(y);
      g.rowH.back().push_back(h);
      y += h;
    }
    d = delegate();
    std::optional<CGFloat> footer = d ? d->heightForFooterInSection(*this, s) : std::nullopt;
    g.footerY.push_back(y);
    g.footerH.push_back(footer.value_or(0));
    y += footer.value_or(0);
  }
  if (tableFooterView_) {
    // The table footer keeps its own height, takes the table's width and sits below the last
    // section.
    tableFooterView_->setFrame({0, y, bounds().size.width, tableFooterView_->frame().size.height});
    y += tableFooterView_->frame().size.height;
  }
  g.contentHeight = y;
  geometry_ = std::move(g);
  setContentSize({bounds().size.width, geometry_.contentHeight});
}

// An unknown row gives an empty rectangle. The answer is as old as the last computed geometry.
Rect TableView::rectForRowAtIndexPath(const IndexPath& ip) const {
  if (ip.section >= geometry_.rowY.size() || ip.row >= geometry_.rowY[ip.section].size()) {
    return {};
  }
  return {0, geometry_.rowY[ip.section][ip.row], bounds().size.width,
          geometry_.rowH[ip.section][ip.row]};
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
  cell->removeFromSuperview();
  // A cell without an identifier, or with one that has no registered factory, is not pooled: it
  // merely leaves the table and goes away with its last owner.
  if (cell->reuseIdentifier_ && factories_.count(*cell->reuseIdentifier_) > 0) {
    pools_[*cell->reuseIdentifier_].push_back(cell);
  }
}

void TableView::updateSectionViews() {
  Rect visible = visibleContentRect();
  for (auto it = headerViews_.begin(); it != headerViews_.end();) {
    std::size_t s = it->first;
    bool keep =
        s < geometry_.headerH.size() && geometry_.headerH[s] > 0 &&
        Rect(0, geometry_.headerY[s], visible.size.width, geometry_.headerH[s]).intersects(visible);
    if (keep) {
      ++it;
    } else {
      it->second->removeFromSuperview();
      it = headerViews_.erase(it);
    }
  }
  for (std::size_t s = 0; s < geometry_.headerH.size(); ++s) {
    Rect r(0, geometry_.headerY[s], visible.size.width, geometry_.headerH[s]);
    if (geometry_.headerH[s] <= 0 || !r.intersects(visible)) continue;
    auto& view = headerViews_[s];
    if (!view) {
      TableViewDelegate* d = delegate();
      view = d ? d->viewForHeaderInSection(*this, s) : nullptr;
      if (!view) {
        TableViewDataSource* ds = dataSource();
        auto label = std::make_shared<Label>();
        label->setText(ds ? ds->titleForHeaderInSection(*this, s) : std::nullopt);
        view = label;
      }
      addSubview(view);
    }
    view->setFrame(r);
  }
}

void TableView::updateVisibleCells() {
  Rect visible = visibleContentRect();
  std::vector<IndexPath> wanted;
  for (std::size_t s = 0; s < geometry_.rowY.size(); ++s) {
    for (std::size_t r = 0; r < geometry_.rowY[s].size(); ++r) {
      Rect row(0, geometry_.rowY[s][r], visible.size.width, geometry_.rowH[s][r]);
      if (!visible.isEmpty() && row.intersects(visible)) wanted.push_back(IndexPath::forRow(r, s));
    }
  }
  std::set<IndexPath> wantedSet(wanted.begin(), wanted.end());
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (wantedSet.count(it->first) == 0) {
      enqueue(it->second);
      it = visible_.erase(it);
    } else {
      ++it;
    }
  }
  for (const IndexPath& ip : wanted) {
    auto it = visible_.find(ip);
    std::shared_ptr<TableViewCell> cell;
    if (it != visible_.end()) {
      cell = it->second;
    } else {
      TableViewDataSource* ds = dataSource();
      if (ds == nullptr) break;
      cell = ds->cellForRowAtIndexPath(*this, ip);
      if (!cell) continue;
      visible_[ip] = cell;
      if (cell->superview() != this) addSubview(cell);
      cell->setSelected(selected_ == ip, false);
      if (TableViewDelegate* d = delegate()) d->willDisplayCell(*this, *cell, ip);
    }
    cell->setFrame(rectForRowAtIndexPath(ip));
  }
}

void TableView::applyReload() {
  // Cleared before the data source is asked, so a reloadData() from one of its callbacks sets it
  // again and is not lost.
  needsReload_ = false;
  // Handing the cells back last row first lets each row find its own cell
  // again on top of the pool.
  for (auto it = visible_.rbegin(); it != visible_.rend(); ++it) enqueue(it->second);
  visible_.clear();
  for (auto& [s, view] : headerViews_) view->removeFromSuperview();
  headerViews_.clear();
  loadCounts();
  // The selection goes by position, not by content: it survives as long as the new counts still
  // include that row.
  if (selected_ && (selected_->section >= rowCounts_.size() ||
                    selected_->row >= rowCounts_[selected_->section])) {
    selected_.reset();
  }
}

// The order matters: geometry needs the new counts and the table header's height, and headers and
// cells are then chosen from that geometry.
void TableView::layoutSubviews() {
  ScrollView::layoutSubviews();
  if (needsReload_) applyReload();
  if (tableHeaderView_) {
    tableHeaderView_->setFrame({0, 0, bounds().size.width, tableHeaderView_->frame().size.height});
  }
  computeGeometry();
  updateSectionViews();
  updateVisibleCells();
}

// Follows the map's order, by index path, not the order in which the cells were made.
std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
  std::vector<std::shared_ptr<TableViewCell>> cells;
  for (const auto& [ip, cell] : visible_) cells.push_back(cell);
  return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
  std::vector<IndexPath> paths;
  for (const auto& [ip, cell] : visible_) paths.push_back(ip);
  return paths;
}

// Finds rows that have a cell at the moment; null for a row out of sight does not mean that the
// row is missing.
std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const {
  auto it = visible_.find(indexPath);
  return it == visible_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
  for (const auto& [ip, c] : visible_) {
    if (c.get() == &cell) return ip;
  }
  return std::nullopt;
}

// Selecting from code tells the delegate nothing, unlike tapRowAtIndexPath(). No index path clears
// the selection. A row out of sight is just remembered, and updateVisibleCells() marks its cell
// when it appears.
void TableView::selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated,
                                     TableViewScrollPosition position) {
  if (selected_) {
    if (auto cell = cellForRowAtIndexPath(*selected_)) cell->setSelected(false, animated);
  }
  selected_ = indexPath;
  if (!indexPath) return;
  if (auto cell = cellForRowAtIndexPath(*indexPath)) cell->setSelected(true, animated);
  if (position != TableViewScrollPosition::None) {
    scrollToRowAtIndexPath(*indexPath, position, animated);
  }
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated) {
  if (selected_ != indexPath) return;
  if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(false, animated);
  selected_.reset();
}

// The data source must already have removed the rows. The checks come before counts, cells and
// selection change, so an exception leaves those three as they were.
void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                                       TableViewRowAnimation animation) {
  deletions_.push_back({indexPaths, animation});
  // The pending reload will read the counts afresh, so there is nothing to compare or renumber
  // here.
  if (needsReload_) {
    setNeedsLayout();
    return;
  }
  TableViewDataSource* ds = dataSource();
  if (ds == nullptr) return;
  // The set drops duplicates: naming a row twice removes it once.
  std::set<IndexPath> deleted(indexPaths.begin(), indexPaths.end());
  std::vector<std::size_t> removedPerSection(rowCounts_.size(), 0);
  for (const IndexPath& ip : deleted) {
    if (ip.section >= rowCounts_.size() || ip.row >= rowCounts_[ip.section]) {
      throw std::logic_error(core::format(
          "attempt to delete row %zu from section %zu, which holds %zu rows before the update",
          ip.row, ip.section, numberOfRowsInSection(ip.section)));
    }
    ++removedPerSection[ip.section];
  }
  std::size_t sections = ds->numberOfSectionsInTableView(*this);
  if (sections != rowCounts_.size()) {
    throw std::logic_error("invalid update: the number of sections changed in a row deletion");
  }
  std::vector<std::size_t> counts;
  for (std::size_t s = 0; s < sections; ++s) {
    std::size_t now = ds->numberOfRowsInSection(*this, s);
    // Five rows with two deleted must leave three. The subtraction cannot wrap, because the
    // deleted paths are distinct and were found to be in range.
    if (now != rowCounts_[s] - removedPerSection[s]) {
      throw std::logic_error(core::format(
          "invalid update: section %zu holds %zu rows after the update; it held %zu and %zu were "
          "deleted",
          s, now, rowCounts_[s], removedPerSection[s]));
    }
    counts.push_back(now);
  }
  rowCounts_ = std::move(counts);
  // Gives a surviving row its new number by counting deleted rows above it in its section: with
  // rows 1 and 3 deleted, row 4 becomes row 2.
  auto shifted = [&](const IndexPath& ip) {
    std::size_t before = 0;
    for (const IndexPath& d : deleted) {
      if (d.section == ip.section && d.row < ip.row) ++before;
    }
    return IndexPath::forRow(ip.row - before, ip.section);
  };
  // Renumbering goes into a new map, since in place row 2 could land on the entry of a row 1 that
  // has not been handled yet.
  std::map<IndexPath, std::shared_ptr<TableViewCell>> moved;
  for (auto& [ip, cell] : visible_) {
    if (deleted.count(ip) > 0) {
      enqueue(cell);
    } else {
      moved[shifted(ip)] = cell;
    }
  }
  visible_ = std::move(moved);
  // The selection follows its row to the new number, or ends if the row was deleted.
  if (selected_) {
    if (deleted.count(*selected_) > 0) {
      selected_.reset();
    } else {
      selected_ = shifted(*selected_);
    }
  }
  setNeedsLayout();
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position,
                                       bool animated) {
  // Scrolling needs the row geometry, not the cells: those still come with
  // the next display pass.
  if (needsReload_) {
    applyReload();
    computeGeometry();
  }
  Rect row = rectForRowAtIndexPath(indexPath);
  CGFloat h = visibleContentRect().size.height;
  CGFloat y = contentOffset().y;
  switch (position) {
    case TableViewScrollPosition::Top:
      y = row.minY();
      break;
    case TableViewScrollPosition::Middle:
      y = row.midY() - h / 2;
      break;
    case TableViewScrollPosition::Bottom:
      y = row.maxY() - h;
      break;
    case TableViewScrollPosition::None:
      if (row.minY() < y) y = row.minY();
      if (row.maxY() > y + h) y = row.maxY() - h;
      break;
  }
  CGFloat maxY = std::max(0.0, geometry_.contentHeight - h) + contentInset().bottom;
  y = std::clamp(y, -contentInset().top, maxY);
  setContentOffset({contentOffset().x, y}, animated);
}

// Answers whether the tap reached a row: false if the row has no cell on screen or the table takes
// no interaction, but true even when selection is off.
bool TableView::tapRowAtIndexPath(const IndexPath& indexPath) {
  auto cell = cellForRowAtIndexPath(indexPath);
  if (!cell || !isUserInteractionEnabled()) return false;
  TableViewDelegate* d = delegate();
  if (d == nullptr || d->shouldHighlightRowAtIndexPath(*this, indexPath)) {
    cell->setHighlighted(true, false);
    cell->setHighlighted(false, false);
  }
  if (!allowsSelection_) return true;
  if (selected_ && *selected_ != indexPath) {
    // A copy is needed, because deselecting resets selected_ and the delegate is told the old path
    // afterwards. It hears of the deselection before the new selection; tapping the selected row
    // again reports a selection alone.
    IndexPath previous = *selected_;
    deselectRowAtIndexPath(previous, false);
    if (TableViewDelegate* dd = delegate()) dd->didDeselectRowAtIndexPath(*this, previous);
  }
  selected_ = indexPath;
  cell->setSelected(true, false);
  if (TableViewDelegate* dd = delegate()) dd->didSelectRowAtIndexPath(*this, indexPath);
  return true;
}

// The delegate's own configuration comes first. Otherwise a Delete action is offered, provided
// that the data source supports editing and allows it for this row, and that the delegate, if
// there is one, answers the Delete style.
std::shared_ptr<SwipeActionsConfiguration>
TableView::trailingSwipeActionsConfigurationForRowAtIndexPath(const IndexPath& indexPath) {
  if (indexPath.row >= numberOfRowsInSection(indexPath.section)) return nullptr;
  TableViewDelegate* d = delegate();
  if (d != nullptr) {
    if (auto own = d->trailingSwipeActionsConfigurationForRowAtIndexPath(*this, indexPath)) {
      return own;
    }
  }
  auto* editing = dynamic_cast<TableViewDataSourceEditing*>(dataSource());
  if (editing == nullptr || !editing->canEditRowAtIndexPath(*this, indexPath)) return nullptr;
  d = delegate();
  if (d != nullptr &&
      d->editingStyleForRowAtIndexPath(*this, indexPath) != TableViewCellEditingStyle::Delete) {
    return nullptr;
  }
  // The action may be kept longer than the table, so its handler holds a weak reference and looks
  // up the data source when it runs; if either is gone, it reports false.
  WeakRef<View> self(this);
  auto remove = ContextualAction::contextualActionWithStyle(
      ContextualActionStyle::Destructive, "Delete",
      [self, indexPath](ContextualAction&, View&, ContextualAction::CompletionHandler completion) {
        auto* table = static_cast<TableView*>(self.get());
        auto* e = table ? dynamic_cast<TableViewDataSourceEditing*>(table->dataSource()) : nullptr;
        if (e == nullptr) {
          completion(false);
          return;
        }
        e->commitEditingStyle(*table, TableViewCellEditingStyle::Delete, indexPath);
        completion(true);
      });
  return SwipeActionsConfiguration::configurationWithActions({remove});
}

// Runs the action and answers what its completion reported. No value means that there was no such
// action, that it has no handler, or that the completion was not called before the handler
// returned.
std::optional<bool> TableView::performTrailingSwipeAction(const IndexPath& indexPath,
                                                          std::size_t actionIndex) {
  auto config = trailingSwipeActionsConfigurationForRowAtIndexPath(indexPath);
  if (!config || actionIndex >= config->actions().size()) return std::nullopt;
  auto action = config->actions()[actionIndex];
  if (!action->handler()) return std::nullopt;
  // Both pointers are held across the call: a deletion may take the cell out of the table, and the
  // handler may release the table itself.
  std::shared_ptr<View> keep = weak_from_this().lock();
  std::shared_ptr<View> source = cellForRowAtIndexPath(indexPath);
  // Shared with the completion, which a handler may store and call after this method has returned;
  // a plain local would be gone by then.
  auto result = std::make_shared<std::optional<bool>>();
  action->handler()(*action, source ? *source : static_cast<View&>(*this),
                    [result](bool performed) { *result = performed; });
  return *result;
}

}  // namespace ui
