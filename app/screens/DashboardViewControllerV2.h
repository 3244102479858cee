#pragma once
// The Dashboard: one row per chosen metric value, refreshed every five
// seconds and on pull-to-refresh from the metric store, with rows the user
// can delete. The row list lives in the archive "dashboardMetricsV3".

#include <cstddef>
#include <memory>
#include <string>

#include "app/screens/RootViewController.h"
#include "app/metrics/DashboardItem.h"
#include "app/metrics/MetricValidator.h"
#include "platform/dispatch/Timer.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"

namespace qvs::screens {

class DashboardViewControllerV2 : public RootViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDataSourceEditing,
                                  public ui::TableViewDelegate {
 public:
  // How long rows without a value show a spinner before "unavailable".
  static constexpr double kActivityTimeoutSeconds = 45;
  static constexpr double kRefreshIntervalSeconds = 5;
  static constexpr const char* kReloadAnimationKey = "TableViewReloadDataAnimationKey";

  DashboardViewControllerV2();
  ~DashboardViewControllerV2() override;

  void viewDidLoad() override;

  // The action of the refresh timer and of the refresh control.
  void updateMetrics();

  const std::shared_ptr<metrics::MetricValidator>& myMetricValidator() const {
    return myMetricValidator_;
  }
  const std::shared_ptr<ui::RefreshControl>& refreshControl() const { return refreshControl_; }
  const metrics::DashboardItemList& dashboardMetrics() const { return dashboardMetrics_; }
  const std::shared_ptr<dispatch::Timer>& timer() const { return timer_; }
  bool shouldStopActivity() const { return shouldStopActivity_; }
  const std::shared_ptr<ui::TableView>& tableView();

  // Table data source, editing and delegate.
  std::size_t numberOfRowsInSection(ui::TableView& tableView, std::size_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  ui::CGFloat heightForRowAtIndexPath(ui::TableView& tableView,
                                      const ui::IndexPath& indexPath) override;
  void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                          const ui::IndexPath& indexPath) override;

 private:
  void setupTableView();
  void loadDashboardMetrics();
  void populateDashboardWithDefaultMetrics();
  void updateDashboardItem(const std::string& key, metrics::DashboardItem& row, std::size_t index);
  void saveDashboardMetrics(const metrics::DashboardItemList& list);
  void removeDashboardItem(const ui::IndexPath& indexPath);
  void showRemovalAlert(const metrics::DashboardItem& row);
  void reloadTableWithFade();
  void scheduleRefreshTimer();

  std::shared_ptr<metrics::MetricValidator> myMetricValidator_;
  std::shared_ptr<ui::RefreshControl> refreshControl_;
  metrics::DashboardItemList dashboardMetrics_;
  std::shared_ptr<dispatch::Timer> timer_;
  bool shouldStopActivity_ = false;
  // The archive exists but could not be read at the last load: the rows
  // shown are the defaults, and saving them would destroy the user's list.
  bool archiveUnreadable_ = false;
  std::shared_ptr<ui::TableView> tableView_;
};

}  // namespace qvs::screens
