#pragma once
// A view that shows an image (for the stand-in, a system symbol by name).

#include <memory>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui {

class ImageView : public View {
 public:
  explicit ImageView(Rect frame = {});
  explicit ImageView(std::shared_ptr<Image> image);

  const std::shared_ptr<Image>& image() const { return image_; }
  void setImage(std::shared_ptr<Image> image);

  Size intrinsicContentSize() const override;

 private:
  std::shared_ptr<Image> image_;
};

}  // namespace ui
