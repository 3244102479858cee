/*
 * Runs a cycle of query, delayed archive read and reload, and shows the archive's groups as cards.
 * A query returns nothing here: its effect is seen only when a later read fills the metrics
 * dictionary, which the data source callbacks search by a key made of section title and item name.
 * Cards without data take their look from shouldStopActivity, which loading and a pull clear, and
 * the deadline and a finished pull set. The item set has to be chosen before the list is reloaded,
 * because the callbacks index its two parallel lists.
 */
#include "app/screens/AllMetricsViewController.h"

#include <utility>

#include "app/metrics/ArchiveStore.h"
#include "app/metrics/Helpers.h"
#include "app/metrics/Loggers.h"
#include "app/metrics/TBMWrapper.h"
#include "app/screens/AllMetricsTopHeader.h"
#include "app/screens/Cells.h"
#include "app/screens/InitialVCCell.h"
#include "app/screens/MetricDetailsViewController.h"
#include "platform/core/Date.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"

namespace qvs::screens {

namespace {

constexpr const char* kQueryAppId = "vornix";
constexpr std::int32_t kQueryTriggerRef = 9999;

// Takes the time from the run loop's clock, the one that also drives the delays here, so a manual
// clock controls the stamp too.
std::string nowText() {
  const auto ms = dispatch::RunLoop::main().clock().wallMilliseconds();
  return metrics::currentDateString(core::Date::fromMillisecondsSince1970(static_cast<double>(ms)));
}

// Gives null for an index past the end. The pointer refers into the list, so it must not be kept
// across a change of that list.
template <class T>
const T* at(const std::vector<T>& list, std::size_t index) {
  return index < list.size() ? &list[index] : nullptr;
}

}  // namespace

// The hardware manager is held from construction on, so the item set follows the device profile of
// that moment; sendQuery() asks for the shared instance anew each time. makeCollectionView() is
// static and touches no member, so it can run in the initializer list.
AllMetricsViewController::AllMetricsViewController()
    : myMetricValidator(metrics::MetricValidator::shared()),
      hManager(metrics::HardwareManager::shared()),
      refreshControl_(std::make_shared<ui::RefreshControl>()),
      collectionView_(makeCollectionView()) {}

std::shared_ptr<ui::CollectionView> AllMetricsViewController::makeCollectionView() {
  auto layout = std::make_shared<TopHeaderCustomFlowLayout>();
  // The left and right insets equal the padding member, which sizeForItemAtIndexPath() subtracts
  // twice; change them together.
  layout->setSectionInset({16, 16, 16, 16});
  auto view = std::make_shared<ui::CollectionView>(ui::Rect::zero(), layout);
  view->setBackgroundColor(ui::Color::named("Background"));
  view->setShowsHorizontalScrollIndicator(false);
  // With no automatic inset the list rests at offset 0. This matters because the layout stretches
  // the top header at any negative offset.
  view->setContentInsetAdjustmentBehavior(ui::ScrollViewContentInsetAdjustmentBehavior::Never);
  view->registerClass<InitialVCCell>(InitialVCCell::kIdentifier);
  view->registerClass<CollectionHeaderSuplementaryCell>(
      ui::CollectionElementKindSectionHeader, CollectionHeaderSuplementaryCell::kIdentifier);
  view->registerClass<TopHeaderView>(ui::CollectionElementKindSectionHeader,
                                     TopHeaderView::kIdentifier);
  return view;
}

const std::shared_ptr<ui::Label>& AllMetricsViewController::lastRefreshedLabel() {
  if (!lastRefreshedLabel_) {
    lastRefreshedLabel_ = std::make_shared<ui::Label>();
    lastRefreshedLabel_->setText(std::string());
    lastRefreshedLabel_->setTextAlignment(ui::TextAlignment::Right);
    lastRefreshedLabel_->setTextColor(ui::Color::named("Header"));
    lastRefreshedLabel_->setFont(ui::Font::systemFont(13, ui::FontWeight::Medium));
  }
  return lastRefreshedLabel_;
}

void AllMetricsViewController::setupViews() {
  auto& root = *view();
  auto& list = *collectionView_;
  // Creates the label; the line that adds lastRefreshedLabel_ relies on this call having filled
  // the member.
  auto& label = *lastRefreshedLabel();
  root.addSubview(collectionView_);
  root.addSubview(lastRefreshedLabel_);
  list.setDataSource(this);
  list.setDelegate(this);
  // Lets the list bounce even when its cards do not fill the height; otherwise a short set, such
  // as the three public Vesk cards, could not be pulled to refresh.
  list.setAlwaysBounceVertical(true);
  list.setTranslatesAutoresizingMaskIntoConstraints(false);
  label.setTranslatesAutoresizingMaskIntoConstraints(false);
  auto& safeArea = root.safeAreaLayoutGuide();
  // Both views are already in the root here, as constraints between views need a common ancestor.
  // The list ends 60 points above the safe area's bottom and the label starts 20 below the list,
  // which leaves 40 points for the label.
  ui::LayoutConstraint::activateConstraints({
      list.topAnchor().constraintEqualToAnchor(safeArea.topAnchor()),
      list.leadingAnchor().constraintEqualToAnchor(safeArea.leadingAnchor()),
      list.trailingAnchor().constraintEqualToAnchor(safeArea.trailingAnchor()),
      list.bottomAnchor().constraintEqualToAnchor(safeArea.bottomAnchor(), -60),
  });
  ui::LayoutConstraint::activateConstraints({
      label.topAnchor().constraintEqualToAnchor(list.bottomAnchor(), 20),
      label.leftAnchor().constraintEqualToAnchor(list.leftAnchor(), 20),
  });
  refreshControl_->setAttributedTitle(ui::AttributedString("Pull to refresh"));
  refreshControl_->addTarget(this, &AllMetricsViewController::pullToRefresh,
                             ui::ControlEventValueChanged);
  list.addSubview(refreshControl_);
}

// Each branch sets both lists, because the same section index reads a title from one and item
// names from the other. Mixing two sets would pair names with the wrong technology and build wrong
// archive keys.
void AllMetricsViewController::chooseItemSet() {
  const bool full = hManager->isInternalOrCarrierBuild;
  const bool yolt = hManager->isYoltDevice;
  if (full && yolt) {
    collectionData = rootCollection.yoltLaunchViewItemNames;
    collectionDataSubItems = rootCollection.yoltFirstLevelViewItems;
    metrics::metricLog().log("AllMetricsViewController - showing yolt items");
  } else if (full || yolt) {
    // There is no full Vesk set: such a build gets the public Yolt one.
    collectionData = rootCollection.publicYoltLaunchViewItemNames;
    collectionDataSubItems = rootCollection.yoltPublicFirstLevelViewItems;
    metrics::metricLog().log("AllMetricsViewController - public items yolt");
  } else {
    collectionData = rootCollection.publicVeskLaunchViewItemNames;
    collectionDataSubItems = rootCollection.veskPublicFirstLevelViewItems;
    metrics::metricLog().log("AllMetricsViewController - public items vesk");
  }
}

void AllMetricsViewController::viewDidLoad() {
  RootViewController::viewDidLoad();
  setupViews();
  chooseItemSet();
  collectionView_->reloadData();
  shouldStopActivity = false;
  auto self = sharedFromThis<AllMetricsViewController>();
  // This deadline runs once and counts from loading, whatever happens in between. A pull at 44.5 s
  // clears the flag, but the deadline sets it again at 45 s, before that pull's own read at 45.5
  // s.
  dispatch::RunLoop::main().after(dispatch::seconds(kActivityTimeout), [self] {
    self->shouldStopActivity = true;
    self->collectionView_->reloadData();
  });
  timer = dispatch::Timer::scheduledTimer(dispatch::seconds(kRefreshInterval), true,
                                          [self](dispatch::Timer&) { self->updateMetrics(); });
  // The timer first fires after 5 s and its read follows at 6 s, so this read is what gives the
  // first display its data. No reload is needed after it, since the cells are built in a later
  // display pass.
  readArchive();
}

// Without a shared wrapper nothing is sent, and the callers still schedule their read. The trigger
// ID is fetched for each query, so a changed value is used from the next one on.
void AllMetricsViewController::sendQuery() const {
  if (auto wrapper = metrics::TBMWrapper::sharedInstance()) {
    wrapper->querySpecificMetric(kQueryAppId, kQueryTriggerRef, 0,
                                 metrics::HardwareManager::shared()->metricTriggerID, 0, 0);
  }
}

// The delay is shorter than the timer's interval, so the read for the tick at 5 s runs at 6 s,
// well before the query at 10 s. shouldStopActivity is left alone, so the periodic cycle does not
// end the spinners.
void AllMetricsViewController::updateMetrics() {
  sendQuery();
  auto self = sharedFromThis<AllMetricsViewController>();
  dispatch::RunLoop::main().after(dispatch::seconds(kReadDelay), [self] { self->reloadMetrics(); });
}

// Clearing the flag makes cards without data spin again if they are rebuilt before finishRefresh()
// runs. Nothing is reloaded here, so cards already on screen keep their look until then.
void AllMetricsViewController::pullToRefresh(ui::Control&) {
  shouldStopActivity = false;
  sendQuery();
  auto self = sharedFromThis<AllMetricsViewController>();
  dispatch::RunLoop::main().after(dispatch::seconds(kReadDelay), [self] { self->finishRefresh(); });
}

void AllMetricsViewController::reloadMetrics() {
  readArchive();
  collectionView_->reloadData();
}

// The flag has to be set before the reload, because the rebuilt cards read it to choose
// "unavailable" over a spinner. The label shows the time of this read, not of the report, and is
// stamped even when the archive could not be loaded.
void AllMetricsViewController::finishRefresh() {
  readArchive();
  lastRefreshedLabel()->setText("Last refreshed: " + nowText());
  shouldStopActivity = true;
  refreshControl_->endRefreshing();
  collectionView_->reloadData();
}

// A missing or damaged archive keeps what was read before.
void AllMetricsViewController::readArchive() {
  // A successful read replaces the whole dictionary, so a group missing from the new archive loses
  // its data on the next reload. Until the first success, metrics stays empty and itemWithData()
  // finds nothing.
  if (auto items = metrics::loadMetricItems(metrics::kAllMetricsArchiveKey)) {
    metrics = std::move(*items);
  }
}

std::size_t AllMetricsViewController::numberOfSectionsInCollectionView(ui::CollectionView&) {
  return collectionData.size();
}

std::size_t AllMetricsViewController::numberOfItemsInSection(ui::CollectionView&,
                                                             std::size_t section) {
  // The first section holds one spacer item whatever the item set lists for it;
  // sizeForItemAtIndexPath() gives it no size.
  if (section == 0) return 1;
  const auto* items = at(collectionDataSubItems, section);
  return items != nullptr ? items->size() : 0;
}

std::shared_ptr<ui::CollectionViewCell> AllMetricsViewController::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<InitialVCCell>(
      collectionView.dequeueReusableCellWithReuseIdentifier(InitialVCCell::kIdentifier, indexPath));
  if (!cell) return std::make_shared<ui::CollectionViewCell>();
  const auto* section = at(collectionData, indexPath.section);
  const auto* items = at(collectionDataSubItems, indexPath.section);
  const auto* name = items != nullptr ? at(*items, indexPath.item()) : nullptr;
  // A path outside either list returns the dequeued cell without configuring it.
  if (section == nullptr || name == nullptr) return cell;
  cell->metricNameLabel()->setText(*name);
  // The key must match the archive's spelling exactly: "LTE" and "Serving Cell Info" give "LTE
  // Serving Cell Info". didSelectItemAtIndexPath() builds it the same way.
  configureMetricCell(*cell, *section + " " + *name);
  return cell;
}

