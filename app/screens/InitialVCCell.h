#pragma once
// One card of the All Metrics browser: the group's name, and either its
// "Last updated: " line, a spinner while no data has come, or "unavailable"
// once the browser has stopped waiting.

#include <memory>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/View.h"

namespace qvs::screens {

class InitialVCCell : public ui::CollectionViewCell {
 public:
  static constexpr const char* kIdentifier = "InitialVCCell";

  explicit InitialVCCell(ui::Rect frame = {});

  const std::shared_ptr<ui::View>& container() const { return container_; }
  const std::shared_ptr<ui::Label>& metricNameLabel();
  const std::shared_ptr<ui::Label>& metricAvailabilityLabel();
  const std::shared_ptr<ui::Label>& bottomLabel();
  const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicator();
  const ui::LayoutConstraintPtr& timestampHiddenConstraint() const {
    return timestampHiddenConstraint_;
  }
  const ui::LayoutConstraintPtr& timestampVisibleConstraint() const {
    return timestampVisibleConstraint_;
  }

  // Centres the name on the card, or lifts it 10 points when the card has a
  // "Last updated" line beneath it.
  void layoutSubviews() override;
  // Clears the three texts only.
  void prepareForReuse() override;
  void setHighlighted(bool highlighted) override;

 private:
  std::shared_ptr<ui::View> container_;
  std::shared_ptr<ui::Label> metricNameLabel_;
  std::shared_ptr<ui::Label> metricAvailabilityLabel_;
  std::shared_ptr<ui::Label> bottomLabel_;
  std::shared_ptr<ui::ActivityIndicatorView> activityIndicator_;
  ui::LayoutConstraintPtr timestampHiddenConstraint_;
  ui::LayoutConstraintPtr timestampVisibleConstraint_;
};

}  // namespace qvs::screens
