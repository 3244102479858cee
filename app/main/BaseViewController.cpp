/*
 * Swaps full-size child screens below a menu bar. The bar reports a tapped index to
 * didSelectMenuItem, which detaches the other screens and attaches the chosen one. Children are
 * made on first read by lazyChild, which also attaches them, so even a call that is about to
 * remove a screen may create it first. Detached screens stay stored and are used again. The
 * container and the bar must be in the view before a child is added, because the child's edges are
 * pinned to the container's.
 */
#include "app/main/BaseViewController.h"

#include "app/metrics/Loggers.h"
#include "platform/core/Format.h"
#include "platform/ui/Color.h"
#include "platform/ui/Device.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"

namespace qvs {

using ui::LayoutConstraint;

// Made here rather than at view load, so the container is never null for callers or for the pins
// in addChildController.
BaseViewController::BaseViewController() : containerView_(std::make_shared<ui::View>()) {}

BaseViewController::~BaseViewController() = default;

// Made on first read with this shell as its delegate, which is how taps reach didSelectMenuItem.
const std::shared_ptr<screens::MenuBar>& BaseViewController::menuBar() {
  if (!menuBar_) {
    menuBar_ = std::make_shared<screens::MenuBar>(2, ui::Rect{});
    menuBar_->setDelegate(this);
  }
  return menuBar_;
}

template <class Controller>
const std::shared_ptr<Controller>& BaseViewController::lazyChild(
    std::shared_ptr<Controller>& storage) {
  // Only the first read attaches. After a removal the pointer is still stored, so a later read
  // returns the same controller detached, and addChildController has to attach it again.
  if (!storage) {
    auto controller = std::make_shared<Controller>();
    addChildController(controller);
    storage = std::move(controller);
  }
  return storage;
}

const std::shared_ptr<screens::AllMetricsViewController>&
BaseViewController::firstLevelViewController() {
  return lazyChild(firstLevelViewController_);
}

const std::shared_ptr<screens::DashboardViewControllerV2>&
BaseViewController::dashboardViewController() {
  return lazyChild(dashboardViewController_);
}

const std::shared_ptr<logging::VantrelViewController>& BaseViewController::vantrelViewController() {
  return lazyChild(vantrelViewController_);
}

void BaseViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::named("Background"));
  setTitle(std::string("Dashboard"));
  // Null when the shell's view loads outside a navigation controller.
  if (ui::NavigationController* navigation = navigationController()) {
    navigation->navigationBar()->setPrefersLargeTitles(true);
  }
  view()->addSubview(containerView_);
  // Comes before the constraints below, since the container's top hangs on the bar's bottom and
  // both need a common ancestor when the constraints are activated.
  setupMenuBar();

  containerView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  LayoutConstraint::activateConstraints({
      containerView_->leftAnchor().constraintEqualToAnchor(view()->leftAnchor()),
      containerView_->rightAnchor().constraintEqualToAnchor(view()->rightAnchor()),
      containerView_->bottomAnchor().constraintEqualToAnchor(view()->bottomAnchor()),
      containerView_->topAnchor().constraintEqualToAnchor(menuBar()->bottomAnchor()),
  });

  // Read for its effect: the first read makes and attaches the Dashboard, which matches the
  // initial selected index.
  dashboardViewController();
}

void BaseViewController::setupMenuBar() {
  const auto& bar = menuBar();
  view()->addSubview(bar);
  bar->setTranslatesAutoresizingMaskIntoConstraints(false);
  LayoutConstraint::activateConstraints({
      bar->topAnchor().constraintEqualToAnchor(view()->safeAreaLayoutGuide().topAnchor()),
      bar->heightAnchor().constraintEqualToConstant(50),
      bar->widthAnchor().constraintEqualToAnchor(view()->widthAnchor()),
      // The bar spans the screen from its left edge.
      bar->leftAnchor().constraintEqualToAnchor(view()->leftAnchor()),
  });
}

void BaseViewController::addChildController(const std::shared_ptr<ui::ViewController>& controller) {
  // Needed because the argument may have been attached a moment ago: on the first switch to All
  // Metrics, firstLevelViewController() makes and attaches the screen before this call starts.
  // Without the check it would be added and pinned twice.
  if (controller->parentViewController() == this) return;
  addChildViewController(controller);
  const std::shared_ptr<ui::View>& childView = controller->view();
  childView->setTranslatesAutoresizingMaskIntoConstraints(false);
  // The child becomes a sibling of the container, not its subview; the container only lends its
  // edges.
  view()->addSubview(childView);
  LayoutConstraint::activateConstraints({
      childView->leadingAnchor().constraintEqualToAnchor(containerView_->leadingAnchor()),
      childView->trailingAnchor().constraintEqualToAnchor(containerView_->trailingAnchor()),
      childView->topAnchor().constraintEqualToAnchor(containerView_->topAnchor()),
      childView->bottomAnchor().constraintEqualToAnchor(containerView_->bottomAnchor()),
  });
  controller->didMoveToParentViewController(this);
}

void BaseViewController::removeChildController(
    const std::shared_ptr<ui::ViewController>& controller) {
  // Reverse of the attaching order. There is no parent check, and didSelectMenuItem also passes
  // screens that are already detached.
  controller->willMoveToParentViewController(nullptr);
  controller->view()->removeFromSuperview();
  controller->removeFromParentViewController();
}

bool BaseViewController::isVantrelAvailable() const {
  // Looked up afresh and logged at each call, so the number of log lines equals the number of
  // checks.
  const bool available = ui::classNamed("Vantrel") != nullptr;
  metrics::vantrelLog().log(
      core::format("Base view controller - is Vantrel available %s", available ? "TRUE" : "FALSE"));
  return available;
}

bool BaseViewController::isLogCollectionAvailable() const {
  // The version comes first, so before 14 the class is not looked up and no line is logged.
  return ui::Device::current().isSystemVersionAtLeast(14) && isVantrelAvailable();
}

void BaseViewController::didSelectMenuItem(long index) {
  // Keeps a repeated tap from detaching and attaching the screen already shown.
  if (index == static_cast<long>(currentlySelectedIndex_)) return;

  if (index == allMetricsIndex) {
    setTitle(std::string("All Metrics"));
    currentlySelectedIndex_ = BaseViewNavigationIndexes::second;
    removeChildController(dashboardViewController());
    // On the first switch this read makes the screen, attaches it and loads its view, and the
    // removal then detaches it.
    if (isLogCollectionAvailable()) removeChildController(vantrelViewController());
    addChildController(firstLevelViewController());
  } else if (index == vantrelIndex) {
    setTitle(std::string("Vantrel"));
    currentlySelectedIndex_ = BaseViewNavigationIndexes::third;
    removeChildController(firstLevelViewController());
    removeChildController(dashboardViewController());
    if (isLogCollectionAvailable()) addChildController(vantrelViewController());
  } else {
    // Any index other than 1 and 2 ends here and is recorded as the first.
    setTitle(std::string("Dashboard"));
    currentlySelectedIndex_ = BaseViewNavigationIndexes::first;
    removeChildController(firstLevelViewController());
    if (isLogCollectionAvailable()) removeChildController(vantrelViewController());
    addChildController(dashboardViewController());
  }
}

}  // namespace qvs
