/*
 * Drives a table of metric rows from a list of DashboardItem objects that is loaded from an
 * archive, or filled with device defaults when the archive yields no rows. A repeating timer and
 * the pull gesture both enter updateMetrics, which sends a query, copies values already in the
 * shared store into the rows, then saves the list and reloads the table. Cells are built purely
 * from the row objects and the spinner timeout flag. Deleting a row stops the timer, and the alert
 * step starts a new one. Once an archive is found unreadable, the save paths check
 * archiveUnreadable_ first and leave the file alone.
 */
#include "app/screens/DashboardViewControllerV2.h"

#include <utility>

#include "app/metrics/ArchiveStore.h"
#include "app/metrics/DefaultDashboardItems.h"
#include "app/metrics/HardwareManager.h"
#include "app/metrics/Helpers.h"
#include "app/metrics/Loggers.h"
#include "app/metrics/TBMWrapper.h"
#include "app/screens/Cells.h"
#include "app/screens/DashboardValueText.h"
#include "platform/core/Date.h"
#include "platform/core/Format.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/log/Logger.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/LayoutConstraint.h"

namespace qvs::screens {

namespace {

using metrics::DashboardItem;

// The platform's description of a row object.
std::string objectDescription(const DashboardItem& item) {
  // Gives the class name and address, for example "<QVSInternal_4.DashboardItem: 0x...>", so a log
  // line identifies the row object and not its contents.
  return core::format("<%s: %p>", DashboardItem::kArchiveClassName,
                      static_cast<const void*>(&item));
}

}  // namespace

DashboardViewControllerV2::DashboardViewControllerV2()
    : myMetricValidator_(metrics::MetricValidator::shared()),
      refreshControl_(std::make_shared<ui::RefreshControl>()) {}

DashboardViewControllerV2::~DashboardViewControllerV2() = default;

// Created on first use, so setup, reloads and outside callers share one table whichever of them
// asks first. The cell class is registered here because cellForRowAtIndexPath dequeues by that
// identifier.
const std::shared_ptr<ui::TableView>& DashboardViewControllerV2::tableView() {
  if (!tableView_) {
    tableView_ = std::make_shared<ui::TableView>(ui::Rect{}, ui::TableViewStyle::Plain);
    tableView_->registerClass<DashboardCell>(DashboardCell::kIdentifier);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(ui::Color::named("Background"));
  }
  return tableView_;
}

void DashboardViewControllerV2::viewDidLoad() {
  RootViewController::viewDidLoad();
  setupTableView();
  // The rows must be in place before the timer starts, since its first tick walks this list.
  loadDashboardMetrics();
  shouldStopActivity_ = false;
  // Holds the screen; the change shows at the next reload.
  dispatch::RunLoop::main().after(
      dispatch::seconds(kActivityTimeoutSeconds),
      [self = sharedFromThis<DashboardViewControllerV2>()] { self->shouldStopActivity_ = true; });
  scheduleRefreshTimer();
}

// The callback holds the screen, so the repeating timer keeps it alive. This only overwrites
// timer_ and does not stop an earlier timer: a caller that restarts the refresh has to invalidate
// the old one first, as removeDashboardItem does.
void DashboardViewControllerV2::scheduleRefreshTimer() {
  timer_ = dispatch::Timer::scheduledTimer(dispatch::seconds(kRefreshIntervalSeconds), true,
                                           [self = sharedFromThis<DashboardViewControllerV2>()](
                                               dispatch::Timer&) { self->updateMetrics(); });
}

void DashboardViewControllerV2::setupTableView() {
  const auto& table = tableView();
  table->setDataSource(this);
  table->setDelegate(this);
  table->setAlwaysBounceVertical(true);

  const ui::Rect viewFrame = view()->frame();
  // An empty view as wide as the screen's view at load time serves as a spacer above the first
  // row.
  table->setTableHeaderView(std::make_shared<ui::View>(
      ui::Rect{viewFrame.origin, {viewFrame.size.width, metrics::dashboardHeaderHeight}}));

  view()->addSubview(table);
  // The position comes from the four safe area constraints below. Constraints derived from the
  // table's zero frame would conflict with them.
  table->setTranslatesAutoresizingMaskIntoConstraints(false);
  ui::LayoutGuide& safeArea = view()->safeAreaLayoutGuide();
  ui::LayoutConstraint::activateConstraints({
      table->topAnchor().constraintEqualToAnchor(safeArea.topAnchor()),
      table->leadingAnchor().constraintEqualToAnchor(safeArea.leadingAnchor()),
      table->trailingAnchor().constraintEqualToAnchor(safeArea.trailingAnchor()),
      table->bottomAnchor().constraintEqualToAnchor(safeArea.bottomAnchor()),
  });

  refreshControl_->setAttributedTitle(ui::AttributedString("Pull to refresh"));
  refreshControl_->addTarget(this, &DashboardViewControllerV2::updateMetrics,
                             ui::ControlEventValueChanged);
  table->setRefreshControl(refreshControl_);
}

// Passes archiveUnreadable_ to the loader, so that an unreadable archive can be told apart from a
// missing one. A saved but empty list counts as no list, which brings the defaults back after the
// user has deleted the last row.
void DashboardViewControllerV2::loadDashboardMetrics() {
  std::optional<metrics::DashboardItemList> saved =
      metrics::loadDashboardItems(metrics::kDashboardArchiveKey, &archiveUnreadable_);
  if (saved && !saved->empty()) {
    dashboardMetrics_ = std::move(*saved);
    return;
  }
  metrics::dashboardLog().log(
      "there are no metrics in the dashboard populateDashboardWithDefaultMetrics() called");
  populateDashboardWithDefaultMetrics();
}

void DashboardViewControllerV2::populateDashboardWithDefaultMetrics() {
  dashboardMetrics_ = metrics::HardwareManager::shared()->isYoltDevice
                          ? metrics::yoltDefaultDashboardItems()
                          : metrics::veskDefaultDashboardItems();
  // The rows live only in memory in this case. They are still shown and refreshed, but the file
  // keeps its contents.
  if (archiveUnreadable_) {
    metrics::dashboardLog().log(
        "dashboardMetricsV3 exists but cannot be read: showing the default rows without saving "
        "over it");
    reloadTableWithFade();
    return;
  }
  if (metrics::saveObject(metrics::kDashboardArchiveKey, dashboardMetrics_)) {
    oslog::standardOutput("object saved");
    reloadTableWithFade();
    metrics::dashboardLog().log("dashboard data loaded successfully");
  } else {
    metrics::dashboardLog().log("unable to load dashboard data");
  }
}

void DashboardViewControllerV2::updateMetrics() {
  // With no rows there is nothing to copy, so this tick only reloads the list and sends no query.
  // The refresh control must be ended here because saveDashboardMetrics is not reached.
  if (dashboardMetrics_.empty()) {
    loadDashboardMetrics();
    refreshControl_->endRefreshing();
    return;
  }
  // The answer reaches the store later, not during this call. The loop below therefore copies what
  // earlier queries brought, and a new value shows one refresh after its query.
  if (auto wrapper = metrics::TBMWrapper::sharedInstance()) {
    wrapper->querySpecificMetric(metrics::kTBMClientName, 9999, 0,
                                 metrics::HardwareManager::shared()->metricTriggerID, 0, 0);
  }
  const std::size_t count = dashboardMetrics_.size();
  for (std::size_t i = 0; i < count; ++i) {
    DashboardItem& row = *dashboardMetrics_[i];
    // The store is keyed by both titles joined with a space: "LTE" and "Serving Cell Info" look up
    // "LTE Serving Cell Info". Several rows can share one entry and differ only in metricKey.
    updateDashboardItem(row.groupTitle + " " + row.subGroupTitle, row, i);
  }
  saveDashboardMetrics(dashboardMetrics_);
}

// Copies one row's value and time from its store entry. Without an entry the row stays as it was,
// so values from an earlier refresh or from the archive remain on show.
void DashboardViewControllerV2::updateDashboardItem(const std::string& key, DashboardItem& row,
                                                    std::size_t /*index*/) {
  const metrics::MetricItemDictionary& store = myMetricValidator_->mainDictV2;
  if (store.empty()) return;
  auto entry = store.find(key);
  if (entry == store.end() || !entry->second) return;
  const metrics::MetricItem& item = *entry->second;

  if (!item.metricContents.empty()) {
    // Only the first element of metricContents is consulted. A missing key or a value without a
    // text form leaves the old text in place.
    if (const core::Value* value = core::find(item.metricContents.front(), row.metricKey)) {
      if (auto text = dashboardValueText(*value)) row.metricValue = std::move(*text);
    }
  }
  // Taken over even when the value was not, so a row that keeps an old value still shows the
  // entry's newer time.
  row.timestamp = item.timestamp;
  if (!row.metricValue.empty() && row.timestamp.empty()) {
    // The main run loop's clock: the system's in the app, a test's manual one.
    const auto now = static_cast<double>(dispatch::RunLoop::main().clock().wallMilliseconds());
    // For example, 1700000005000 ms gives "11/14/2023 22:13:25 UTC".
    row.timestamp = metrics::currentDateString(core::Date::fromMillisecondsSince1970(now));
    metrics::dashboardLog().log(
        core::format("metric value exists, metric timestamp is not available - metric: %@",
                     objectDescription(row)));
  }
}

// Finishes a refresh as well as saving: every path ends the refresh control, otherwise a pull
// would leave it spinning.
void DashboardViewControllerV2::saveDashboardMetrics(const metrics::DashboardItemList& list) {
  if (archiveUnreadable_) {
    refreshControl_->endRefreshing();
    reloadTableWithFade();
    return;
  }
  if (metrics::saveObject(metrics::kDashboardArchiveKey, list)) {
    oslog::standardOutput("object saved");
    refreshControl_->endRefreshing();
    reloadTableWithFade();
    metrics::dashboardLog().log("updated dashboard metrics");
  } else {
    refreshControl_->endRefreshing();
    metrics::dashboardLog().log("error occurred while updating");
  }
}

void DashboardViewControllerV2::reloadTableWithFade() {
  auto fade = ui::Transition::animation();
  fade->type = ui::TransitionType::Fade;
  fade->timingFunction = ui::MediaTimingFunctionName::EaseInEaseOut;
  fade->fillMode = ui::FillMode::Forwards;
  fade->duration = 0.5;
  fade->subtype = ui::TransitionSubtype::FromTop;
  const auto& table = tableView();
  // Added before reloadData so that the transition covers the content change. The fixed key makes
  // a new fade replace one that is still running.
  table->layer()->addAnimation(fade, std::string(kReloadAnimationKey));
  table->reloadData();
}

std::size_t DashboardViewControllerV2::numberOfRowsInSection(ui::TableView&, std::size_t) {
  return dashboardMetrics_.size();
}

std::shared_ptr<ui::TableViewCell> DashboardViewControllerV2::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<DashboardCell>(
      table.dequeueReusableCellWithIdentifier(DashboardCell::kIdentifier, indexPath));
  // Guards the list access below: an index past the end gets a plain cell.
  if (!cell || indexPath.row >= dashboardMetrics_.size()) {
    return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::nullopt);
  }
  const DashboardItem& row = *dashboardMetrics_[indexPath.row];

  cell->titleLabel()->setText(row.groupTitle + " - " + row.subGroupTitle);
  cell->subtitleLabel()->setText(row.metricTitle);
  if (!row.timestamp.empty()) cell->bottomLabel()->setText("Last updated: " + row.timestamp);

  const auto& spinner = cell->activityIndicator();
  const auto& value = cell->valueLabel();
  if (!row.metricValue.empty()) {
    value->setText(row.metricValue);
    spinner->stopAnimating();
    value->setHidden(false);
    return cell;
  }
  // No value yet: a spinner until the timeout has passed, then the text "unavailable". A value
  // that arrives later still wins, because it is checked first.
  if (shouldStopActivity_) {
    spinner->stopAnimating();
    value->setText(std::string("unavailable"));
  } else {
    spinner->startAnimating();
  }
  // Label and spinner exclude each other, so the label's visibility follows the spinner's state.
  value->setHidden(spinner->isAnimating());
  return cell;
}

