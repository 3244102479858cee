/*
 * Lays out a collection cell as a rounded, shadowed card with a metric name at the left, an
 * availability text or spinner at the right and an optional line below the name. Subviews are
 * created on first use by their getters, and the constructor calls these before it builds
 * constraints. Two alternative vertical constraints for the name are kept, and each layout pass
 * picks one from the bottom line's text.
 */
#include "app/screens/InitialVCCell.h"

#include <string>

#include "app/screens/Cells.h"
#include "platform/ui/Color.h"

namespace qvs::screens {

namespace {

// The container fills the whole content view by constraints, which is why autoresizing is turned
// off here.
std::shared_ptr<ui::View> makeCard() {
  auto card = std::make_shared<ui::View>();
  card->setBackgroundColor(ui::Color::named("Content"));
  const auto& layer = card->layer();
  layer->setCornerRadius(4);
  layer->setShadowColor(ui::Color::black());
  layer->setShadowOpacity(0.5F);
  layer->setShadowRadius(4);
  layer->setShadowOffset({0, 2});
  card->setTranslatesAutoresizingMaskIntoConstraints(false);
  return card;
}

}  // namespace

InitialVCCell::InitialVCCell(ui::Rect frame)
    : ui::CollectionViewCell(frame), container_(makeCard()) {
  contentView()->addSubview(container_);
  // These getter calls also create the views. The references taken below dereference the members
  // directly, so they are valid only after all four calls.
  container_->addSubview(metricNameLabel());
  container_->addSubview(metricAvailabilityLabel());
  container_->addSubview(bottomLabel());
  container_->addSubview(activityIndicator());

  auto& content = *contentView();
  auto& card = *container_;
  auto& name = *metricNameLabel_;
  auto& availability = *metricAvailabilityLabel_;
  auto& spinner = *activityIndicator_;
  auto& bottom = *bottomLabel_;
  ui::LayoutConstraint::activateConstraints({
      card.bottomAnchor().constraintEqualToAnchor(content.bottomAnchor()),
      card.leftAnchor().constraintEqualToAnchor(content.leftAnchor()),
      card.rightAnchor().constraintEqualToAnchor(content.rightAnchor()),
      card.topAnchor().constraintEqualToAnchor(content.topAnchor()),
  });
  // Which of the two applies is decided in layoutSubviews, from the bottom
  // line's text.
  timestampHiddenConstraint_ = name.centerYAnchor().constraintEqualToAnchor(card.centerYAnchor());
  // Moves the name 10 points above the card's centre to make room for the line beneath it. Neither
  // alternative is activated here.
  timestampVisibleConstraint_ =
      name.centerYAnchor().constraintEqualToAnchor(card.centerYAnchor(), -10);
  // Everything else hangs off the name's position, so switching the one constraint moves the whole
  // group. The availability label and the spinner share the same place, 15 points in from the
  // right edge.
  ui::LayoutConstraint::activateConstraints({
      name.leftAnchor().constraintEqualToAnchor(card.leftAnchor(), 10),
      availability.centerYAnchor().constraintEqualToAnchor(name.centerYAnchor()),
      availability.rightAnchor().constraintEqualToAnchor(card.rightAnchor(), -15),
      spinner.centerYAnchor().constraintEqualToAnchor(name.centerYAnchor()),
      spinner.rightAnchor().constraintEqualToAnchor(card.rightAnchor(), -15),
      bottom.leftAnchor().constraintEqualToAnchor(name.leftAnchor()),
      bottom.topAnchor().constraintEqualToAnchor(name.bottomAnchor(), 5),
  });
}

const std::shared_ptr<ui::Label>& InitialVCCell::metricNameLabel() {
  if (!metricNameLabel_) metricNameLabel_ = makeLabel("Header", ui::FontWeight::Medium, 13);
  return metricNameLabel_;
}

const std::shared_ptr<ui::Label>& InitialVCCell::metricAvailabilityLabel() {
  if (!metricAvailabilityLabel_) {
    metricAvailabilityLabel_ = makeLabel("ButtonSelected", ui::FontWeight::Light, 12);
  }
  return metricAvailabilityLabel_;
}

const std::shared_ptr<ui::Label>& InitialVCCell::bottomLabel() {
  return lazyPresetLabel(bottomLabel_, LabelPreset::InitialVCCellBottom);
}

// Autoresizing is turned off once, at creation, so that the constructor's constraints place the
// spinner.
const std::shared_ptr<ui::ActivityIndicatorView>& InitialVCCell::activityIndicator() {
  if (!activityIndicator_) {
    lazyActivityIndicator(activityIndicator_)->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  return activityIndicator_;
}

void InitialVCCell::layoutSubviews() {
  ui::CollectionViewCell::layoutSubviews();
  // Does nothing until the constructor has set both constraints.
  if (!timestampHiddenConstraint_ || !timestampVisibleConstraint_) return;
  const auto& text = bottomLabel()->text();
  // Only a text that is set and empty centres the name. A label with no text at all takes the
  // raised position.
  if (text && text->empty()) {
    timestampHiddenConstraint_->setActive(true);
    timestampVisibleConstraint_->setActive(false);
  } else {
    timestampVisibleConstraint_->setActive(true);
    timestampHiddenConstraint_->setActive(false);
  }
}

// Clears the three texts so that a reused cell does not show the previous item's.
void InitialVCCell::prepareForReuse() {
  prepareCellForReuse<ui::CollectionViewCell>(*this, [](InitialVCCell& cell) {
    clearLabelTexts([&cell] { return cell.metricNameLabel(); },
                    [&cell] { return cell.metricAvailabilityLabel(); },
                    [&cell] { return cell.bottomLabel(); });
  });
}

// The animation helper receives only the cell and not the flag, so the base class is given the new
// state first.
void InitialVCCell::setHighlighted(bool highlighted) {
  ui::CollectionViewCell::setHighlighted(highlighted);
  animateHighlight(*this);
}

}  // namespace qvs::screens
