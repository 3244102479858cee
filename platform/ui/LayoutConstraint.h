#pragma once
// Auto-layout constraints: linear relations between two anchors of layout
// items (views and layout guides), item1.attribute = multiplier *
// item2.attribute + constant, or a dimension equal to a constant.
//
// An active constraint is kept by the view of its first item (a guide's
// owning view for a guide) and refers to its items weakly. View::layoutIfNeeded
// solves the active constraints of a view's subtree (see View.h). Removing a
// view from its superview deactivates the constraints that tie its subtree
// to the views outside it, as the platform does.

#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Referenceable.h"

namespace ui {

class View;
class LayoutItem;
class LayoutConstraint;

using LayoutConstraintPtr = std::shared_ptr<LayoutConstraint>;

enum class LayoutAttribute {
  Left,
  Right,
  Top,
  Bottom,
  Leading,
  Trailing,
  Width,
  Height,
  CenterX,
  CenterY,
  NotAnAttribute,
};

enum class LayoutRelation { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };

// The platform's standard spacing between neighbouring items, in points.
inline constexpr CGFloat kSystemSpacing = 8;

class LayoutAnchor {
 public:
  LayoutAnchor(LayoutItem* item, LayoutAttribute attribute);

  LayoutItem* item() const { return item_.get(); }
  LayoutAttribute attribute() const { return attribute_; }

 protected:
  LayoutConstraintPtr make(LayoutRelation relation, const LayoutAnchor* other, CGFloat multiplier,
                           CGFloat constant) const;

 private:
  WeakRef<LayoutItem> item_;
  LayoutAttribute attribute_;
};

class LayoutXAxisAnchor : public LayoutAnchor {
 public:
  using LayoutAnchor::LayoutAnchor;

  LayoutConstraintPtr constraintEqualToAnchor(const LayoutXAxisAnchor& other,
                                              CGFloat constant = 0) const;
  LayoutConstraintPtr constraintGreaterThanOrEqualToAnchor(const LayoutXAxisAnchor& other,
                                                           CGFloat constant = 0) const;
  LayoutConstraintPtr constraintLessThanOrEqualToAnchor(const LayoutXAxisAnchor& other,
                                                        CGFloat constant = 0) const;
  // this = other + multiplier * the system spacing.
  LayoutConstraintPtr constraintEqualToSystemSpacingAfterAnchor(const LayoutXAxisAnchor& other,
                                                                CGFloat multiplier) const;
  LayoutConstraintPtr constraintGreaterThanOrEqualToSystemSpacingAfterAnchor(
      const LayoutXAxisAnchor& other, CGFloat multiplier) const;
};

class LayoutYAxisAnchor : public LayoutAnchor {
 public:
  using LayoutAnchor::LayoutAnchor;

  LayoutConstraintPtr constraintEqualToAnchor(const LayoutYAxisAnchor& other,
                                              CGFloat constant = 0) const;
  LayoutConstraintPtr constraintGreaterThanOrEqualToAnchor(const LayoutYAxisAnchor& other,
                                                           CGFloat constant = 0) const;
  LayoutConstraintPtr constraintLessThanOrEqualToAnchor(const LayoutYAxisAnchor& other,
                                                        CGFloat constant = 0) const;
  LayoutConstraintPtr constraintEqualToSystemSpacingBelowAnchor(const LayoutYAxisAnchor& other,
                                                                CGFloat multiplier) const;
};

class LayoutDimension : public LayoutAnchor {
 public:
  using LayoutAnchor::LayoutAnchor;

  LayoutConstraintPtr constraintEqualToConstant(CGFloat constant) const;
  LayoutConstraintPtr constraintGreaterThanOrEqualToConstant(CGFloat constant) const;
  LayoutConstraintPtr constraintLessThanOrEqualToConstant(CGFloat constant) const;
  LayoutConstraintPtr constraintEqualToAnchor(const LayoutDimension& other,
                                              CGFloat constant = 0) const;
  LayoutConstraintPtr constraintEqualToAnchor(const LayoutDimension& other, CGFloat multiplier,
                                              CGFloat constant) const;
};

// Anything constraints can refer to: a view, or a layout guide of a view.
class LayoutItem : public virtual Referenceable {
 public:
  ~LayoutItem() override = default;

