#pragma once
// One row of the details screen: a key at the left, its value's text at the
// right, and a separator line under them that sets the 20-point margins.

#include <memory>

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace qvs::screens {

class SecondVCCell : public ui::CollectionViewCell {
 public:
  static constexpr const char* kIdentifier = "SecondVCCell";

  explicit SecondVCCell(ui::Rect frame = {});

  bool metricFavorited = false;

  const std::shared_ptr<ui::Label>& leftLabel();
  const std::shared_ptr<ui::Label>& rightLabel();
  const std::shared_ptr<ui::View>& separatorView();

  // Clears both texts and puts the value colour back, so that an orange
  // "tap for details >" never carries over to the next row.
  void prepareForReuse() override;
  void setHighlighted(bool highlighted) override;

 private:
  std::shared_ptr<ui::Label> leftLabel_;
  std::shared_ptr<ui::Label> rightLabel_;
  std::shared_ptr<ui::View> separatorView_;
};

}  // namespace qvs::screens
