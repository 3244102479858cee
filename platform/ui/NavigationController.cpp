/*
 * Keeps a stack of child controllers under a bar and turns each push or pop into containment and
 * appearance callbacks. The stack, the transition record and the bar change at once. On screen,
 * the closing half is put in a Pending record that complete() works off after the next display
 * pass. finishPending() does so earlier when another change comes first, so at most one transition
 * is open. installTopView() puts the top controller's view into the container, and
 * layoutContents() sizes it and the bar.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ui/DisplayPass.h"
#include "platform/ui/Screen.h"

namespace ui {

// The navigation controller's root view: lays out the bar and the top
// controller's view.
class NavigationContainerView : public View {
 public:
  // The reference is weak because the view can be held by others and outlive its controller;
  // layout then does nothing.
  NavigationContainerView(Rect frame, NavigationController* nav) : View(frame), nav_(nav) {}
  void layoutSubviews() override {
    if (NavigationController* nav = nav_.get()) nav->layoutContents();
  }

 private:
  WeakRef<NavigationController> nav_;
};

NavigationBar::NavigationBar()
    : titleLabel_(std::make_shared<Label>()), backButton_(std::make_shared<Button>()) {
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setFont(Font::systemFont(17, FontWeight::Semibold));
  backButton_->setHidden(true);
  addSubview(titleLabel_);
  addSubview(backButton_);
}

void NavigationBar::setPrefersLargeTitles(bool v) {
  prefersLargeTitles_ = v;
  titleLabel_->setTextAlignment(v ? TextAlignment::Left : TextAlignment::Center);
  titleLabel_->setFont(v ? Font::systemFont(34, FontWeight::Bold)
                         : Font::systemFont(17, FontWeight::Semibold));
  // The bar's height switches between 44 and 96, and the inset of the top view depends on it. The
  // container must therefore be laid out again as well as the bar.
  if (superview() != nullptr) superview()->setNeedsLayout();
  setNeedsLayout();
}

void NavigationBar::setBarTintColor(std::optional<Color> c) {
  barTintColor_ = std::move(c);
  setNeedsDisplay();
}

// The standard title leaves 128 points free on both sides, which clears the button (8 to 128) and
// keeps the text centred: a 390-point bar gives it 134. The large title has its own row below the
// button, from 44 to 96. The max() keeps a narrow bar from producing a negative width.
void NavigationBar::layoutSubviews() {
  CGFloat w = bounds().size.width;
  backButton_->setFrame({8, 0, 120, kHeight});
  if (prefersLargeTitles_) {
    titleLabel_->setFrame({16, kHeight, std::max(0.0, w - 32), kLargeTitleHeight - kHeight});
  } else {
    titleLabel_->setFrame({128, 0, std::max(0.0, w - 256), kHeight});
  }
}

NavigationController::NavigationController(std::shared_ptr<ViewController> rootViewController)
    : navigationBar_(std::make_shared<NavigationBar>()) {
  // The button belongs to the bar and the bar to this controller, so the action holds only a weak
  // reference and does nothing once the controller is gone.
  navigationBar_->backButton()->addAction(
      [self = WeakRef<NavigationController>(this)](Control&) {
        if (NavigationController* nav = self.get()) nav->popViewControllerAnimated(true);
      },
      ControlEventTouchUpInside);
  if (rootViewController) {
    addChildViewController(rootViewController);
    // Marks a child whose appearance callbacks are driven from here; complete() and
    // popToRootViewControllerAnimated() clear the mark when the child leaves.
    rootViewController->managedAppearance_ = true;
    rootViewController->didMoveToParentViewController(this);
    updateNavigationBar();
  }
}

NavigationController::~NavigationController() = default;

void NavigationController::loadView() {
  auto view = std::make_shared<NavigationContainerView>(Screen::mainScreen().bounds(), this);
  setView(view);
  view->addSubview(navigationBar_);
}

ViewController* NavigationController::topViewController() const {
  return children_.empty() ? nullptr : children_.back().get();
}

ViewController* NavigationController::visibleViewController() const {
  ViewController* v = topViewController();
  // Follows the chain of presentations to its end: if this controller presents A and A presents B,
  // the result is B.
  for (ViewController* p = presentedViewController().get(); p != nullptr;
       p = p->presentedViewController().get()) {
    v = p;
  }
  return v;
}

// Appearing counts too, so a push made while the controller is still coming on screen runs with
// appearance callbacks.
bool NavigationController::isOnScreen() const {
  return appearanceState() == AppearanceState::Appearing ||
         appearanceState() == AppearanceState::Appeared;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
  navigationBarHidden_ = hidden;
  navigationBar_->setHidden(hidden);
  // Checked first because asking for view() would load it. The bar's hidden state is kept either
  // way and is used once the view is laid out.
  if (isViewLoaded()) {
    layoutContents();
    view()->setNeedsLayout();
  }
}

void NavigationController::updateNavigationBar() {
  ViewController* top = topViewController();
  navigationBar_->titleLabel()->setText(top ? top->navigationItem().title : std::nullopt);
  bool back = children_.size() > 1 && top != nullptr && !top->navigationItem().hidesBackButton;
  auto& button = navigationBar_->backButton();
  button->setHidden(!back);
  if (back) {
    const NavigationItem& previous = children_[children_.size() - 2]->navigationItem();
    // The button names the controller it leads back to: its back title if set, else its title,
    // else "Back".
    button->setTitle(previous.backButtonTitle ? previous.backButtonTitle
                     : previous.title         ? previous.title
                                              : std::optional<std::string>("Back"),
                     ControlStateNormal);
  }
}

void NavigationController::installTopView() {
  ViewController* top = topViewController();
  if (top == nullptr || !isViewLoaded()) return;
  const auto& container = view();
  const auto& topView = top->view();
  // Takes out the views of other children on the stack. They are reached through view_ after
  // isViewLoaded(), so that no covered controller's view is loaded just to be removed.
  for (const auto& child : children_) {
    if (child.get() != top && child->isViewLoaded() &&
        child->view_->superview() == container.get()) {
      child->view_->removeFromSuperview();
    }
  }
  // Index 0 puts the view beneath the bar, which loadView() added to the same container.
  if (topView->superview() != container.get()) container->insertSubviewAtIndex(topView, 0);
  layoutContents();
}

void NavigationController::layoutContents() {
  if (!isViewLoaded()) return;
  const auto& container = view();
  Rect b = container->bounds();
  CGFloat top = container->safeAreaInsets().top;
  // The top view fills the whole container, also behind the bar. It learns of the bar through its
  // additional safe area instead: 44, 96 or, when the bar is hidden, 0.
  CGFloat bar = navigationBarHidden_ ? 0 : navigationBar_->barHeight();
  navigationBar_->setFrame({0, top, b.size.width, navigationBar_->barHeight()});
  if (ViewController* vc = topViewController(); vc != nullptr && vc->isViewLoaded()) {
    const auto& v = vc->view();
    if (v->superview() == container.get()) {
      v->setFrame(b);
      v->setAdditionalSafeAreaInsets({bar, 0, 0, 0});
    }
  }
}

void NavigationController::appearanceWillChange(bool appearing, bool animated) {
  ViewController* top = topViewController();
  if (top == nullptr) return;
  // The view goes in before the top controller hears that it will appear. This also catches up on
  // pushes and pops made off screen, which leave the container alone.
  if (appearing) installTopView();
  top->beginAppearanceTransition(appearing, animated);
}

void NavigationController::appearanceDidChange(bool) {
  // A push or pop still under way is completed first, so its closing callbacks do not arrive after
  // this change has ended.
  finishPending();
  if (ViewController* top = topViewController()) top->endAppearanceTransition();
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller,
                                              bool animated) {
  if (!controller) return;
  // Checked before anything changes, so a rejected push leaves the stack and an open transition as
  // they were.
  if (std::find(children_.begin(), children_.end(), controller) != children_.end()) {
    throw std::invalid_argument("a view controller cannot be pushed while it is on the stack");
  }
  finishPending();
  std::shared_ptr<ViewController> from = children_.empty() ? nullptr : children_.back();
  addChildViewController(controller);
  controller->managedAppearance_ = true;
  transitions_.push_back({Transition::Kind::Push, animated, from.get(), controller.get()});
  updateNavigationBar();
  // Off screen there is nothing to wait for. The view is not loaded here either; that is left to
  // installTopView() when this controller appears.
  if (!isOnScreen()) {
    controller->didMoveToParentViewController(this);
    return;
  }
  // Called only to load the view, so that viewDidLoad runs before the old top hears that it will
  // disappear.
  controller->view();
  if (from) from->beginAppearanceTransition(false, animated);
  controller->beginAppearanceTransition(true, animated);
  installTopView();
  auto pending = std::make_shared<Pending>(Pending{from, controller, false, false});
  pending_ = pending;
  WeakRef<NavigationController> self(this);
  // The record keeps both controllers alive until the pass ends. The callback cannot be taken
  // back, so if finishPending() was quicker it finds the record done and returns.
  DisplayPass::afterNextPass([self, pending] {
    if (NavigationController* nav = self.get()) nav->complete(pending);
  });
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
  if (children_.size() <= 1) return nullptr;
  finishPending();
  std::shared_ptr<ViewController> popped = children_.back();
  std::shared_ptr<ViewController> to = children_[children_.size() - 2];
  // Announced while the controller is still on the stack. Its parent link stays until complete()
  // cuts it.
  popped->willMoveToParentViewController(nullptr);
  children_.pop_back();
  transitions_.push_back({Transition::Kind::Pop, animated, popped.get(), to.get()});
  updateNavigationBar();
  bool onScreen = isOnScreen();
  if (onScreen) {
    popped->beginAppearanceTransition(false, animated);
    to->beginAppearanceTransition(true, animated);
  }
  // installTopView() looks only at controllers on the stack. The popped one has just left it, so
  // its view must be taken out here.
  if (popped->isViewLoaded() && isViewLoaded() && popped->view_->superview() == view_.get()) {
    popped->view_->removeFromSuperview();
  }
  auto pending = std::make_shared<Pending>(Pending{popped, to, true, false});
  // Off screen the pop is completed before returning, so the caller gets a controller that no
  // longer has a parent.
  if (!onScreen) {
    complete(pending);
    return popped;
  }
  installTopView();
  pending_ = pending;
  WeakRef<NavigationController> self(this);
  DisplayPass::afterNextPass([self, pending] {
    if (NavigationController* nav = self.get()) nav->complete(pending);
  });
  return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(
    bool animated) {
  std::vector<std::shared_ptr<ViewController>> popped;
  if (children_.size() <= 1) return popped;
  finishPending();
  // The controllers between the root and the top were off screen: they
  // leave without appearance callbacks.
  while (children_.size() > 2) {
    // The local reference keeps the controller alive after erase() drops the stack's own, so the
    // calls below still have an object.
    std::shared_ptr<ViewController> middle = children_[1];
    middle->willMoveToParentViewController(nullptr);
    children_.erase(children_.begin() + 1);
    middle->parent_ = nullptr;
    middle->managedAppearance_ = false;
    middle->didMoveToParentViewController(nullptr);
    popped.push_back(middle);
  }
  // Only root and top are left, so an ordinary pop does the visible part and records a single
  // transition. From a stack of R, A, B, C the result is A, B, C.
  if (auto top = popViewControllerAnimated(animated)) popped.push_back(top);
  return popped;
}

void NavigationController::finishPending() {
  // complete() resets pending_, so it must get its own reference.
  if (std::shared_ptr<Pending> pending = pending_) complete(pending);
}

// Runs the closing callbacks once per record, whether the display pass or the next push or pop
// gets here first.
void NavigationController::complete(const std::shared_ptr<Pending>& pending) {
  if (pending->done) return;
  pending->done = true;
  // Cleared before the callbacks run, so a push or pop made from inside one finds nothing left to
  // finish.
  if (pending_ == pending) pending_.reset();
  if (!pending->pop) {
    if (pending->from) pending->from->endAppearanceTransition();
    pending->to->endAppearanceTransition();
    pending->to->didMoveToParentViewController(this);
    return;
  }
  std::shared_ptr<ViewController> popped = pending->from;
  popped->endAppearanceTransition();
  pending->to->endAppearanceTransition();
  // The parent link is cut only after both appearance transitions have ended, so the popped
  // controller can still reach its parent in its last appearance callback.
  popped->parent_ = nullptr;
  popped->managedAppearance_ = false;
  popped->didMoveToParentViewController(nullptr);
}

}  // namespace ui
