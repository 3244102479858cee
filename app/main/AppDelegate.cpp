#include "app/main/AppDelegate.h"

#include "app/main/BaseViewController.h"
#include "app/main/RootNavigationController.h"
#include "platform/ui/Screen.h"

namespace qvs {

bool AppDelegate::didFinishLaunchingWithOptions(ui::Application&, const ui::LaunchOptions&) {
  window_ = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
  auto shell = std::make_shared<BaseViewController>();
  // The three shared instances of the metric side come into being here.
  auto navigation = std::make_shared<RootNavigationController>(shell);
  window_->setRootViewController(navigation);
  window_->makeKeyAndVisible();
  return true;
}

}  // namespace qvs
