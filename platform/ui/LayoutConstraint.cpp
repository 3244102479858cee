/*
 * Turns typed anchors into constraints and switches those constraints on and off. The anchor
 * methods all go through LayoutAnchor::make to constraintWithItem, which only builds the object:
 * it has no effect on layout until setActive hands it to the view that owns its first item.
 * Whether it is active is read from installedOn_, not from a flag of its own. Items are held
 * weakly and may read as null later on, and a changed constant of an active constraint asks the
 * affected views for layout.
 */
#include "platform/ui/LayoutConstraint.h"

#include "platform/ui/View.h"

namespace ui {

LayoutAnchor::LayoutAnchor(LayoutItem* item, LayoutAttribute attribute)
    : item_(item), attribute_(attribute) {}

// A null other gives a relation to a constant alone, which is how the LayoutDimension constant
// methods use it.
LayoutConstraintPtr LayoutAnchor::make(LayoutRelation relation, const LayoutAnchor* other,
                                       CGFloat multiplier, CGFloat constant) const {
  return LayoutConstraint::constraintWithItem(
      item(), attribute_, relation, other != nullptr ? other->item() : nullptr,
      other != nullptr ? other->attribute() : LayoutAttribute::NotAnAttribute, multiplier,
      constant);
}

LayoutConstraintPtr LayoutXAxisAnchor::constraintEqualToAnchor(const LayoutXAxisAnchor& other,
                                                               CGFloat constant) const {
  return make(LayoutRelation::Equal, &other, 1, constant);
}
LayoutConstraintPtr LayoutXAxisAnchor::constraintGreaterThanOrEqualToAnchor(
    const LayoutXAxisAnchor& other, CGFloat constant) const {
  return make(LayoutRelation::GreaterThanOrEqual, &other, 1, constant);
}
LayoutConstraintPtr LayoutXAxisAnchor::constraintLessThanOrEqualToAnchor(
    const LayoutXAxisAnchor& other, CGFloat constant) const {
  return make(LayoutRelation::LessThanOrEqual, &other, 1, constant);
}
LayoutConstraintPtr LayoutXAxisAnchor::constraintEqualToSystemSpacingAfterAnchor(
    const LayoutXAxisAnchor& other, CGFloat multiplier) const {
  // With the system spacing of 8, a multiplier of 2 puts this anchor 16 points after the other.
  return make(LayoutRelation::Equal, &other, 1, kSystemSpacing * multiplier);
}
LayoutConstraintPtr LayoutXAxisAnchor::constraintGreaterThanOrEqualToSystemSpacingAfterAnchor(
    const LayoutXAxisAnchor& other, CGFloat multiplier) const {
  return make(LayoutRelation::GreaterThanOrEqual, &other, 1, kSystemSpacing * multiplier);
}

LayoutConstraintPtr LayoutYAxisAnchor::constraintEqualToAnchor(const LayoutYAxisAnchor& other,
                                                               CGFloat constant) const {
  return make(LayoutRelation::Equal, &other, 1, constant);
}
LayoutConstraintPtr LayoutYAxisAnchor::constraintGreaterThanOrEqualToAnchor(
    const LayoutYAxisAnchor& other, CGFloat constant) const {
  return make(LayoutRelation::GreaterThanOrEqual, &other, 1, constant);
}
LayoutConstraintPtr LayoutYAxisAnchor::constraintLessThanOrEqualToAnchor(
    const LayoutYAxisAnchor& other, CGFloat constant) const {
  return make(LayoutRelation::LessThanOrEqual, &other, 1, constant);
}
LayoutConstraintPtr LayoutYAxisAnchor::constraintEqualToSystemSpacingBelowAnchor(
    const LayoutYAxisAnchor& other, CGFloat multiplier) const {
  return make(LayoutRelation::Equal, &other, 1, kSystemSpacing * multiplier);
}

LayoutConstraintPtr LayoutDimension::constraintEqualToConstant(CGFloat constant) const {
  return make(LayoutRelation::Equal, nullptr, 1, constant);
}
LayoutConstraintPtr LayoutDimension::constraintGreaterThanOrEqualToConstant(
    CGFloat constant) const {
  return make(LayoutRelation::GreaterThanOrEqual, nullptr, 1, constant);
}
LayoutConstraintPtr LayoutDimension::constraintLessThanOrEqualToConstant(CGFloat constant) const {
  return make(LayoutRelation::LessThanOrEqual, nullptr, 1, constant);
}
LayoutConstraintPtr LayoutDimension::constraintEqualToAnchor(const LayoutDimension& other,
                                                             CGFloat constant) const {
  return make(LayoutRelation::Equal, &other, 1, constant);
}
// Scaling takes three arguments: constraintEqualToAnchor(w, 2) picks the overload above and means
// w + 2, while constraintEqualToAnchor(w, 2, 0) means twice w.
LayoutConstraintPtr LayoutDimension::constraintEqualToAnchor(const LayoutDimension& other,
                                                             CGFloat multiplier,
                                                             CGFloat constant) const {
  return make(LayoutRelation::Equal, &other, multiplier, constant);
}

// Without a second item its attribute is dropped too, so isValid later asks for the first item
// only.
LayoutConstraint::LayoutConstraint(Passkey, LayoutItem* first, LayoutAttribute firstAttribute,
                                   LayoutRelation relation, LayoutItem* second,
                                   LayoutAttribute secondAttribute, CGFloat multiplier,
                                   CGFloat constant)
    : first_(first),
      firstAttribute_(firstAttribute),
      relation_(relation),
      second_(second),
      secondAttribute_(second != nullptr ? secondAttribute : LayoutAttribute::NotAnAttribute),
      multiplier_(multiplier),
      constant_(constant) {}

LayoutConstraintPtr LayoutConstraint::constraintWithItem(
    LayoutItem* item, LayoutAttribute attribute, LayoutRelation relation, LayoutItem* toItem,
    LayoutAttribute toAttribute, CGFloat multiplier, CGFloat constant) {
  // make_shared needs a public constructor, and the Passkey argument steers callers to this
  // factory. Ownership by a shared_ptr matters because setActive calls shared_from_this.
  return std::make_shared<LayoutConstraint>(Passkey{}, item, attribute, relation, toItem,
                                            toAttribute, multiplier, constant);
}

void LayoutConstraint::activateConstraints(const std::vector<LayoutConstraintPtr>& constraints) {
  for (const auto& c : constraints) {
    if (c) c->setActive(true);
  }
}

void LayoutConstraint::deactivateConstraints(const std::vector<LayoutConstraintPtr>& constraints) {
  for (const auto& c : constraints) {
    if (c) c->setActive(false);
  }
}

bool LayoutConstraint::isActive() const {
  return installedOn_.get() != nullptr;
}

void LayoutConstraint::setActive(bool active) {
  // Besides sparing repeated work, this ensures that installedOn_ is set when the deactivating
  // branch below uses it.
  if (active == isActive()) return;
  if (active) {
    LayoutItem* holder = first_.get();
    // If the first item is gone there is no view to keep the constraint, so it quietly stays
    // inactive.
    if (holder == nullptr) return;
    holder->owningView()->addConstraint(shared_from_this());
  } else {
    installedOn_->removeConstraint(shared_from_this());
  }
}

void LayoutConstraint::setConstant(CGFloat constant) {
  if (constant == constant_) return;
  constant_ = constant;
  // An inactive constraint just stores the value; it takes part in layout once activated.
  if (isActive()) markItemsForLayout();
}

bool LayoutConstraint::isValid() const {
  if (first_.get() == nullptr) return false;
  // An attribute without an item means the second item has been destroyed, as the constructor
  // never stores that pair.
  if (secondAttribute_ != LayoutAttribute::NotAnAttribute && second_.get() == nullptr) return false;
  return true;
}

bool LayoutConstraint::refersTo(const LayoutItem* item) const {
  // Without the null test, a null item would match a constraint that has no second item.
  return item != nullptr && (first_.get() == item || second_.get() == item);
}

void LayoutConstraint::markItemsForLayout() const {
  for (LayoutItem* item : {first_.get(), second_.get()}) {
    if (item == nullptr) continue;
    View* v = item->owningView();
    if (v->superview() != nullptr) {
      // A view's frame is set by a layout pass that starts above it, so the superview is marked; a
      // view at the top of its tree can only mark itself.
      v->superview()->setNeedsLayout();
    } else {
      v->setNeedsLayout();
    }
  }
}

}  // namespace ui
