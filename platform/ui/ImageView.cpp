/*
 * Holds a shared image and takes the view's natural size from it, or reports no intrinsic metric
 * in either direction when there is no image.
 */
#include "platform/ui/ImageView.h"

namespace ui {

ImageView::ImageView(Rect frame) : View(frame) {}

ImageView::ImageView(std::shared_ptr<Image> image) : image_(std::move(image)) {
  if (image_) setFrame({{0, 0}, image_->size()});
}

void ImageView::setImage(std::shared_ptr<Image> image) {
  image_ = std::move(image);
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

Size ImageView::intrinsicContentSize() const {
  if (!image_) return {kNoIntrinsicMetric, kNoIntrinsicMetric};
  return image_->size();
}

}  // namespace ui
