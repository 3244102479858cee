#pragma once
// The view tree of the toolkit.
//
// Views are held by std::shared_ptr: a superview keeps its subviews, a view
// controller its root view. Back references (superview, owning controller)
// are plain pointers that the owner clears when it goes.
//
// Layout: a view whose translatesAutoresizingMaskIntoConstraints is on keeps
// the frame it is given; one with it off gets its frame from the active
// constraints of the tree. layoutIfNeeded() solves them for the subtree of
// the view it is sent to (top-down, each level after its superview), then
// calls layoutSubviews(), where table and collection views place their
// cells; the display pass (DisplayPass.h) does the same for every tree
// that was marked. The solver is a propagation solver: a required equality
// gives an attribute from the other one once that is known, two attributes
// of an axis fix it, a view with one attribute of an axis takes its
// intrinsic content size, and anything still open keeps the view's current
// frame. Inequalities are checked last and clamp the first item. Conflicting
// equalities are resolved in favour of the first one that applied, and
// priorities below required are ignored. All layout is left to right.
//
// Animations: see ViewAnimation.h.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ViewAnimation.h"

namespace ui {

class Window;
class ViewController;

inline constexpr CGFloat kNoIntrinsicMetric = -1;

class View : public Responder, public LayoutItem, public std::enable_shared_from_this<View> {
 public:
  explicit View(Rect frame = {});
  ~View() override;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  View* owningView() override { return this; }

  // Geometry, in the superview's coordinates (frame) and the view's own
  // (bounds, whose origin is the scroll offset of a scroll view).
  Rect frame() const { return frame_; }
  void setFrame(Rect frame);
  Rect bounds() const { return {boundsOrigin_, frame_.size}; }
  void setBounds(Rect bounds);
  Point center() const { return {frame_.midX(), frame_.midY()}; }
  void setCenter(Point center);
  const Transform& transform() const { return transform_; }
  void setTransform(const Transform& transform);

  // Hierarchy.
  View* superview() const { return superview_; }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  // Moves the view here (on top) from wherever it was.
  void addSubview(const std::shared_ptr<View>& view);
  void insertSubviewAtIndex(const std::shared_ptr<View>& view, std::size_t index);
  void bringSubviewToFront(const View* view);
  void sendSubviewToBack(const View* view);
  void removeFromSuperview();
  bool isDescendantOfView(const View* view) const;
  // The window at the top of the tree, if the tree hangs in one.
  Window* window() const;
  View* viewWithTag(long tag);

  // Appearance.
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden);
  CGFloat alpha() const { return layer_->opacity(); }
  void setAlpha(CGFloat alpha);
  const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<Color> color);
  // The view's own tint colour, else its superview's.
  std::optional<Color> tintColor() const;
  void setTintColor(std::optional<Color> color);
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  bool clipsToBounds() const { return clipsToBounds_; }
  void setClipsToBounds(bool clips);
  const std::shared_ptr<Layer>& layer() const { return layer_; }

  // Constraints.
  bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizingMask_; }
  void setTranslatesAutoresizingMaskIntoConstraints(bool translates);
  LayoutGuide& safeAreaLayoutGuide() { return *safeAreaGuide_; }
  // The part of the view that bars and screen edges leave free: the
  // superview's safe area where it covers this view, less the view's own
  // additional insets (a window's are its screen's).
  EdgeInsets safeAreaInsets() const;
  const EdgeInsets& additionalSafeAreaInsets() const { return additionalSafeAreaInsets_; }
  void setAdditionalSafeAreaInsets(const EdgeInsets& insets);
  // Active constraints this view keeps.
  const std::vector<LayoutConstraintPtr>& constraints() const { return constraints_; }
  void addConstraint(const LayoutConstraintPtr& constraint);
  void addConstraints(const std::vector<LayoutConstraintPtr>& constraints);
  void removeConstraint(const LayoutConstraintPtr& constraint);
  // kNoIntrinsicMetric for an axis without a natural size.
  virtual Size intrinsicContentSize() const;
  void invalidateIntrinsicContentSize();

  // Layout passes.
  virtual void layoutSubviews() {}
  void setNeedsLayout();
  void layoutIfNeeded();
  bool needsLayout() const { return needsLayout_; }
  void setNeedsDisplay();

  Rect convertRect(const Rect& rect, const View* toView) const;
  Point convertPoint(Point point, const View* toView) const;

  // Hooks for subclasses.
  virtual void didAddSubview(View&) {}
  virtual void willRemoveSubview(View&) {}
  virtual void didMoveToSuperview() {}
  virtual void didMoveToWindow() {}

  // The controller whose root view this is, if any.
  ViewController* viewController() const { return viewController_.get(); }

  // View animations (see ViewAnimation.h).
  using Animations = std::function<void()>;
  using Completion = std::function<void(bool finished)>;
  static void animate(double duration, Animations animations, Completion completion = nullptr);
  static void animate(double duration, double delay, ViewAnimationOptions options,
                      Animations animations, Completion completion);
  // The spring variant (usingSpringWithDamping, initialSpringVelocity).
  static void animate(double duration, double delay, double dampingRatio, double initialVelocity,
                      ViewAnimationOptions options, Animations animations, Completion completion);
  static void performWithoutAnimation(const Animations& actions);

  template <class T>
  std::shared_ptr<T> sharedFromThis() {
    return std::static_pointer_cast<T>(shared_from_this());
  }

  // A view that places its subviews itself (a stack view) answers true: the
  // solver takes their frames as given instead of solving for them.
  virtual bool arrangesSubviews() const { return false; }

 protected:
  // Records a change of an animatable property inside an animation block.
  void noteAnimatableChange(const char* keyPath);

 private:
  friend class ViewController;
  friend class LayoutConstraint;
  friend struct LayoutPass;

  void attach(const std::shared_ptr<View>& view, std::size_t index);
  void detachConstraintsLeavingSubtree();
  void markSubtreeDirty();

  Rect frame_;
  Point boundsOrigin_;
  Transform transform_;
  View* superview_ = nullptr;  // cleared by the superview when it goes
  std::vector<std::shared_ptr<View>> subviews_;
  bool hidden_ = false;
  std::optional<Color> backgroundColor_;
  std::optional<Color> tintColor_;
  long tag_ = 0;
  bool userInteractionEnabled_ = true;
  bool clipsToBounds_ = false;
  std::shared_ptr<Layer> layer_;
  bool translatesAutoresizingMask_ = true;
  std::unique_ptr<LayoutGuide> safeAreaGuide_;
  EdgeInsets additionalSafeAreaInsets_;
  std::vector<LayoutConstraintPtr> constraints_;
  bool needsLayout_ = true;
  bool subtreeNeedsLayout_ = true;
  WeakRef<ViewController> viewController_;
};

}  // namespace ui
