/*
 * Keeps an ordered list of arranged views beside the ordinary subviews. Setters and list changes
 * compute nothing themselves; they ask for layout, and layoutSubviews() turns the settings into
 * frames.
 */
#pragma once
// A stack view places its arranged subviews in a row or a column itself
// (the constraint solver leaves them to it).

#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

enum class LayoutConstraintAxis { Horizontal, Vertical };
// Applies across the axis: Leading is the top edge in a row and the left edge in a column.
enum class StackViewAlignment { Fill, Leading, Center, Trailing };
// Applies along the axis: Fill gives the spare length to the last visible view, FillEqually
// ignores natural lengths, and EqualSpacing widens the gaps.
enum class StackViewDistribution { Fill, FillEqually, EqualSpacing };

class StackView : public View {
 public:
  explicit StackView(Rect frame = {});

  LayoutConstraintAxis axis() const { return axis_; }
  void setAxis(LayoutConstraintAxis axis);
  StackViewAlignment alignment() const { return alignment_; }
  void setAlignment(StackViewAlignment alignment);
  StackViewDistribution distribution() const { return distribution_; }
  void setDistribution(StackViewDistribution distribution);
  CGFloat spacing() const { return spacing_; }
  void setSpacing(CGFloat spacing);

  const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return arranged_; }
  void addArrangedSubview(const std::shared_ptr<View>& view);
  void removeArrangedSubview(const View* view);

  bool arrangesSubviews() const override { return true; }
  void layoutSubviews() override;
  void willRemoveSubview(View& view) override;

 private:
  LayoutConstraintAxis axis_ = LayoutConstraintAxis::Horizontal;
  StackViewAlignment alignment_ = StackViewAlignment::Fill;
  StackViewDistribution distribution_ = StackViewDistribution::Fill;
  // Under EqualSpacing this is the smallest gap, not the exact one.
  CGFloat spacing_ = 0;
  // Shares ownership of its views; hidden ones keep their place here but take no room in the
  // layout.
  std::vector<std::shared_ptr<View>> arranged_;
};

}  // namespace ui
