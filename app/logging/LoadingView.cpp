/*
 * Lays out a spinner in the centre of the view with a line of text beneath it. The constructor
 * gets both children through accessors that create them on first use, then ties them to the view
 * with constraints.
 */
#include "app/logging/LoadingView.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/LayoutConstraint.h"

namespace qvs::logging {

using ui::LayoutConstraint;

LoadingView::LoadingView(ui::Rect frame) : ui::View(frame) {
  addSubview(activityIndicator());
  addSubview(loadingLabel());
  // The children are added first because a constraint between two views needs them in one
  // hierarchy when it is activated.
  LayoutConstraint::activateConstraints({
      activityIndicator()->centerYAnchor().constraintEqualToAnchor(centerYAnchor()),
      activityIndicator()->centerXAnchor().constraintEqualToAnchor(centerXAnchor()),
  });
  // The label hangs 5 points below the spinner, which keeps its place in the layout even while
  // hidden.
  LayoutConstraint::activateConstraints({
      loadingLabel()->topAnchor().constraintEqualToAnchor(activityIndicator()->bottomAnchor(), 5),
      loadingLabel()->centerXAnchor().constraintEqualToAnchor(centerXAnchor()),
  });
}

const std::shared_ptr<ui::ActivityIndicatorView>& LoadingView::activityIndicator() {
  if (!activityIndicator_) {
    activityIndicator_ =
        std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Large);
    activityIndicator_->setColor(ui::Color::named("Title"));
    activityIndicator_->setHidesWhenStopped(true);
    // Without this, constraints derived from the frame would conflict with the ones the
    // constructor activates.
    activityIndicator_->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  return activityIndicator_;
}

const std::shared_ptr<ui::Label>& LoadingView::loadingLabel() {
  if (!loadingLabel_) {
    loadingLabel_ = std::make_shared<ui::Label>();
    loadingLabel_->setText(std::string(kHint));
    loadingLabel_->setTextAlignment(ui::TextAlignment::Left);
    loadingLabel_->setTextColor(ui::Color::named("Title"));
    loadingLabel_->setFont(ui::Font::systemFont(18, ui::FontWeight::Medium));
    loadingLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  return loadingLabel_;
}

}  // namespace qvs::logging
