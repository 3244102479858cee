#pragma once
// The content shell inside the navigation root: the icon menu bar on top
// and, below it, one child screen at a time (the Dashboard or All Metrics).
// The log-collection screen is a third child that the menu never shows; the
// first switch of screens makes it (when its framework is present) and
// detaches it again.

#include <memory>

#include "app/logging/VantrelViewController.h"
#include "app/screens/AllMetricsViewController.h"
#include "app/screens/DashboardViewControllerV2.h"
#include "app/screens/MenuBar.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace qvs {

enum class BaseViewNavigationIndexes : long { first = 0, second = 1, third = 2 };

class BaseViewController : public ui::ViewController, public screens::MenuBarDelegate {
 public:
  BaseViewController();
  ~BaseViewController() override;

  void viewDidLoad() override;

  void setupMenuBar();
  // Makes the controller the shell's current child, pinned to the container.
  void addChildController(const std::shared_ptr<ui::ViewController>& controller);
  void removeChildController(const std::shared_ptr<ui::ViewController>& controller);
  void didSelectMenuItem(long index) override;
  // Whether the logging framework is present (its main class is loaded).
  bool isVantrelAvailable() const;

  const std::shared_ptr<screens::MenuBar>& menuBar();
  // Each child is made, attached and kept on its first read.
  const std::shared_ptr<screens::AllMetricsViewController>& firstLevelViewController();
  const std::shared_ptr<screens::DashboardViewControllerV2>& dashboardViewController();
  const std::shared_ptr<logging::VantrelViewController>& vantrelViewController();
  const std::shared_ptr<ui::View>& containerView() const { return containerView_; }

  const long dashobardIndex = static_cast<long>(BaseViewNavigationIndexes::first);
  const long allMetricsIndex = static_cast<long>(BaseViewNavigationIndexes::second);
  const long vantrelIndex = static_cast<long>(BaseViewNavigationIndexes::third);
  BaseViewNavigationIndexes currentlySelectedIndex() const { return currentlySelectedIndex_; }

  // Whether the log-collection screen may be made and shown here.
  bool isLogCollectionAvailable() const;

 private:
  template <class Controller>
  const std::shared_ptr<Controller>& lazyChild(std::shared_ptr<Controller>& storage);

  std::shared_ptr<screens::MenuBar> menuBar_;
  BaseViewNavigationIndexes currentlySelectedIndex_ = BaseViewNavigationIndexes::first;
  std::shared_ptr<screens::AllMetricsViewController> firstLevelViewController_;
  std::shared_ptr<screens::DashboardViewControllerV2> dashboardViewController_;
  std::shared_ptr<logging::VantrelViewController> vantrelViewController_;
  std::shared_ptr<ui::View> containerView_;
};

}  // namespace qvs
