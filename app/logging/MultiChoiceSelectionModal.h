/*
 * Declares the list's controller and the interface through which it reports a pick. The controller
 * owns its choices, table and button, but holds its delegate weakly, so whoever receives the picks
 * must be kept alive elsewhere.
 */
#pragma once
// A modal list from which the user picks one text: a row per choice and a
// close button over the list. A picked row reports its text to the delegate
// and closes the list; the close button only closes it.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Referenceable.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace qvs::logging {

// The base is virtual so that a class that also inherits it virtually through another parent, such
// as a view controller, has just one copy of it.
class MultiChoiceSelectionModalDelegate : public virtual ui::Referenceable {
 public:
  ~MultiChoiceSelectionModalDelegate() override = default;
  // Receives the text of the picked row, not its index, so equal choices cannot be told apart.
  virtual void updateCurrentConfiguration(const std::string& configuration) = 0;
};

class MultiChoiceSelectionModal : public ui::ViewController,
                                  public ui::TableViewDelegate,
                                  public ui::TableViewDataSource {
 public:
  static constexpr ui::CGFloat kRowHeight = 75;

  explicit MultiChoiceSelectionModal(std::vector<std::string> tableViewData);

  // Not const, because the first call creates the table.
  const std::shared_ptr<ui::TableView>& tableView();
  const std::vector<std::string>& tableViewData() const { return tableViewData_; }
  MultiChoiceSelectionModalDelegate* delegate() const { return delegate_.get(); }
  // May be null; a pick then closes the list without a report.
  void setDelegate(MultiChoiceSelectionModalDelegate* delegate) { delegate_ = delegate; }
  const std::shared_ptr<ui::Button>& dismissButton() const { return dismissButton_; }

  void viewDidLoad() override;
  void didTapDismiss();

  std::size_t numberOfRowsInSection(ui::TableView& tableView, std::size_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  ui::CGFloat heightForRowAtIndexPath(ui::TableView& tableView,
                                      const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool handlesSelection() const override { return true; }

 private:
  std::shared_ptr<ui::TableView> makeTableView();
  std::shared_ptr<ui::Button> makeDismissButton();
  void setupLayout();

  // Empty until the first call of the accessor, so code in this class should go through that and
  // not read the field.
  std::shared_ptr<ui::TableView> tableView_;
  // A row's index is its position here. The choices are set at construction and have no setter, so
  // the table needs no reload.
  std::vector<std::string> tableViewData_;
  ui::WeakRef<MultiChoiceSelectionModalDelegate> delegate_;
  std::shared_ptr<ui::Button> dismissButton_;
};

}  // namespace qvs::logging
