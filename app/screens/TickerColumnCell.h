#pragma once
// One column of the ticker: a table of characters that scrolls, animated,
// to the wanted one. Digit columns hold "0" to "9"; a sign or the decimal
// point gets a column of its own character alone.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/TableView.h"

namespace qvs::screens {

class TickerColumnCell : public ui::CollectionViewCell,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate {
 public:
  static constexpr const char* kIdentifier = "TickerColumnCell";

  // Chooses the rows' font size: 35 for small, 40 for mini and large.
  enum class Size { mini, small, large };

  explicit TickerColumnCell(ui::Rect frame = {});

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  std::vector<std::string> characters;
  Size size = Size::large;
  // Set while the column scrolls, so that a new value leaves it alone.
  bool isScrolling = false;

  std::size_t numberOfRowsInSection(ui::TableView& tableView, std::size_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

 private:
  std::shared_ptr<ui::TableView> tableView_ = std::make_shared<ui::TableView>();
};

}  // namespace qvs::screens
