#pragma once
// A spinner. A new one is stopped; with hidesWhenStopped (the default) it
// is hidden exactly while it is stopped.

#include <optional>

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace ui {

// The platform's style values.
enum class ActivityIndicatorViewStyle {
  WhiteLarge = 0,
  White = 1,
  Gray = 2,
  Medium = 100,
  Large = 101,
};

class ActivityIndicatorView : public View {
 public:
  explicit ActivityIndicatorView(
      ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::Medium);

  ActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
  void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style);
  const std::optional<Color>& color() const { return color_; }
  void setColor(std::optional<Color> color);
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }

  Size intrinsicContentSize() const override;

 private:
  ActivityIndicatorViewStyle style_;
  std::optional<Color> color_;
  bool hidesWhenStopped_ = true;
  bool animating_ = false;
};

}  // namespace ui
