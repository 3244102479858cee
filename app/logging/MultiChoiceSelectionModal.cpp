/*
 * Shows a list of texts and closes itself after a pick or a tap on the close button. The
 * controller is its own table's data source and delegate: loading the view creates the table and
 * lays it out, the table then asks for rows by index, and a pick travels from the tapped cell's
 * title to the delegate before the dismissal starts.
 */
#include "app/logging/MultiChoiceSelectionModal.h"

#include "app/logging/MultiSelectionModalCell.h"
#include "platform/ui/Color.h"
#include "platform/ui/Feedback.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutConstraint.h"

namespace qvs::logging {

using ui::LayoutConstraint;

MultiChoiceSelectionModal::MultiChoiceSelectionModal(std::vector<std::string> tableViewData)
    : tableViewData_(std::move(tableViewData)) {
  dismissButton_ = makeDismissButton();
}

std::shared_ptr<ui::Button> MultiChoiceSelectionModal::makeDismissButton() {
  auto button = std::make_shared<ui::Button>();
  button->setImage(ui::Image::systemImageNamed("xmark"), ui::ControlStateNormal);
  button->titleLabel()->setFont(ui::Font::boldSystemFont(50));
  button->setTintColor(ui::Color::named("ButtonSelected"));
  // Touch-down reacts as the finger lands, not when it lifts.
  button->addTarget(this, &MultiChoiceSelectionModal::didTapDismiss, ui::ControlEventTouchDown);
  button->setTranslatesAutoresizingMaskIntoConstraints(false);
  return button;
}

std::shared_ptr<ui::TableView> MultiChoiceSelectionModal::makeTableView() {
  auto table = std::make_shared<ui::TableView>(ui::Rect{}, ui::TableViewStyle::Plain);
  table->setBackgroundColor(ui::Color::named("Background"));
  // The cell class must be registered before the table first asks for a row, since rows are
  // dequeued by this identifier.
  table->registerClass<MultiSelectionModalCell>(MultiSelectionModalCell::kIdentifier);
  table->setDelegate(this);
  table->setDataSource(this);
  table->setTranslatesAutoresizingMaskIntoConstraints(false);
  return table;
}

const std::shared_ptr<ui::TableView>& MultiChoiceSelectionModal::tableView() {
  // Created once, so the layout code and outside callers get the same table whichever asks first.
  if (!tableView_) tableView_ = makeTableView();
  return tableView_;
}

void MultiChoiceSelectionModal::didTapDismiss() {
  ui::ImpactFeedbackGenerator(ui::ImpactFeedbackStyle::Medium).impactOccurred();
  dismissViewControllerAnimated(true);
}

void MultiChoiceSelectionModal::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  setupLayout();
}

// The order of the two additions matters: the button comes second and so lies above the table,
// whose area includes the button's corner. Both must be in the view before their constraints are
// activated.
void MultiChoiceSelectionModal::setupLayout() {
  view()->addSubview(tableView());
  view()->addSubview(dismissButton_);
  view()->setBackgroundColor(ui::Color::named("Background"));
  ui::LayoutGuide& safe = view()->safeAreaLayoutGuide();
  LayoutConstraint::activateConstraints({
      tableView()->leftAnchor().constraintEqualToSystemSpacingAfterAnchor(safe.leftAnchor(), 0.7),
      tableView()->rightAnchor().constraintEqualToSystemSpacingAfterAnchor(safe.rightAnchor(), 0.7),
      tableView()->bottomAnchor().constraintEqualToAnchor(safe.bottomAnchor()),
      tableView()->topAnchor().constraintEqualToAnchor(safe.topAnchor()),
      dismissButton_->topAnchor().constraintEqualToAnchor(safe.topAnchor()),
      dismissButton_->rightAnchor().constraintEqualToAnchor(safe.rightAnchor(), -15),
  });
}

std::size_t MultiChoiceSelectionModal::numberOfRowsInSection(ui::TableView&, std::size_t) {
  // The section is ignored, as the choices form a single list; an empty list gives no rows.
  return tableViewData_.size();
}

ui::CGFloat MultiChoiceSelectionModal::heightForRowAtIndexPath(ui::TableView&,
                                                               const ui::IndexPath&) {
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> MultiChoiceSelectionModal::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<MultiSelectionModalCell>(
      tableView.dequeueReusableCellWithIdentifier(MultiSelectionModalCell::kIdentifier, indexPath));
  // A dequeued cell of another type is answered with a plain, empty cell, because the table needs
  // a cell for every row it asks about.
  if (!cell)
    return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::nullopt);
  // The bounds-checked access throws for a row beyond the choices instead of reading past the end.
  cell->titleLabel()->setText(tableViewData_.at(indexPath.row));
  return cell;
}

void MultiChoiceSelectionModal::didSelectRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<MultiSelectionModalCell>(
      tableView.cellForRowAtIndexPath(indexPath));
  // The text is taken from the cell, not from the stored choices, so without a cell of the
  // expected type nothing is reported and the list stays open.
  if (!cell) return;
  if (MultiChoiceSelectionModalDelegate* d = delegate()) {
    // A title without text is reported as an empty string. The delegate hears of the pick before
    // the list begins to close.
    d->updateCurrentConfiguration(cell->titleLabel()->text().value_or(std::string()));
  }
  dismissViewControllerAnimated(true);
}

}  // namespace qvs::logging