ui::CGFloat DashboardViewControllerV2::heightForRowAtIndexPath(ui::TableView&,
                                                               const ui::IndexPath&) {
  return metrics::dashboardRowHeight;
}

void DashboardViewControllerV2::commitEditingStyle(ui::TableView&,
                                                   ui::TableViewCellEditingStyle style,
                                                   const ui::IndexPath& indexPath) {
  if (style == ui::TableViewCellEditingStyle::Delete) removeDashboardItem(indexPath);
}

void DashboardViewControllerV2::removeDashboardItem(const ui::IndexPath& indexPath) {
  // A stale swipe on a row that is no longer there removes nothing.
  if (indexPath.row >= dashboardMetrics_.size()) return;
  // Stops the old schedule. showRemovalAlert starts a fresh one, so a deletion 3 s into an
  // interval puts the next refresh at 8 s instead of 5 s.
  if (timer_) timer_->invalidate();

  // Keeps the item alive past the erase, because the alert still needs its title.
  std::shared_ptr<DashboardItem> removed = dashboardMetrics_[indexPath.row];
  // The list must shrink before the table is told, since the table checks its row count against
  // numberOfRowsInSection when rows are deleted.
  dashboardMetrics_.erase(dashboardMetrics_.begin() + static_cast<std::ptrdiff_t>(indexPath.row));
  tableView()->deleteRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::Fade);

  if (!archiveUnreadable_ &&
      metrics::saveObject(metrics::kDashboardArchiveKey, dashboardMetrics_)) {
    oslog::standardOutput("object saved");
  }
  showRemovalAlert(*removed);
}

void DashboardViewControllerV2::showRemovalAlert(const DashboardItem& row) {
  auto alert = ui::AlertController::alertControllerWithTitle(
      std::string(), row.metricTitle + " removed from your dashboard",
      ui::AlertControllerStyle::Alert);
  alert->addAction(ui::AlertAction::actionWithTitle("Ok", ui::AlertActionStyle::Default));
  presentViewController(alert, true);
  // Runs as soon as the alert is presented and does not wait for "Ok", so refreshing goes on
  // behind the alert.
  scheduleRefreshTimer();
}

}  // namespace qvs::screens
