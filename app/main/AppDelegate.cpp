#include "app/main/AppDelegate.h"

#include "app/main/BaseViewController.h"
#include "app/main/RootNavigationController.h"
#include "app/metrics/ArchiveStore.h"
#include "platform/ui/Screen.h"

namespace qvs {

bool AppDelegate::didFinishLaunchingWithOptions(ui::Application&, const ui::LaunchOptions&) {
  // Saves that a crash or kill interrupted leave hidden files that
  // nothing else would ever remove.
  metrics::removeStaleArchiveFiles();
  window_ = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
  auto shell = std::make_shared<BaseViewController>();
  // The three shared instances of the metric side come into being here.
  auto navigation = std::make_shared<RootNavigationController>(shell);
  window_->setRootViewController(navigation);
  window_->makeKeyAndVisible();
  return true;
}

}  // namespace qvs
