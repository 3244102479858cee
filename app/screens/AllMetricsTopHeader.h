#pragma once
// The All Metrics browser's layout, which keeps the header of the untitled
// top section glued to the top edge while the list is pulled down, and the
// header view with a separator line that the browser registers beside its
// section headers.

#include <memory>

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/View.h"

namespace qvs::screens {

class TopHeaderCustomFlowLayout : public ui::CollectionViewFlowLayout {
 public:
  // Every scroll moves the glued header, so every bounds change counts.
  bool shouldInvalidateLayoutForBoundsChange(const ui::Rect& newBounds) const override;
  // Section 0's header, at a negative offset, starts at that offset and
  // grows by the same amount.
  ui::LayoutAttributesList layoutAttributesForElementsInRect(const ui::Rect& rect) const override;
};

class TopHeaderView : public ui::CollectionReusableView {
 public:
  static constexpr const char* kIdentifier = "TopHeaderView";

  explicit TopHeaderView(ui::Rect frame = {});

  // A 1-point "ButtonNormal" line just below the view's bottom edge.
  const std::shared_ptr<ui::View>& separatorView();

 private:
  std::shared_ptr<ui::View> separatorView_;
};

}  // namespace qvs::screens
