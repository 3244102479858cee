#pragma once
// A window: the top of a view tree that is shown. Its root controller's
// view fills it once the window is made key and visible; presented
// controllers' views lie above it.

#include <memory>
#include <vector>

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace ui {

class Window : public View {
 public:
  explicit Window(Rect frame = Screen::mainScreen().bounds());
  ~Window() override;

  const std::shared_ptr<ViewController>& rootViewController() const { return root_; }
  void setRootViewController(std::shared_ptr<ViewController> controller);
  // Shows the window and makes it the key window: the root controller's
  // view loads and appears.
  void makeKeyAndVisible();
  bool isKeyWindow() const;

  static Window* keyWindow();
  // The windows made visible, in that order.
  static std::vector<Window*> windows();

  void layoutSubviews() override;

 private:
  void installRootView();

  std::shared_ptr<ViewController> root_;
  bool visible_ = false;
};

}  // namespace ui
