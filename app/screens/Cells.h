#pragma once
// Building blocks of the app's cells: label factories and presets, the
// lazily made subviews, the initialiser and reuse routines the cells share,
// the highlight response of collection cells, and the table cells and the
// section header view built from them.
//
// Every subview of these cells is made on first read of its getter and kept;
// the cells' constructors read every getter, so the subviews exist from then
// on. Reuse clears texts only: spinner state, hidden flags and colours are set
// again by whoever fills the cell.

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"

namespace qvs::screens {

// Label factories. Each label starts with the empty text (not an absent one).

// Left-aligned, system font of that size and weight, default text colour.
std::shared_ptr<ui::Label> makeLabel(ui::CGFloat size, ui::FontWeight weight);
// That alignment, system font 13 of that weight, text colour of that name.
std::shared_ptr<ui::Label> makeLabel(ui::TextAlignment alignment, std::string_view colorName,
                                     ui::FontWeight weight);
// Left-aligned, system font of that size and weight, text colour of that
// name, laid out by constraints only.
std::shared_ptr<ui::Label> makeLabel(std::string_view colorName, ui::FontWeight weight,
                                     ui::CGFloat size);

// Fixed label recipes of particular cells.
enum class LabelPreset {
  DashboardCellBottom,     // system 12 light, "Header", left, empty text
  InitialVCCellBottom,     // the same, laid out by constraints only
  CollectionHeaderHeader,  // system 18 bold, "Header", left, no text
};
std::shared_ptr<ui::Label> makeLabel(LabelPreset preset);

// Getter bodies of lazily made subviews: each answers the stored view and,
// when there is none, makes it, stores it and answers it.

// makeLabel(size, weight).
const std::shared_ptr<ui::Label>& lazyLabel(std::shared_ptr<ui::Label>& storage, ui::CGFloat size,
                                            ui::FontWeight weight);
// makeLabel(right, colorName, weight): a right-aligned value label of size 13.
const std::shared_ptr<ui::Label>& lazyValueLabel(std::shared_ptr<ui::Label>& storage,
                                                 std::string_view colorName, ui::FontWeight weight);
// makeLabel(preset).
const std::shared_ptr<ui::Label>& lazyPresetLabel(std::shared_ptr<ui::Label>& storage,
                                                  LabelPreset preset);
// A plain view with the background colour "ButtonNormal".
const std::shared_ptr<ui::View>& lazySeparatorView(std::shared_ptr<ui::View>& storage);
// A medium spinner in "Title" that hides while it is stopped.
const std::shared_ptr<ui::ActivityIndicatorView>& lazyActivityIndicator(
    std::shared_ptr<ui::ActivityIndicatorView>& storage);

// The platform entry of a table cell's initialiser: the identifier, when
// there is one, becomes an owned text (none stays none), and the cell's own
// constructor runs with the style and that identifier.
template <class Cell>
std::shared_ptr<Cell> initCell(ui::TableViewCellStyle style,
                               std::optional<std::string_view> reuseIdentifier) {
  std::optional<std::string> identifier;
  if (reuseIdentifier) identifier.emplace(*reuseIdentifier);
  return std::make_shared<Cell>(style, std::move(identifier));
}

// The shared body of prepareForReuse: the base class's first, then the
// cell's own reset step. Called as prepareCellForReuse<Base>(*this, step).
template <class Base, class Cell, class Reset>
void prepareCellForReuse(Cell& cell, Reset&& reset) {
  cell.Base::prepareForReuse();
  std::forward<Reset>(reset)(cell);
}

// Sets the texts of three labels, read through their getters in the order
// given, to the empty text.
template <class First, class Second, class Third>
void clearLabelTexts(First&& first, Second&& second, Third&& third) {
  first()->setText(std::string());
  second()->setText(std::string());
  third()->setText(std::string());
}

// prepareForReuse of a view with one label: the base class's, then that
// label's text (read through its getter) becomes the empty text.
template <class Base, class Cell, class Getter>
void prepareCellForReuseClearing(Cell& cell, Getter&& label) {
  cell.Base::prepareForReuse();
  std::forward<Getter>(label)()->setText(std::string());
}

// The set-up the table cells share: the content view in "Background" and
// no selection style.
void setUpCellBackground(ui::TableViewCell& cell);
// Adds the views to the content view, laid out by constraints only.
void addConstrainedSubviews(ui::TableViewCell& cell,
                            std::initializer_list<std::shared_ptr<ui::View>> views);
// The separator spans the cell less 20 points on either side and sits 5
// points above the content view's bottom; the labels take their margins from
// it.
void activateSeparatorGroup(ui::TableViewCell& cell, ui::View& separator);

// The response of a collection cell that has just become highlighted: one
// selection tick, a dip to half opacity and a fade back with a scale pulse.
// Losing the highlight does nothing.
void animateHighlight(ui::CollectionViewCell& cell);

// The Dashboard's row: title, metric caption, "Last updated" line, value or
// spinner, and a separator line that sets the 20-point margins.
class DashboardCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "DashboardCell";

  DashboardCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier);

  const std::shared_ptr<ui::Label>& titleLabel();
  const std::shared_ptr<ui::Label>& subtitleLabel();
  const std::shared_ptr<ui::Label>& bottomLabel();
  const std::shared_ptr<ui::Label>& valueLabel();
  const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicator();
  const std::shared_ptr<ui::View>& separatorView();

  void prepareForReuse() override;

 private:
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> subtitleLabel_;
  std::shared_ptr<ui::Label> bottomLabel_;
  std::shared_ptr<ui::Label> valueLabel_;
  std::shared_ptr<ui::ActivityIndicatorView> activityIndicator_;
  std::shared_ptr<ui::View> separatorView_;
};

// The row of one collected log file: like DashboardCell without the bottom
// line, and with the spinner centred in the content view.
class FavoritesTableCellV2 : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "FavoritesTableCellV2";

  FavoritesTableCellV2(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier);

  const std::shared_ptr<ui::Label>& titleLabel();
  const std::shared_ptr<ui::Label>& subtitleLabel();
  const std::shared_ptr<ui::Label>& valueLabel();
  const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicator();
  const std::shared_ptr<ui::View>& separatorView();

  void prepareForReuse() override;

 private:
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> subtitleLabel_;
  std::shared_ptr<ui::Label> valueLabel_;
  std::shared_ptr<ui::ActivityIndicatorView> activityIndicator_;
  std::shared_ptr<ui::View> separatorView_;
};

// The section header of the collection screens (All Metrics, details),
// registered and dequeued under its class name.
class CollectionHeaderSuplementaryCell : public ui::CollectionReusableView {
 public:
  static constexpr const char* kIdentifier = "CollectionHeaderSuplementaryCell";

  explicit CollectionHeaderSuplementaryCell(ui::Rect frame = {});

  const std::shared_ptr<ui::Label>& headerLabel();

  void prepareForReuse() override;

 private:
  std::shared_ptr<ui::Label> headerLabel_;
};

}  // namespace qvs::screens