  // The view itself, or the view a guide belongs to.
  virtual View* owningView() = 0;

  LayoutXAxisAnchor leadingAnchor() { return {this, LayoutAttribute::Leading}; }
  LayoutXAxisAnchor trailingAnchor() { return {this, LayoutAttribute::Trailing}; }
  LayoutXAxisAnchor leftAnchor() { return {this, LayoutAttribute::Left}; }
  LayoutXAxisAnchor rightAnchor() { return {this, LayoutAttribute::Right}; }
  LayoutXAxisAnchor centerXAnchor() { return {this, LayoutAttribute::CenterX}; }
  LayoutYAxisAnchor topAnchor() { return {this, LayoutAttribute::Top}; }
  LayoutYAxisAnchor bottomAnchor() { return {this, LayoutAttribute::Bottom}; }
  LayoutYAxisAnchor centerYAnchor() { return {this, LayoutAttribute::CenterY}; }
  LayoutDimension widthAnchor() { return {this, LayoutAttribute::Width}; }
  LayoutDimension heightAnchor() { return {this, LayoutAttribute::Height}; }
};

// A rectangle of a view that constraints can refer to; the toolkit offers
// the safe-area guide (the view's bounds less its safe-area insets).
class LayoutGuide : public LayoutItem {
 public:
  explicit LayoutGuide(View* owner) : owner_(owner) {}
  View* owningView() override { return owner_; }

 private:
  View* owner_;  // the owning view keeps the guide and outlives it
};

class LayoutConstraint : public std::enable_shared_from_this<LayoutConstraint> {
 public:
  // The platform's required priority; lower priorities are recorded only.
  static constexpr float kRequired = 1000;

  // item.attribute relation multiplier * toItem.toAttribute + constant; with
  // no toItem (NotAnAttribute), item.attribute relation constant.
  static LayoutConstraintPtr constraintWithItem(LayoutItem* item, LayoutAttribute attribute,
                                                LayoutRelation relation, LayoutItem* toItem,
                                                LayoutAttribute toAttribute, CGFloat multiplier,
                                                CGFloat constant);

  static void activateConstraints(const std::vector<LayoutConstraintPtr>& constraints);
  static void deactivateConstraints(const std::vector<LayoutConstraintPtr>& constraints);

  bool isActive() const;
  void setActive(bool active);

  CGFloat constant() const { return constant_; }
  void setConstant(CGFloat constant);
  CGFloat multiplier() const { return multiplier_; }
  LayoutRelation relation() const { return relation_; }
  float priority() const { return priority_; }
  void setPriority(float p) { priority_ = p; }

  LayoutItem* firstItem() const { return first_.get(); }
  LayoutAttribute firstAttribute() const { return firstAttribute_; }
  LayoutItem* secondItem() const { return second_.get(); }
  LayoutAttribute secondAttribute() const { return secondAttribute_; }

  // Whether both of its items (or its only item) still exist.
  bool isValid() const;
  bool refersTo(const LayoutItem* item) const;

  struct Passkey {
   private:
    friend class LayoutConstraint;
    Passkey() = default;
  };
  LayoutConstraint(Passkey, LayoutItem* first, LayoutAttribute firstAttribute,
                   LayoutRelation relation, LayoutItem* second, LayoutAttribute secondAttribute,
                   CGFloat multiplier, CGFloat constant);

 private:
  friend class View;

  void markItemsForLayout() const;

  WeakRef<LayoutItem> first_;
  LayoutAttribute firstAttribute_;
  LayoutRelation relation_;
  WeakRef<LayoutItem> second_;
  LayoutAttribute secondAttribute_;
  CGFloat multiplier_;
  CGFloat constant_;
  float priority_ = kRequired;
  WeakRef<View> installedOn_;  // the view that keeps it while active
};

}  // namespace ui