// Gives null for an unread archive, an unknown key, a null entry and an entry without contents
// alike. The cards and the tap handler both use this test, so they agree on what counts as data.
std::shared_ptr<metrics::MetricItem> AllMetricsViewController::itemWithData(
    const std::string& key) const {
  if (!metrics || metrics->empty()) return nullptr;
  auto found = metrics->find(key);
  if (found == metrics->end() || !found->second || found->second->metricContents.empty()) {
    return nullptr;
  }
  return found->second;
}

// A card never shows a spinner together with "unavailable" or with data:
// reuse would otherwise carry a running spinner over to such a card.
void AllMetricsViewController::configureMetricCell(InitialVCCell& cell, const std::string& key) {
  if (auto item = itemWithData(key)) {
    cell.metricAvailabilityLabel()->setText(std::string());
    cell.activityIndicator()->stopAnimating();
    if (!item->timestamp.empty()) {
      cell.bottomLabel()->setHidden(false);
      cell.bottomLabel()->setText("Last updated: " + item->timestamp);
      cell.metricAvailabilityLabel()->setHidden(true);
    } else {
      cell.bottomLabel()->setHidden(true);
    }
  } else if (shouldStopActivity) {
    cell.activityIndicator()->stopAnimating();
    cell.metricAvailabilityLabel()->setText(std::string("unavailable"));
    // Undoes the hiding in the timestamp branch above, since a reused cell could otherwise keep
    // the text invisible.
    cell.metricAvailabilityLabel()->setHidden(false);
  } else {
    cell.activityIndicator()->startAnimating();
  }
}

