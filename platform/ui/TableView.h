#pragma once
// A table of rows in sections.
//
// reloadData() only marks the table: the data source is asked for counts,
// heights and cells in the next display pass (or an explicit layoutIfNeeded),
// and only for the rows that intersect the visible window (the bounds at the
// current content offset, or the shown part of ScrollView.h). Cells come
// from registered classes through reuse pools: a cell that scrolls out, is
// deleted or is replaced by a reload goes back to the pool of its
// identifier, and dequeuing hands it out again after prepareForReuse();
// whatever prepareForReuse does not reset stays as it was. A data source
// may also return a cell it made itself.
//
// Swipe to delete: a data source that also implements
// TableViewDataSourceEditing (the platform's commit-editing-style method)
// gives every row a trailing "Delete" action, unless the delegate offers a
// configuration of its own. User input comes through tapRowAtIndexPath,
// performTrailingSwipeAction and the scroll view's simulate* calls.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SwipeActions.h"
#include "platform/ui/TableViewCell.h"

namespace ui {

class TableView;

enum class TableViewStyle { Plain, Grouped, InsetGrouped };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic = 100 };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewCellEditingStyle { None, Delete, Insert };

class TableViewDataSource : public virtual Referenceable {
 public:
  ~TableViewDataSource() override = default;
  virtual std::size_t numberOfSectionsInTableView(TableView&) { return 1; }
  virtual std::size_t numberOfRowsInSection(TableView& tableView, std::size_t section) = 0;
  virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView,
                                                               const IndexPath& indexPath) = 0;
  virtual std::optional<std::string> titleForHeaderInSection(TableView&, std::size_t) {
    return std::nullopt;
  }
};

// The optional editing part of a data source.
class TableViewDataSourceEditing : public virtual Referenceable {
 public:
  ~TableViewDataSourceEditing() override = default;
  virtual void commitEditingStyle(TableView& tableView, TableViewCellEditingStyle style,
                                  const IndexPath& indexPath) = 0;
  virtual bool canEditRowAtIndexPath(TableView&, const IndexPath&) { return true; }
};

class TableViewDelegate : public ScrollViewDelegate {
 public:
  // Defaults: the table's row height; the section header height when a
  // title or header view exists, else none.
  virtual CGFloat heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
  virtual std::optional<CGFloat> heightForHeaderInSection(TableView&, std::size_t) {
    return std::nullopt;
  }
  virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, std::size_t) { return nullptr; }
  virtual std::optional<CGFloat> heightForFooterInSection(TableView&, std::size_t) {
    return std::nullopt;
  }
  virtual std::shared_ptr<View> viewForFooterInSection(TableView&, std::size_t) { return nullptr; }
  virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
  virtual bool shouldHighlightRowAtIndexPath(TableView&, const IndexPath&) { return true; }
  virtual void didSelectRowAtIndexPath(TableView&, const IndexPath&) {}
  // Whether didSelectRowAtIndexPath is implemented (the platform asks the
  // delegate); a tap on a row of a delegate without it does nothing.
  virtual bool handlesSelection() const { return false; }
  virtual void didDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
  virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, const IndexPath&) {
    return TableViewCellEditingStyle::Delete;
  }
  // Nothing: the default actions.
  virtual std::shared_ptr<SwipeActionsConfiguration>
  trailingSwipeActionsConfigurationForRowAtIndexPath(TableView&, const IndexPath&) {
    return nullptr;
  }
};

class TableView : public ScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<TableViewCell>()>;

  static constexpr CGFloat kDefaultRowHeight = 44;
  static constexpr CGFloat kDefaultSectionHeaderHeight = 28;

  explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);

  TableViewStyle style() const { return style_; }
  TableViewDataSource* dataSource() const { return dataSource_.get(); }
  void setDataSource(TableViewDataSource* dataSource);
  TableViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(TableViewDelegate* delegate);

  CGFloat rowHeight() const { return rowHeight_; }
  void setRowHeight(CGFloat h);
  CGFloat sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(CGFloat h);
  TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewCellSeparatorStyle s) { separatorStyle_ = s; }
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool v) { allowsSelection_ = v; }
  const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(std::shared_ptr<View> view);

  // Registration and reuse. The factory's cells get the identifier.
  void registerClass(CellFactory factory, const std::string& reuseIdentifier);
  template <class T>
  void registerClass(const std::string& reuseIdentifier) {
    registerClass(
        [reuseIdentifier] {
          return std::make_shared<T>(TableViewCellStyle::Default, reuseIdentifier);
        },
        reuseIdentifier);
  }
  // A pooled or new cell; nothing when the identifier is unknown.
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
  // Throws std::invalid_argument when no class is registered for it.
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                   const IndexPath& indexPath);
  std::size_t pooledCellCount(const std::string& identifier) const;

  void reloadData();
  bool hasPendingReload() const { return needsReload_; }
  std::size_t numberOfSections() const { return rowCounts_.size(); }
  std::size_t numberOfRowsInSection(std::size_t section) const;

  // What the last display pass showed.
  std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
  std::vector<IndexPath> indexPathsForVisibleRows() const;
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath) const;
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
  Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;

  void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated,
                            TableViewScrollPosition position);
  void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }

  // The data source must have removed the rows already; throws
  // std::logic_error when its counts do not match.
  void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                              TableViewRowAnimation animation);
  struct RowUpdate {
    std::vector<IndexPath> indexPaths;
    TableViewRowAnimation animation;
  };
  const std::vector<RowUpdate>& recordedDeletions() const { return deletions_; }

  void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position,
                              bool animated);

  // User input: a tap on a shown row (highlight, select, didSelect); answers
  // whether the row was shown.
  bool tapRowAtIndexPath(const IndexPath& indexPath);
  // What a swipe to the left on the row shows, if anything.
  std::shared_ptr<SwipeActionsConfiguration> trailingSwipeActionsConfigurationForRowAtIndexPath(
      const IndexPath& indexPath);
  // Swipes and taps the action at that index; answers the value the
  // action's handler completed with, if it did so before returning.
  std::optional<bool> performTrailingSwipeAction(const IndexPath& indexPath,
                                                 std::size_t actionIndex = 0);

  void layoutSubviews() override;

 protected:
  ScrollViewDelegate* scrollViewDelegate() const override { return delegate_.get(); }

 private:
  struct Geometry {
    std::vector<CGFloat> headerY, headerH, footerY, footerH;
    std::vector<std::vector<CGFloat>> rowY, rowH;
    CGFloat contentHeight = 0;
  };

  void loadCounts();
  void applyReload();
  void computeGeometry();
  void enqueue(const std::shared_ptr<TableViewCell>& cell);
  void updateVisibleCells();
  void updateSectionViews();

  TableViewStyle style_;
  WeakRef<TableViewDataSource> dataSource_;
  WeakRef<TableViewDelegate> delegate_;
  CGFloat rowHeight_ = kDefaultRowHeight;
  CGFloat sectionHeaderHeight_ = kDefaultSectionHeaderHeight;
  TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
  bool allowsSelection_ = true;
  std::shared_ptr<View> tableHeaderView_;
  std::shared_ptr<View> tableFooterView_;

  std::map<std::string, CellFactory> factories_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pools_;
  bool needsReload_ = true;
  std::vector<std::size_t> rowCounts_;
  Geometry geometry_;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
  std::map<std::size_t, std::shared_ptr<View>> headerViews_;
  std::optional<IndexPath> selected_;
  std::vector<RowUpdate> deletions_;
};

}  // namespace ui
