/*
 * Loads root views on demand, moves controllers through the appearance states, and presents or
 * dismisses one controller over another's window. Appearance changes come in pairs:
 * beginAppearanceTransition sets the passing state and endAppearanceTransition settles it. A
 * presenter owns the presented controller, which points back weakly. Both presenting and
 * dismissing build a finishing closure that runs either when a custom animator completes its
 * context or after the next display pass. While a presentation is up, managedAppearance_ keeps
 * rootViewWindowChanged from running the same callbacks a second time.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ui/DisplayPass.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Transitioning.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// Gives a custom animator the container and both views, and carries the closure that ends the
// transition. It has to be owned by a shared_ptr, because completeTransition calls
// shared_from_this().
class PresentationContext : public ViewControllerContextTransitioning,
                            public std::enable_shared_from_this<PresentationContext> {
 public:
  PresentationContext(std::shared_ptr<View> container, std::shared_ptr<View> from,
                      std::shared_ptr<View> to, bool animated, std::function<void(bool)> done)
      : container_(std::move(container)),
        from_(std::move(from)),
        to_(std::move(to)),
        animated_(animated),
        done_(std::move(done)) {}

  View& containerView() override { return *container_; }
  std::shared_ptr<View> viewForKey(TransitionContextViewKey key) override {
    return key == TransitionContextViewKey::From ? from_ : to_;
  }
  bool isAnimated() const override { return animated_; }
  void completeTransition(bool didComplete) override {
    if (!done_) return;
    // The controller lets go of its context when it is told; the context
    // stays until this call returns.
    auto keep = shared_from_this();
    // Emptied before the call, so a second completeTransition, even one made from inside the
    // closure, returns at the check above.
    auto done = std::move(done_);
    done_ = nullptr;
    done(didComplete);
  }

 private:
  std::shared_ptr<View> container_;
  std::shared_ptr<View> from_;
  std::shared_ptr<View> to_;
  bool animated_;
  std::function<void(bool)> done_;
};

// Holds a presented controller's view over the window and keeps it as large
// as the window.
class PresentationContainerView : public View {
 public:
  PresentationContainerView(Rect frame, View* presented) : View(frame), presented_(presented) {}
  void layoutSubviews() override {
    // The superview check leaves the presented view's frame alone before it is added here and
    // after it has been moved elsewhere.
    if (View* v = presented_.get(); v != nullptr && v->superview() == this) v->setFrame(bounds());
  }

 private:
  WeakRef<View> presented_;
};

}  // namespace

namespace detail {

void rootViewWindowChanged(ViewController& controller, bool inWindow) {
  if (controller.managedAppearance_) return;
  if (inWindow) {
    controller.beginAppearanceTransition(true, false);
    WeakRef<ViewController> ref(&controller);
    // By the end of the pass the controller may be gone or may have left the window again, hence
    // the weak reference and the state check. A view added, removed and added within one pass
    // queues two callbacks: the first ends the appearance, the second finds Appeared and does
    // nothing.
    DisplayPass::afterNextPass([ref] {
      ViewController* c = ref.get();
      if (c != nullptr && c->appearanceState() == AppearanceState::Appearing) {
        c->endAppearanceTransition();
      }
    });
  } else {
    controller.beginAppearanceTransition(false, false);
    controller.endAppearanceTransition();
  }
}

}  // namespace detail

ViewController::ViewController() = default;

ViewController::~ViewController() {
  // Others may still share the view, so its back pointer must not outlive the controller.
  if (view_) view_->viewController_ = nullptr;
}

const std::shared_ptr<View>& ViewController::view() {
  if (!view_) {
    // Stops a loadView() override that calls view() from recursing without end. The flag is also
    // cleared when loading throws, so a later call can try again.
    if (loadingView_)
      throw std::logic_error("a view controller asked for its view while loading it");
    loadingView_ = true;
    try {
      loadView();
    } catch (...) {
      loadingView_ = false;
      throw;
    }
    loadingView_ = false;
    // Covers an override of loadView() that installs nothing. viewDidLoad() then runs with the
    // view in place and the flag down, so it may call view() itself.
    if (!view_) setView(std::make_shared<View>(Screen::mainScreen().bounds()));
    viewDidLoad();
  }
  return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
  // Unlinking comes first, so installing the same view again still leaves it pointing at this
  // controller.
  if (view_) view_->viewController_ = nullptr;
  view_ = std::move(view);
  if (view_) view_->viewController_ = this;
}

void ViewController::loadView() {
  setView(std::make_shared<View>(Screen::mainScreen().bounds()));
}

void ViewController::setTitle(std::optional<std::string> title) {
  title_ = title;
  navigationItem_.title = std::move(title);
  if (NavigationController* nav = navigationController()) nav->updateNavigationBar();
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
  if (!child || child.get() == this || child->parent_.is(this)) return;
  // A child has one parent at a time: the old parent's removal, with its didMove callback, is
  // finished before the willMove callback for the new one.
  if (child->parent_) child->removeFromParentViewController();
  child->willMoveToParentViewController(this);
  children_.push_back(child);
  child->parent_ = this;
}

void ViewController::removeFromParentViewController() {
  ViewController* parent = parent_.get();
  if (parent == nullptr) return;
  auto it = std::find_if(parent->children_.begin(), parent->children_.end(),
                         [this](const auto& c) { return c.get() == this; });
  // The parent's list may hold the last owner of this controller; the copy keeps it alive through
  // the callback below, which already sees no parent.
  std::shared_ptr<ViewController> keep;
  if (it != parent->children_.end()) {
    keep = *it;
    parent->children_.erase(it);
  }
  parent_ = nullptr;
  didMoveToParentViewController(nullptr);
}

NavigationController* ViewController::navigationController() const {
  for (ViewController* p = parent_.get(); p != nullptr; p = p->parent_.get()) {
    if (auto* nav = dynamic_cast<NavigationController*>(p)) return nav;
  }
  return nullptr;
}

void ViewController::setTransitioningDelegate(ViewControllerTransitioningDelegate* delegate) {
  transitioningDelegate_ = delegate;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  // Stored even when the call is otherwise ignored as a repeat, so the did callback reports the
  // latest value.
  appearanceAnimated_ = animated;
  if (appearing) {
    if (appearance_ == AppearanceState::Appearing || appearance_ == AppearanceState::Appeared) {
      return;
    }
    // Loaded before the state changes, so viewDidLoad() precedes viewWillAppear().
    view();
    appearance_ = AppearanceState::Appearing;
    viewWillAppear(animated);
    appearanceWillChange(true, animated);
  } else {
    if (appearance_ == AppearanceState::Disappearing ||
        appearance_ == AppearanceState::Disappeared) {
      return;
    }
    appearance_ = AppearanceState::Disappearing;
    viewWillDisappear(animated);
    appearanceWillChange(false, animated);
  }
}

void ViewController::endAppearanceTransition() {
  // Does nothing unless a transition is under way. A transition may be reversed before it ends:
  // begin(true), begin(false), end gives viewDidDisappear without a viewDidAppear.
  if (appearance_ == AppearanceState::Appearing) {
    appearance_ = AppearanceState::Appeared;
    appearanceDidChange(true);
    viewDidAppear(appearanceAnimated_);
  } else if (appearance_ == AppearanceState::Disappearing) {
    appearance_ = AppearanceState::Disappeared;
    appearanceDidChange(false);
    viewDidDisappear(appearanceAnimated_);
  }
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller,
                                           bool animated, std::function<void()> completion) {
  // A refused presentation drops its completion without running it.
  if (!controller || controller.get() == this || presented_ || controller->presenting_) return;
  presented_ = controller;
  controller->presenting_ = this;
  controller->view();
  Window* window = isViewLoaded() ? view_->window() : nullptr;
  // With no window there is no container and no appearance callback. dismissPresented recognises
  // this case by the missing container.
  if (window == nullptr) {
    if (completion) DisplayPass::afterNextPass(std::move(completion));
    return;
  }
  auto container =
      std::make_shared<PresentationContainerView>(window->bounds(), controller->view_.get());
  controller->presentationContainer_ = container;
  // Must be set before the view enters the window, or rootViewWindowChanged would drive the
  // appearance too.
  controller->managedAppearance_ = true;
  window->addSubview(container);
  controller->beginAppearanceTransition(true, animated);

  // Weak because the controller owns the context and the context owns this closure; a strong
  // reference would form a cycle if the animator never completed.
  WeakRef<ViewController> ref(controller.get());
  auto finish = [ref, completion = std::move(completion)](bool) {
    if (ViewController* c = ref.get()) {
      c->endAppearanceTransition();
      c->transition_.reset();
      c->animator_.reset();
    }
    if (completion) completion();
  };
  std::shared_ptr<ViewControllerAnimatedTransitioning> animator;
  if (controller->modalPresentationStyle_ == ModalPresentationStyle::Custom) {
    if (auto* d = controller->transitioningDelegate()) {
      animator = d->animationControllerForPresentedController(*controller, *this, *this);
    }
  }
  controller->view_->setFrame(container->bounds());
  if (animator) {
    auto context = std::make_shared<PresentationContext>(container, view_, controller->view_,
                                                         animated, std::move(finish));
    // Stored before the animation starts: an animator may complete within animateTransition, and
    // the closure's resets must come after these assignments. Adding the view to the container is
    // left to the animator; the other branch does it here.
    controller->transition_ = context;
    controller->animator_ = animator;
    animator->animateTransition(*context);
  } else {
    container->addSubview(controller->view_);
    DisplayPass::afterNextPass([finish = std::move(finish)] { finish(true); });
  }
}

void ViewController::dismissViewControllerAnimated(bool animated,
                                                   std::function<void()> completion) {
  // What this controller presents goes first; only without that does it ask its own presenter.
  // With neither, the completion is not run.
  if (presented_) {
    dismissPresented(animated, std::move(completion));
  } else if (ViewController* presenter = presenting_.get()) {
    presenter->dismissPresented(animated, std::move(completion));
  }
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion) {
  std::shared_ptr<ViewController> controller = presented_;
  if (!controller) return;
  // Takes down a chain from the top. If A presents B and B presents C, dismissing B first
  // dismisses C without animation.
  if (controller->presented_) controller->dismissPresented(false, nullptr);
  presented_.reset();
  controller->presenting_ = nullptr;
  std::shared_ptr<View> container = controller->presentationContainer_;
  if (!container) {
    if (completion) DisplayPass::afterNextPass(std::move(completion));
    return;
  }
  controller->beginAppearanceTransition(false, animated);

  // Kept apart from the finishing closure because the timing differs: without an animator the
  // views go at once and viewDidDisappear follows after the next pass; with one, both happen on
  // completion.
  auto removeViews = [controller, container] {
    if (controller->view_) controller->view_->removeFromSuperview();
    container->removeFromSuperview();
    controller->presentationContainer_.reset();
  };
  // Holds the controller strongly, since presented_ has already let go of it. The resets inside
  // break the cycle through transition_. managedAppearance_ drops only after the views have left
  // the window, so their removal triggers no second round of callbacks.
  auto finish = [controller, completion = std::move(completion)](bool) {
    controller->endAppearanceTransition();
    controller->managedAppearance_ = false;
    controller->transition_.reset();
    controller->animator_.reset();
    if (completion) completion();
  };
  std::shared_ptr<ViewControllerAnimatedTransitioning> animator;
  if (controller->modalPresentationStyle_ == ModalPresentationStyle::Custom) {
    if (auto* d = controller->transitioningDelegate()) {
      animator = d->animationControllerForDismissedController(*controller);
    }
  }
  if (animator) {
    auto context = std::make_shared<PresentationContext>(
        container, controller->view_, view_, animated, [removeViews, finish](bool done) {
          removeViews();
          finish(done);
        });
    controller->transition_ = context;
    controller->animator_ = animator;
    animator->animateTransition(*context);
  } else {
    removeViews();
    DisplayPass::afterNextPass([finish] { finish(true); });
  }
}

}  // namespace ui