std::shared_ptr<ui::CollectionReusableView>
AllMetricsViewController::viewForSupplementaryElementOfKind(ui::CollectionView& collectionView,
                                                            const std::string& kind,
                                                            const ui::IndexPath& indexPath) {
  if (kind != ui::CollectionElementKindSectionHeader) {
    return std::make_shared<ui::CollectionReusableView>();
  }
  auto header = std::dynamic_pointer_cast<CollectionHeaderSuplementaryCell>(
      collectionView.dequeueReusableSupplementaryViewOfKind(
          kind, CollectionHeaderSuplementaryCell::kIdentifier, indexPath));
  if (!header) return std::make_shared<ui::CollectionReusableView>();
  const auto* title = at(collectionData, indexPath.section);
  // The text is set even without a title, or a reused header could show another section's name.
  header->headerLabel()->setText(title != nullptr ? *title : std::string());
  return header;
}

std::optional<ui::Size> AllMetricsViewController::sizeForItemAtIndexPath(
    ui::CollectionView& collectionView, ui::CollectionViewLayout&, const ui::IndexPath& indexPath) {
  if (indexPath.section == 0 && indexPath.item() == 0) return ui::Size{0, 0};
  // A list 390 points wide gives cards of 390 - 2 * 16 = 358 points, which fit between the section
  // insets.
  return ui::Size{collectionView.bounds().size.width - 2 * padding, 60};
}

