#pragma once
// A navigation stack with a bar on top.
//
// Push and pop follow the platform's order of callbacks while the
// navigation controller is on screen:
//   push: the new controller's viewDidLoad (when its view first loads), the
//         old top's viewWillDisappear, the new one's viewWillAppear; at the
//         end of the next display pass the old top's viewDidDisappear, the
//         new one's viewDidAppear and didMoveToParentViewController(nav).
//   pop:  the popped controller's willMoveToParentViewController(nullptr)
//         and viewWillDisappear, the new top's viewWillAppear; at the end of
//         the next display pass the popped one's viewDidDisappear, the new
//         top's viewDidAppear, and the popped one leaves the navigation
//         controller (didMoveToParentViewController(nullptr)).
// The stack changes at once; a transition still under way when the next
// push or pop comes is completed first. Off screen, the stack changes and
// the containment callbacks run at once, without appearance callbacks.
// Each transition is recorded (transitions()) with its animated flag.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace ui {

class NavigationController;

class NavigationBar : public View {
 public:
  static constexpr CGFloat kHeight = 44;
  static constexpr CGFloat kLargeTitleHeight = 96;

  NavigationBar();

  bool prefersLargeTitles() const { return prefersLargeTitles_; }
  void setPrefersLargeTitles(bool v);
  const std::optional<Color>& barTintColor() const { return barTintColor_; }
  void setBarTintColor(std::optional<Color> c);
  CGFloat barHeight() const { return prefersLargeTitles_ ? kLargeTitleHeight : kHeight; }

  // The top controller's title, and the back button (hidden at the root).
  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<Button>& backButton() const { return backButton_; }

  void layoutSubviews() override;

 private:
  bool prefersLargeTitles_ = false;
  std::optional<Color> barTintColor_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Button> backButton_;
};

class NavigationController : public ViewController {
 public:
  struct Transition {
    enum class Kind { Push, Pop } kind;
    bool animated;
    const ViewController* from;  // identity only
    const ViewController* to;
  };

  explicit NavigationController(std::shared_ptr<ViewController> rootViewController = nullptr);
  ~NavigationController() override;

  void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
  // The popped controller; nothing at the root.
  std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
  std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const {
    return childViewControllers();
  }
  ViewController* topViewController() const;
  // What a presented controller covers, else the top controller.
  ViewController* visibleViewController() const;

  const std::shared_ptr<NavigationBar>& navigationBar() const { return navigationBar_; }
  bool isNavigationBarHidden() const { return navigationBarHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated);

  const std::vector<Transition>& transitions() const { return transitions_; }

  // Shows the top controller's title and back button again.
  void updateNavigationBar();

  void loadView() override;

 protected:
  void appearanceWillChange(bool appearing, bool animated) override;
  void appearanceDidChange(bool appeared) override;

 private:
  struct Pending {
    std::shared_ptr<ViewController> from;
    std::shared_ptr<ViewController> to;
    bool pop = false;
    bool done = false;
  };

  bool isOnScreen() const;
  void installTopView();
  void layoutContents();
  void finishPending();
  void complete(const std::shared_ptr<Pending>& pending);

  std::shared_ptr<NavigationBar> navigationBar_;
  bool navigationBarHidden_ = false;
  std::shared_ptr<Pending> pending_;
  std::vector<Transition> transitions_;
  // The popped controller while its pop is under way: it still counts the
  // navigation controller as its parent.
  friend class NavigationContainerView;
};

}  // namespace ui
