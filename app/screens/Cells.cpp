/*
 * Builds the subviews of two table cells and a section header, places them by constraints and
 * empties their texts for reuse. A constructor reads its getters, which make each view on first
 * read and keep it in the object's own member, and the views join the hierarchy before constraints
 * between them are activated. In the table cells the separator fixes the side margins, and the
 * labels and spinner take theirs from it. Reuse goes through the same getters, so it reaches the
 * very views the constructor placed. The highlight animation stands apart and keeps no state here.
 */
#include "app/screens/Cells.h"

#include <initializer_list>

#include "platform/ui/Color.h"
#include "platform/ui/Feedback.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/LayoutConstraint.h"

namespace qvs::screens {

namespace {

using ui::LayoutConstraint;

// Start of the three factories that take a font weight. The preset factory makes its label itself,
// because its section header preset leaves the text absent rather than empty.
std::shared_ptr<ui::Label> emptyLabel() {
  auto label = std::make_shared<ui::Label>();
  label->setText(std::string());
  return label;
}

// Title 5 points below the cell's top at the separator's left margin, the
// subtitle 5 points below it, and the value at the separator's right margin
// on the subtitle's line: the layout both list cells share.
void activateTitleAndValue(ui::TableViewCell& cell, ui::Label& title, ui::Label& subtitle,
                           ui::Label& value, ui::View& separator) {
  // The vertical chain hangs from the cell's top while the separator hangs from the content view's
  // bottom, and no constraint joins the two. The texts therefore do not set the row's height; it
  // has to come from outside.
  LayoutConstraint::activateConstraints({
      title.topAnchor().constraintEqualToAnchor(cell.topAnchor(), 5),
      title.leftAnchor().constraintEqualToAnchor(separator.leftAnchor()),
  });
  LayoutConstraint::activateConstraints({
      subtitle.leftAnchor().constraintEqualToAnchor(title.leftAnchor()),
      subtitle.topAnchor().constraintEqualToAnchor(title.bottomAnchor(), 5),
  });
  // No left or width constraint is given here, so the value keeps its right edge on the margin and
  // a longer text extends to the left.
  LayoutConstraint::activateConstraints({
      value.centerYAnchor().constraintEqualToAnchor(subtitle.centerYAnchor()),
      value.rightAnchor().constraintEqualToAnchor(separator.rightAnchor()),
  });
}

}  // namespace

void activateSeparatorGroup(ui::TableViewCell& cell, ui::View& separator) {
  // In a cell 390 wide and 80 high the line is 390 - 40 = 350 wide and centred, so it runs from x
  // 20 to 370; its bottom is at 80 - 5 = 75 and its top at 74. Other views align to these two
  // edges, so changing the -40 moves the margins of the whole cell.
  LayoutConstraint::activateConstraints({
      separator.centerXAnchor().constraintEqualToAnchor(cell.centerXAnchor()),
      separator.heightAnchor().constraintEqualToConstant(1),
      separator.widthAnchor().constraintEqualToAnchor(cell.widthAnchor(), -40),
      separator.bottomAnchor().constraintEqualToAnchor(cell.contentView()->bottomAnchor(), -5),
  });
}

void setUpCellBackground(ui::TableViewCell& cell) {
  cell.contentView()->setBackgroundColor(ui::Color::named("Background"));
  cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

// Adds the views to the content view, laid out by constraints only.
void addConstrainedSubviews(ui::TableViewCell& cell,
                            std::initializer_list<std::shared_ptr<ui::View>> views) {
  // Constraints need their views in one hierarchy, so this has to run before any group that ties
  // the views together is activated. Clearing the flag keeps the autoresizing mask from adding
  // constraints that would compete with those groups; it also covers labels whose factory left the
  // flag on.
  for (const auto& view : views) {
    cell.contentView()->addSubview(view);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
}

// Sets no colour, so textColor() stays empty, and leaves the autoresizing flag on for
// addConstrainedSubviews to clear.
std::shared_ptr<ui::Label> makeLabel(ui::CGFloat size, ui::FontWeight weight) {
  auto label = emptyLabel();
  label->setTextAlignment(ui::TextAlignment::Left);
  label->setFont(ui::Font::systemFont(size, weight));
  return label;
}

// The overloads are told apart by argument types and order: an alignment comes first here, a
// colour name in the next one. The autoresizing flag stays on.
std::shared_ptr<ui::Label> makeLabel(ui::TextAlignment alignment, std::string_view colorName,
                                     ui::FontWeight weight) {
  auto label = emptyLabel();
  label->setTextAlignment(alignment);
  label->setFont(ui::Font::systemFont(13, weight));
  label->setTextColor(ui::Color::named(colorName));
  return label;
}

std::shared_ptr<ui::Label> makeLabel(std::string_view colorName, ui::FontWeight weight,
                                     ui::CGFloat size) {
  auto label = emptyLabel();
  label->setTextAlignment(ui::TextAlignment::Left);
  label->setFont(ui::Font::systemFont(size, weight));
  label->setTextColor(ui::Color::named(colorName));
  // The other two weight-taking factories leave this flag on, so a label from this one gets no
  // position from its frame and needs constraints from its user.
  label->setTranslatesAutoresizingMaskIntoConstraints(false);
  return label;
}

std::shared_ptr<ui::Label> makeLabel(LabelPreset preset) {
  auto label = std::make_shared<ui::Label>();
  label->setTextColor(ui::Color::named("Header"));
  label->setTextAlignment(ui::TextAlignment::Left);
  // There is no default branch: a preset added to the enum without a case here would get the
  // colour and alignment but no font.
  switch (preset) {
    case LabelPreset::DashboardCellBottom:
    case LabelPreset::InitialVCCellBottom:
      label->setFont(ui::Font::systemFont(12, ui::FontWeight::Light));
      label->setText(std::string());
      // This flag is the sole difference between the two bottom line presets.
      if (preset == LabelPreset::InitialVCCellBottom) {
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
      }
      break;
    // The text is not touched, so it stays absent until someone sets it; the header view's
    // prepareForReuse later turns it into the empty text.
    case LabelPreset::CollectionHeaderHeader:
      label->setFont(ui::Font::systemFont(18, ui::FontWeight::Bold));
      break;
  }
  return label;
}

const std::shared_ptr<ui::Label>& lazyLabel(std::shared_ptr<ui::Label>& storage, ui::CGFloat size,
                                            ui::FontWeight weight) {
  // Size and weight count only while the storage is empty; later calls return the kept label
  // unchanged. The result refers to the caller's storage, so it is valid only as long as the
  // object that owns that member.
  if (!storage) storage = makeLabel(size, weight);
  return storage;
}

const std::shared_ptr<ui::Label>& lazyValueLabel(std::shared_ptr<ui::Label>& storage,
                                                 std::string_view colorName,
                                                 ui::FontWeight weight) {
  // As in lazyLabel, a later call with another colour or weight does not restyle the kept label.
  if (!storage) storage = makeLabel(ui::TextAlignment::Right, colorName, weight);
  return storage;
}

const std::shared_ptr<ui::Label>& lazyPresetLabel(std::shared_ptr<ui::Label>& storage,
                                                  LabelPreset preset) {
  if (!storage) storage = makeLabel(preset);
  return storage;
}

const std::shared_ptr<ui::View>& lazySeparatorView(std::shared_ptr<ui::View>& storage) {
  if (!storage) {
    storage = std::make_shared<ui::View>();
    storage->setBackgroundColor(ui::Color::named("ButtonNormal"));
  }
  return storage;
}

const std::shared_ptr<ui::ActivityIndicatorView>& lazyActivityIndicator(
    std::shared_ptr<ui::ActivityIndicatorView>& storage) {
  if (!storage) {
    storage = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Medium);
    storage->setColor(ui::Color::named("Title"));
    // A new spinner is not running, so with this set it is hidden until startAnimating is called.
    storage->setHidesWhenStopped(true);
  }
  return storage;
}

void animateHighlight(ui::CollectionViewCell& cell) {
  // The state is read from the cell itself, so the caller has to update the highlight flag before
  // calling this.
  if (!cell.isHighlighted()) return;
  ui::SelectionFeedbackGenerator().selectionChanged();
  // Set outside the animation block, so the dip is immediate and the fade runs from 0.5 back to 1.
  cell.setAlpha(0.5);
  // Half a second long after a delay of 0.05, so the fade ends about 0.55 seconds after the call.
  // The block leaves the cell at full alpha with the identity transform.
  ui::View::animate(
      0.5, 0.05, 0,
      [&cell] {
        cell.setAlpha(1);
        cell.setTransform(ui::Transform::makeScale(1.7, 1.7));
        cell.setTransform(ui::Transform::identity());
      },
      nullptr);
}

// DashboardCell

DashboardCell::DashboardCell(ui::TableViewCellStyle style,
                             std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  setUpCellBackground(*this);
  // Reading the getters here creates all six views. Later subviews lie in front of earlier ones,
  // so the spinner is above the value label.
  addConstrainedSubviews(*this, {titleLabel(), subtitleLabel(), bottomLabel(), valueLabel(),
                                 activityIndicator(), separatorView()});
  // The labels align to the separator although its own constraints are activated last. That order
  // is free, since constraints are solved together at layout; what matters is that the views were
  // added first.
  activateTitleAndValue(*this, *titleLabel(), *subtitleLabel(), *valueLabel(), *separatorView());
  LayoutConstraint::activateConstraints({
      bottomLabel()->leftAnchor().constraintEqualToAnchor(subtitleLabel()->leftAnchor()),
      bottomLabel()->topAnchor().constraintEqualToAnchor(subtitleLabel()->bottomAnchor(), 5),
  });
  // The spinner takes the value label's place: same right edge, same centre line as the subtitle.
  LayoutConstraint::activateConstraints({
      activityIndicator()->centerYAnchor().constraintEqualToAnchor(
          subtitleLabel()->centerYAnchor()),
      activityIndicator()->rightAnchor().constraintEqualToAnchor(separatorView()->rightAnchor()),
  });
  activateSeparatorGroup(*this, *separatorView());
}

const std::shared_ptr<ui::Label>& DashboardCell::titleLabel() {
  return lazyLabel(titleLabel_, 15, ui::FontWeight::Semibold);
}
const std::shared_ptr<ui::Label>& DashboardCell::subtitleLabel() {
  return lazyLabel(subtitleLabel_, 14, ui::FontWeight::Medium);
}
const std::shared_ptr<ui::Label>& DashboardCell::bottomLabel() {
  return lazyPresetLabel(bottomLabel_, LabelPreset::DashboardCellBottom);
}
const std::shared_ptr<ui::Label>& DashboardCell::valueLabel() {
  return lazyValueLabel(valueLabel_, "Header", ui::FontWeight::Medium);
}
const std::shared_ptr<ui::ActivityIndicatorView>& DashboardCell::activityIndicator() {
  return lazyActivityIndicator(activityIndicator_);
}
const std::shared_ptr<ui::View>& DashboardCell::separatorView() {
  return lazySeparatorView(separatorView_);
}

void DashboardCell::prepareForReuse() {
  // The base class's reset runs first, then this step. The spinner is left out on purpose of the
  // reuse contract, so a running one keeps running until the cell is filled again.
  prepareCellForReuse<ui::TableViewCell>(*this, [](DashboardCell& cell) {
    cell.titleLabel()->setText(std::string());
    cell.subtitleLabel()->setText(std::string());
    cell.bottomLabel()->setText(std::string());
    cell.valueLabel()->setText(std::string());
  });
}

// FavoritesTableCellV2

FavoritesTableCellV2::FavoritesTableCellV2(ui::TableViewCellStyle style,
                                           std::optional<std::string> reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  setUpCellBackground(*this);
  addConstrainedSubviews(
      *this, {titleLabel(), subtitleLabel(), valueLabel(), activityIndicator(), separatorView()});
  activateTitleAndValue(*this, *titleLabel(), *subtitleLabel(), *valueLabel(), *separatorView());
  // Centred on the content view rather than on the subtitle, so text heights do not move it: in a
  // content view 60 high its centre is at 30. The value label stays on the subtitle's line.
  LayoutConstraint::activateConstraints({
      activityIndicator()->centerYAnchor().constraintEqualToAnchor(contentView()->centerYAnchor()),
      activityIndicator()->rightAnchor().constraintEqualToAnchor(separatorView()->rightAnchor()),
  });
  activateSeparatorGroup(*this, *separatorView());
}

const std::shared_ptr<ui::Label>& FavoritesTableCellV2::titleLabel() {
  return lazyLabel(titleLabel_, 15, ui::FontWeight::Semibold);
}
const std::shared_ptr<ui::Label>& FavoritesTableCellV2::subtitleLabel() {
  return lazyLabel(subtitleLabel_, 13, ui::FontWeight::Medium);
}
const std::shared_ptr<ui::Label>& FavoritesTableCellV2::valueLabel() {
  return lazyValueLabel(valueLabel_, "Header", ui::FontWeight::Medium);
}
const std::shared_ptr<ui::ActivityIndicatorView>& FavoritesTableCellV2::activityIndicator() {
  return lazyActivityIndicator(activityIndicator_);
}
const std::shared_ptr<ui::View>& FavoritesTableCellV2::separatorView() {
  return lazySeparatorView(separatorView_);
}

void FavoritesTableCellV2::prepareForReuse() {
  prepareCellForReuse<ui::TableViewCell>(*this, [](FavoritesTableCellV2& cell) {
    // The return type auto& makes each lambda hand on the getter's reference instead of copying
    // the shared pointer.
    clearLabelTexts(
        [&cell]() -> auto& { return cell.titleLabel(); },
        [&cell]() -> auto& { return cell.subtitleLabel(); },
        [&cell]() -> auto& { return cell.valueLabel(); });
  });
}

// CollectionHeaderSuplementaryCell

CollectionHeaderSuplementaryCell::CollectionHeaderSuplementaryCell(ui::Rect frame)
    : ui::CollectionReusableView(frame) {
  // The label goes straight into this view, which is why addConstrainedSubviews, made for a table
  // cell's content view, is not used and the flag is cleared by hand.
  addSubview(headerLabel());
  headerLabel()->setTranslatesAutoresizingMaskIntoConstraints(false);
  // The label covers y 10 to 31, so a header 41 high leaves 10 points below it. The width is not
  // constrained and follows the text.
  LayoutConstraint::activateConstraints({
      headerLabel()->topAnchor().constraintEqualToAnchor(topAnchor(), 10),
      headerLabel()->leftAnchor().constraintEqualToAnchor(leftAnchor(), 20),
      headerLabel()->heightAnchor().constraintEqualToConstant(21),
  });
}

const std::shared_ptr<ui::Label>& CollectionHeaderSuplementaryCell::headerLabel() {
  return lazyPresetLabel(headerLabel_, LabelPreset::CollectionHeaderHeader);
}

void CollectionHeaderSuplementaryCell::prepareForReuse() {
  prepareCellForReuseClearing<ui::CollectionReusableView>(
      *this, [this]() -> auto& { return headerLabel(); });
}

}  // namespace qvs::screens
