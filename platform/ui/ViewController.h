#pragma once
// View controllers: a lazily loaded root view, appearance callbacks, child
// containment and modal presentation.
//
// The view loads on the first call of view(): loadView() (a plain view as
// large as the screen, unless a subclass sets its own) and then
// viewDidLoad(). Do not ask for the view in a constructor.
//
// Appearance: a controller whose root view enters a window gets
// viewWillAppear at once and viewDidAppear at the end of the next display
// pass; one whose view leaves the window gets viewWillDisappear and
// viewDidDisappear at once. This covers the window's root controller and
// children whose views a parent adds to its own view. Navigation
// controllers and presentations drive their controllers' callbacks
// themselves (in the platform's order, see NavigationController.h).
//
// Containment follows the platform: addChildViewController calls the
// child's willMoveToParentViewController(this); the caller adds the view
// and then calls didMoveToParentViewController(this). To detach, the caller
// calls willMoveToParentViewController(nullptr), removes the view, and
// removeFromParentViewController calls didMoveToParentViewController(nullptr).
//
// Presentation: presentViewController records the presented controller
// (also when the presenter is in no window, so that tests can see it); when
// a window is there, the presented view covers it until dismissed. A
// controller that is already presenting refuses another presentation, as
// the platform does.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"
#include "platform/ui/View.h"

namespace ui {

class NavigationController;
class ViewController;
class ViewControllerAnimatedTransitioning;
class ViewControllerContextTransitioning;
class ViewControllerTransitioningDelegate;

// What a navigation bar shows for a controller.
struct NavigationItem {
  std::optional<std::string> title;
  // The back button's title on the next controller; nothing: the title.
  std::optional<std::string> backButtonTitle;
  bool hidesBackButton = false;
  enum class LargeTitleDisplayMode { Automatic, Always, Never };
  LargeTitleDisplayMode largeTitleDisplayMode = LargeTitleDisplayMode::Automatic;
};

enum class ModalPresentationStyle {
  Automatic = -2,
  FullScreen = 0,
  PageSheet = 1,
  OverFullScreen = 5,
  Custom = 4,
};

enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

namespace detail {
void rootViewWindowChanged(ViewController& controller, bool inWindow);
}

class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
 public:
  ViewController();
  ~ViewController() override;
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // The root view, loaded on first use.
  const std::shared_ptr<View>& view();
  std::shared_ptr<View> viewIfLoaded() const { return view_; }
  bool isViewLoaded() const { return view_ != nullptr; }
  // For loadView(): installs the root view.
  void setView(std::shared_ptr<View> view);

  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool) {}
  virtual void viewDidAppear(bool) {}
  virtual void viewWillDisappear(bool) {}
  virtual void viewDidDisappear(bool) {}
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}
  virtual void didReceiveMemoryWarning() {}

  // The title; setting it sets the navigation item's title too.
  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title);
  NavigationItem& navigationItem() { return navigationItem_; }

  // Containment.
  ViewController* parentViewController() const { return parent_.get(); }
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const {
    return children_;
  }
  void addChildViewController(const std::shared_ptr<ViewController>& child);
  void removeFromParentViewController();
  virtual void willMoveToParentViewController(ViewController*) {}
  virtual void didMoveToParentViewController(ViewController*) {}
  // The nearest navigation controller above this one (itself excluded).
  NavigationController* navigationController() const;

  // Presentation.
  void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                             std::function<void()> completion = nullptr);
  // Dismisses what this controller presents, or, when it presents nothing,
  // this controller from its presenter.
  void dismissViewControllerAnimated(bool animated, std::function<void()> completion = nullptr);
  const std::shared_ptr<ViewController>& presentedViewController() const { return presented_; }
  ViewController* presentingViewController() const { return presenting_.get(); }
  ModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
  void setModalPresentationStyle(ModalPresentationStyle style) { modalPresentationStyle_ = style; }
  ViewControllerTransitioningDelegate* transitioningDelegate() const {
    return transitioningDelegate_.get();
  }
  void setTransitioningDelegate(ViewControllerTransitioningDelegate* delegate);

  AppearanceState appearanceState() const { return appearance_; }
  // For containers: drive the appearance callbacks of a child.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();

  template <class T>
  std::shared_ptr<T> sharedFromThis() {
    return std::static_pointer_cast<T>(shared_from_this());
  }

 protected:
  // Called before viewWillAppear/viewWillDisappear and after
  // viewDidAppear/viewDidDisappear, for containers that forward them.
  virtual void appearanceWillChange(bool /*appearing*/, bool /*animated*/) {}
  virtual void appearanceDidChange(bool /*appeared*/) {}

 private:
  friend void detail::rootViewWindowChanged(ViewController&, bool);
  friend class NavigationController;

  void dismissPresented(bool animated, std::function<void()> completion);

  std::shared_ptr<View> view_;
  bool loadingView_ = false;
  std::optional<std::string> title_;
  NavigationItem navigationItem_;
  WeakRef<ViewController> parent_;
  std::vector<std::shared_ptr<ViewController>> children_;
  std::shared_ptr<ViewController> presented_;
  WeakRef<ViewController> presenting_;
  ModalPresentationStyle modalPresentationStyle_ = ModalPresentationStyle::Automatic;
  WeakRef<ViewControllerTransitioningDelegate> transitioningDelegate_;
  AppearanceState appearance_ = AppearanceState::Disappeared;
  bool appearanceAnimated_ = false;
  // Set while a container drives this controller's callbacks itself.
  bool managedAppearance_ = false;
  // While presented in a window: the view that holds the presented view,
  // and the custom transition under way.
  std::shared_ptr<View> presentationContainer_;
  std::shared_ptr<ViewControllerContextTransitioning> transition_;
  std::shared_ptr<ViewControllerAnimatedTransitioning> animator_;
};

}  // namespace ui
