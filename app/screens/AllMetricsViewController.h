#pragma once
// The All Metrics browser: every metric group of the device's item set as a
// card, in sections by technology. It asks for a metric report every 5 s and
// on pull-to-refresh, reads the archive "AllMetricsV3" one second after each
// query, and opens the details screen of a group that has data.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/RootViewController.h"
#include "app/metrics/HardwareManager.h"
#include "app/metrics/MetricItem.h"
#include "app/metrics/MetricValidator.h"
#include "app/metrics/QVSViewItems.h"
#include "platform/dispatch/Timer.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshControl.h"

namespace qvs::screens {

class InitialVCCell;

class AllMetricsViewController : public RootViewController,
                                 public ui::CollectionViewDataSource,
                                 public ui::CollectionViewDelegateFlowLayout {
 public:
  static constexpr double kRefreshInterval = 5.0;
  // From a query to the archive read that shows its result.
  static constexpr double kReadDelay = 1.0;
  // From loading to the moment cards without data show "unavailable".
  static constexpr double kActivityTimeout = 45.0;
  static constexpr double kPushDelay = 0.3;

  AllMetricsViewController();

  metrics::QVSViewItems rootCollection;
  std::vector<std::string> collectionData;
  std::vector<std::vector<std::string>> collectionDataSubItems{{}};
  std::shared_ptr<metrics::MetricValidator> myMetricValidator;
  std::shared_ptr<metrics::HardwareManager> hManager;
  ui::CGFloat padding = 16.0;
  std::shared_ptr<dispatch::Timer> timer;
  bool shouldStopActivity = false;
  std::optional<metrics::MetricItemDictionary> metrics;

  const std::shared_ptr<ui::RefreshControl>& refreshControl() const { return refreshControl_; }
  const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
  const std::shared_ptr<ui::Label>& lastRefreshedLabel();

  void viewDidLoad() override;

  // The timer's action: a query, and the archive read one second later.
  void updateMetrics();
  // The refresh control's action.
  void pullToRefresh(ui::Control& sender);
  void reloadMetrics();
  void finishRefresh();

  // Data source and flow-layout delegate.
  std::size_t numberOfSectionsInCollectionView(ui::CollectionView& collectionView) override;
  std::size_t numberOfItemsInSection(ui::CollectionView& collectionView,
                                     std::size_t section) override;
  std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
      ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(
      ui::CollectionView& collectionView, const std::string& kind,
      const ui::IndexPath& indexPath) override;
  std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                 ui::CollectionViewLayout& layout,
                                                 const ui::IndexPath& indexPath) override;
  std::optional<ui::Size> referenceSizeForHeaderInSection(ui::CollectionView& collectionView,
                                                          ui::CollectionViewLayout& layout,
                                                          std::size_t section) override;
  void didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                const ui::IndexPath& indexPath) override;
  bool handlesSelection() const override { return true; }

 private:
  static std::shared_ptr<ui::CollectionView> makeCollectionView();
  void setupViews();
  void chooseItemSet();
  void readArchive();
  void sendQuery() const;
  // The archived item of a key, when it has contents.
  std::shared_ptr<metrics::MetricItem> itemWithData(const std::string& key) const;
  void configureMetricCell(InitialVCCell& cell, const std::string& key);

  std::shared_ptr<ui::RefreshControl> refreshControl_;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<ui::Label> lastRefreshedLabel_;
};

}  // namespace qvs::screens
