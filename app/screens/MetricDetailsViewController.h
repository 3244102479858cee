#pragma once
// The details screen: the contents of one metric item, a section per
// dictionary and a row per key. A nested dictionary or list is marked
// "tap for details >" and opens a further details screen for that value,
// pushed on the same navigation controller, so nested fields can be
// followed to any depth. The list is redrawn every 10 seconds while the
// screen is on the navigation stack.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "app/screens/RootViewController.h"
#include "app/metrics/MetricItem.h"
#include "app/metrics/MetricValidator.h"
#include "platform/dispatch/Timer.h"
#include "platform/ui/CollectionView.h"

namespace qvs::screens {

class SecondVCCell;

class MetricDetailsViewController : public RootViewController,
                                    public ui::CollectionViewDataSource,
                                    public ui::CollectionViewDelegateFlowLayout {
 public:
  static constexpr double kUpdateInterval = 10.0;
  static constexpr double kPushDelay = 0.3;

  MetricDetailsViewController();
  ~MetricDetailsViewController() override;

  std::optional<std::string> sectionTitle;
  std::string subgroupTitle;
  std::optional<std::string> dictKey;
  std::shared_ptr<metrics::MetricValidator> myMetricValidator;
  // Set by whoever creates the screen, before it is pushed.
  std::shared_ptr<metrics::MetricItem> metricItem;

  const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
  // The 10 s reload timer while it runs.
  const std::shared_ptr<dispatch::Timer>& timer() const { return timer_; }

  void viewDidLoad() override;
  void willMoveToParentViewController(ui::ViewController* parent) override;
  void didMoveToParentViewController(ui::ViewController* parent) override;

  // The timer's action.
  void update();

  // Group, blank, subgroup, blank, and the section number when the item has
  // two or more dictionaries.
  std::string headerTitle(std::size_t section) const;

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
  void configureCell(const metrics::MetricItem& item, SecondVCCell& cell, std::size_t section,
                     std::size_t row);
  void showNestedDetails(std::size_t section, std::size_t row);
  void startTimer();
  void stopTimer();

  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<dispatch::Timer> timer_;
};

}  // namespace qvs::screens
