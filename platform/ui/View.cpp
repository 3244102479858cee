/*
 * Keeps the view tree consistent while views are moved, resized and restyled. Setters store the
 * new value and mark layout or display as pending, and several also note an animatable key path
 * for an enclosing animation block. DisplayPass is told of pending work, while layoutIfNeeded runs
 * LayoutPass at once. Changing parents follows a fixed order: constraints that cross the subtree's
 * edge go while the old tree is still linked, then the links change, then the superview and window
 * hooks run. Window, tint, safe area and coordinates are worked out on demand by walking up the
 * superview chain.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "platform/ui/DisplayPass.h"
#include "platform/ui/LayoutPass.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// Appends v before its descendants. The raw pointers hold only as long as the tree is not changed.
void collect(View& v, std::vector<View*>& out) {
  out.push_back(&v);
  for (const auto& child : v.subviews()) collect(*child, out);
}

View* topOf(View* v) {
  while (v->superview() != nullptr) v = v->superview();
  return v;
}

// Goes from the top down, and at each view tells the controller before the view's own hook.
void notifyWindowChange(View& v, bool entered) {
  if (ViewController* vc = v.viewController()) detail::rootViewWindowChanged(*vc, entered);
  v.didMoveToWindow();
  // A copy, because the hooks run below may add or remove subviews; it also keeps the children
  // alive during the loop.
  auto children = v.subviews();
  for (const auto& child : children) notifyWindowChange(*child, entered);
}

}  // namespace

View::View(Rect frame)
    : frame_(frame),
      layer_(std::make_shared<Layer>()),
      safeAreaGuide_(std::make_unique<LayoutGuide>(this)) {}

View::~View() {
  // Subviews that someone else still holds outlive this view and must not point back to it.
  for (const auto& child : subviews_) child->superview_ = nullptr;
}

void View::setFrame(Rect frame) {
  if (frame == frame_) return;
  bool sizeChanged = frame.size != frame_.size;
  if (frame.origin != frame_.origin) noteAnimatableChange("position");
  if (sizeChanged) noteAnimatableChange("bounds");
  frame_ = frame;
  // A move alone leaves the subviews' layout valid, so only a new size asks for layout.
  if (sizeChanged) setNeedsLayout();
  setNeedsDisplay();
}

void View::setBounds(Rect bounds) {
  if (bounds.origin != boundsOrigin_) {
    noteAnimatableChange("bounds");
    boundsOrigin_ = bounds.origin;
    setNeedsLayout();
    setNeedsDisplay();
  }
  if (bounds.size != frame_.size) {
    // The size grows or shrinks about the centre: frame (10, 10, 100, 50) given bounds size 60 x
    // 30 has centre (60, 35) and becomes (30, 20, 60, 30).
    Point c = center();
    setFrame({c.x - bounds.size.width / 2, c.y - bounds.size.height / 2, bounds.size.width,
              bounds.size.height});
  }
}

void View::setCenter(Point center) {
  setFrame({center.x - frame_.size.width / 2, center.y - frame_.size.height / 2, frame_.size.width,
            frame_.size.height});
}

void View::setTransform(const Transform& transform) {
  if (transform == transform_) return;
  noteAnimatableChange("transform");
  transform_ = transform;
  setNeedsDisplay();
}

void View::addSubview(const std::shared_ptr<View>& view) {
  if (view) attach(view, subviews_.size());
}

void View::insertSubviewAtIndex(const std::shared_ptr<View>& view, std::size_t index) {
  if (view) attach(view, index);
}

// Shared by both ways of adding. An index past the end is clamped, so it puts the view on top.
void View::attach(const std::shared_ptr<View>& view, std::size_t index) {
  // isDescendantOfView starts at this view and climbs, so it finds an ancestor that would close a
  // cycle.
  if (view.get() == this || isDescendantOfView(view.get())) {
    throw std::invalid_argument("a view cannot be added to itself or to one of its subviews");
  }
  std::shared_ptr<View> keep = view;
  if (view->superview_ == this) {
    subviews_.erase(std::find(subviews_.begin(), subviews_.end(), view));
    // The index counts after the removal: moving A to index 2 in [A, B, C] gives [B, C] first,
    // then [B, C, A]. The parent stays the same, so no hooks run and constraints are kept.
    subviews_.insert(
        subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), view);
    setNeedsDisplay();
    return;
  }
  bool wasInWindow = view->window() != nullptr;
  if (View* old = view->superview_) {
    // Must come before the links are cut, since it searches the whole old tree from its top.
    view->detachConstraintsLeavingSubtree();
    old->willRemoveSubview(*view);
    old->subviews_.erase(std::find(old->subviews_.begin(), old->subviews_.end(), view));
    view->superview_ = nullptr;
    old->setNeedsLayout();
  }
  subviews_.insert(
      subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), view);
  view->superview_ = this;
  didAddSubview(*view);
  // Layout done under the old parent no longer counts, so all descendants are flagged too.
  view->markSubtreeDirty();
  setNeedsLayout();
  bool isInWindow = view->window() != nullptr;
  view->didMoveToSuperview();
  // Sent only when the view gains or loses a window; moving about inside one window sends nothing.
  if (wasInWindow != isInWindow) notifyWindowChange(*view, isInWindow);
}

void View::removeFromSuperview() {
  View* old = superview_;
  if (old == nullptr) return;
  auto it = std::find_if(old->subviews_.begin(), old->subviews_.end(),
                         [this](const auto& v) { return v.get() == this; });
  // The superview's list may hold the last reference; without this one, the erase could destroy
  // the view while its method is still running.
  std::shared_ptr<View> keep = *it;
  bool wasInWindow = window() != nullptr;
  detachConstraintsLeavingSubtree();
  old->willRemoveSubview(*this);
  old->subviews_.erase(it);
  superview_ = nullptr;
  old->setNeedsLayout();
  old->setNeedsDisplay();
  didMoveToSuperview();
  if (wasInWindow) notifyWindowChange(*this, false);
}

// Drops constraints that tie this subtree to the rest of the tree. Any view may keep such a
// constraint, so the lists of all views from the top down are searched, not just those inside.
void View::detachConstraintsLeavingSubtree() {
  std::vector<View*> inside;
  collect(*this, inside);
  std::unordered_set<const View*> insideSet(inside.begin(), inside.end());
  auto isInside = [&](LayoutItem* item) {
    return item != nullptr && insideSet.count(item->owningView()) > 0;
  };
  std::vector<View*> all;
  collect(*topOf(this), all);
  for (View* v : all) {
    auto& list = v->constraints_;
    for (auto it = list.begin(); it != list.end();) {
      LayoutItem* a = (*it)->firstItem();
      LayoutItem* b = (*it)->secondItem();
      // A constraint with a single item, such as a fixed width, cannot cross and stays.
      bool crosses = (a != nullptr && b != nullptr && isInside(a) != isInside(b));
      if (crosses) {
        (*it)->installedOn_ = nullptr;
        it = list.erase(it);
      } else {
        ++it;
      }
    }
  }
}

void View::bringSubviewToFront(const View* view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(),
                         [view](const auto& v) { return v.get() == view; });
  if (it == subviews_.end()) return;
  // The last subview is the topmost. Moving B in [A, B, C, D] gives [A, C, D, B], with the others
  // in their old order.
  std::rotate(it, it + 1, subviews_.end());
  setNeedsDisplay();
}

void View::sendSubviewToBack(const View* view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(),
                         [view](const auto& v) { return v.get() == view; });
  if (it == subviews_.end()) return;
  // The mirror case: moving C in [A, B, C, D] gives [C, A, B, D].
  std::rotate(subviews_.begin(), it, it + 1);
  setNeedsDisplay();
}

bool View::isDescendantOfView(const View* view) const {
  for (const View* v = this; v != nullptr; v = v->superview_) {
    if (v == view) return true;
  }
  return false;
}

Window* View::window() const {
  const View* top = this;
  while (top->superview_ != nullptr) top = top->superview_;
  // Null when the topmost view is not a Window, that is, when the tree is not in one.
  return dynamic_cast<Window*>(const_cast<View*>(top));
}

// Depth first, this view included. Tags start at 0, so searching for 0 finds the first untagged
// view.
View* View::viewWithTag(long tag) {
  if (tag_ == tag) return this;
  for (const auto& child : subviews_) {
    if (View* found = child->viewWithTag(tag)) return found;
  }
  return nullptr;
}

void View::setHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  setNeedsDisplay();
}

void View::setAlpha(CGFloat alpha) {
  // Clamped and narrowed before the comparison, so 1.5 on an opaque view counts as no change, and
  // 0.1 is compared at float precision.
  auto opacity = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
  if (opacity == layer_->opacity()) return;
  noteAnimatableChange("opacity");
  layer_->setOpacity(opacity);
  setNeedsDisplay();
}

void View::setBackgroundColor(std::optional<Color> color) {
  if (color == backgroundColor_) return;
  noteAnimatableChange("backgroundColor");
  backgroundColor_ = std::move(color);
  setNeedsDisplay();
}

std::optional<Color> View::tintColor() const {
  for (const View* v = this; v != nullptr; v = v->superview_) {
    if (v->tintColor_) return v->tintColor_;
  }
  return std::nullopt;
}

void View::setTintColor(std::optional<Color> color) {
  tintColor_ = std::move(color);
  // Subviews without a tint of their own look it up through this view, so they need no update
  // here.
  setNeedsDisplay();
}

void View::setClipsToBounds(bool clips) {
  clipsToBounds_ = clips;
  layer_->setMasksToBounds(clips);
  setNeedsDisplay();
}

void View::setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
  if (translates == translatesAutoresizingMask_) return;
  translatesAutoresizingMask_ = translates;
  // The flag decides who sets this view's frame, which is a matter for the superview's layout.
  if (superview_ != nullptr) superview_->setNeedsLayout();
}

EdgeInsets View::safeAreaInsets() const {
  EdgeInsets insets;
  if (superview_ != nullptr) {
    EdgeInsets parent = superview_->safeAreaInsets();
    // The superview's safe rectangle and frame_ share one coordinate system. If it spans y 20 to
    // 170, a frame from y 10 to 60 gets top 10, and its bottom, 60 - 170, is clamped to 0.
    Rect parentSafe = superview_->bounds().inset(parent);
    insets.top = std::clamp(parentSafe.minY() - frame_.minY(), 0.0, frame_.height());
    insets.left = std::clamp(parentSafe.minX() - frame_.minX(), 0.0, frame_.width());
    insets.bottom = std::clamp(frame_.maxY() - parentSafe.maxY(), 0.0, frame_.height());
    insets.right = std::clamp(frame_.maxX() - parentSafe.maxX(), 0.0, frame_.width());
  }
  // A view without a superview has just these, which is where the insets of a tree begin.
  insets.top += additionalSafeAreaInsets_.top;
  insets.left += additionalSafeAreaInsets_.left;
  insets.bottom += additionalSafeAreaInsets_.bottom;
  insets.right += additionalSafeAreaInsets_.right;
  return insets;
}

void View::setAdditionalSafeAreaInsets(const EdgeInsets& insets) {
  if (insets == additionalSafeAreaInsets_) return;
  additionalSafeAreaInsets_ = insets;
  // Descendants derive their insets from this view's, so they need layout as well.
  markSubtreeDirty();
}

void View::addConstraint(const LayoutConstraintPtr& constraint) {
  if (!constraint) return;
  // A constraint is kept by one view at a time, so it leaves its former holder first. Adding it
  // again to the same view makes no second entry.
  if (View* other = constraint->installedOn_.get(); other != nullptr && other != this) {
    other->removeConstraint(constraint);
  }
  if (std::find(constraints_.begin(), constraints_.end(), constraint) == constraints_.end()) {
    constraints_.push_back(constraint);
  }
  constraint->installedOn_ = this;
  constraint->markItemsForLayout();
}

void View::addConstraints(const std::vector<LayoutConstraintPtr>& constraints) {
  for (const auto& c : constraints) addConstraint(c);
}

void View::removeConstraint(const LayoutConstraintPtr& constraint) {
  auto it = std::find(constraints_.begin(), constraints_.end(), constraint);
  if (it == constraints_.end()) return;
  constraints_.erase(it);
  constraint->installedOn_ = nullptr;
  constraint->markItemsForLayout();
}

Size View::intrinsicContentSize() const {
  return {kNoIntrinsicMetric, kNoIntrinsicMetric};
}

void View::invalidateIntrinsicContentSize() {
  setNeedsLayout();
  // setNeedsLayout above flags the superview only as having a dirty subtree; this makes it lay out
  // its own level again, since siblings may depend on the size.
  if (superview_ != nullptr) superview_->setNeedsLayout();
}

void View::setNeedsLayout() {
  needsLayout_ = true;
  // Stops at the first ancestor already flagged, relying on the ones above it being flagged too.
  // Code that clears these flags has to keep that true.
  for (View* v = superview_; v != nullptr && !v->subtreeNeedsLayout_; v = v->superview_) {
    v->subtreeNeedsLayout_ = true;
  }
  subtreeNeedsLayout_ = true;
  DisplayPass::setNeedsLayout(*this);
}

void View::markSubtreeDirty() {
  std::vector<View*> all;
  collect(*this, all);
  for (View* v : all) {
    v->needsLayout_ = true;
    v->subtreeNeedsLayout_ = true;
  }
  // One call for the top view flags the ancestors and tells DisplayPass, instead of one per
  // descendant.
  setNeedsLayout();
}

void View::layoutIfNeeded() {
  // The second flag covers a view that is itself laid out but has a descendant that is not.
  if (needsLayout_ || subtreeNeedsLayout_) LayoutPass::layoutSubtree(*this);
}

void View::setNeedsDisplay() {
  DisplayPass::setNeedsDisplay();
}

// Goes through the top of the tree, adding the frame origin and subtracting the scroll offset at
// each level. Point (5, 5) in a view at (10, 20), inside a scroll view at (0, 50) scrolled by (0,
// 100), becomes (15, -25). Transforms are not applied, and both views must share a tree for the
// result to mean anything.
Point View::convertPoint(Point point, const View* toView) const {
  auto toTop = [](const View* v, Point p) {
    for (; v != nullptr; v = v->superview_) {
      p.x += v->frame_.origin.x - v->boundsOrigin_.x;
      p.y += v->frame_.origin.y - v->boundsOrigin_.y;
    }
    return p;
  };
  Point p = toTop(this, point);
  if (toView == nullptr) return p;
  Point o = toTop(toView, {0, 0});
  return {p.x - o.x, p.y - o.y};
}

Rect View::convertRect(const Rect& rect, const View* toView) const {
  // Conversion is a pure shift, so the size carries over.
  return {convertPoint(rect.origin, toView), rect.size};
}

}  // namespace ui