std::optional<ui::Size> AllMetricsViewController::referenceSizeForHeaderInSection(
    ui::CollectionView& collectionView, ui::CollectionViewLayout&, std::size_t section) {
  // The 5 points of section 0 are the resting height that the layout stretches from.
  return ui::Size{collectionView.frame().size.width, section == 0 ? 5.0 : 20.0};
}

void AllMetricsViewController::didSelectItemAtIndexPath(ui::CollectionView& collectionView,
                                                        const ui::IndexPath& indexPath) {
  auto cell =
      std::dynamic_pointer_cast<InitialVCCell>(collectionView.cellForItemAtIndexPath(indexPath));
  if (!cell) return;
  // The name comes from the cell itself, so the key follows what the card displays; a cell that
  // was never given a name is ignored.
  const auto& name = cell->metricNameLabel()->text();
  const auto* section = at(collectionData, indexPath.section);
  if (!name || section == nullptr) return;
  const std::string key = *section + " " + *name;

  auto item = itemWithData(key);
  if (!item) {
    metrics::metricLog().log(
        "AllMetricsViewController - didSelectItemAt indexPath metricUnavailable");
    return;
  }
  auto details = std::make_shared<MetricDetailsViewController>();
  details->metricItem = item;
  details->dictKey = key;
  // The weak pointer keeps a pending push from prolonging the browser's life: if it is gone within
  // 0.3 s, the push is dropped. The closure owns the details screen until then. The navigation
  // controller is looked up only at the push, as the browser may have left it by that time.
  std::weak_ptr<AllMetricsViewController> weakSelf = sharedFromThis<AllMetricsViewController>();
  dispatch::RunLoop::main().after(dispatch::seconds(kPushDelay), [weakSelf, details] {
    auto self = weakSelf.lock();
    if (!self) return;
    if (auto* navigation = self->navigationController()) {
      navigation->pushViewController(details, true);
    }
  });
}

}  // namespace qvs::screens
