/*
 * Shows one metric item as a list and opens a further screen for a nested value. The data source
 * methods read metricItem afresh at each reload, and both drawing and tapping find their row
 * through sectionContents and rowEntry, so they agree on its position. A tap wraps the nested
 * value in a new item, gives it to a new screen and pushes that after a short delay. The repeating
 * timer starts when the view loads, stops when the screen leaves its parent and starts again if
 * the screen is pushed once more.
 */
#include "app/screens/MetricDetailsViewController.h"

#include <iterator>
#include <utility>
#include <vector>

#include "app/metrics/Helpers.h"
#include "app/metrics/Loggers.h"
#include "app/screens/Cells.h"
#include "app/screens/SecondVCCell.h"
#include "platform/core/Date.h"
#include "platform/core/Format.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/Color.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"

namespace qvs::screens {

namespace {

constexpr const char* kTapForDetails = "tap for details >";

std::shared_ptr<ui::CollectionView> makeCollectionView() {
  auto view = std::make_shared<ui::CollectionView>(
      ui::Rect::zero(), std::make_shared<ui::CollectionViewFlowLayout>());
  view->setBackgroundColor(ui::Color::named("Background"));
  // The identifiers registered here must match those used for dequeuing below.
  view->registerClass<SecondVCCell>(SecondVCCell::kIdentifier);
  view->registerClass<CollectionHeaderSuplementaryCell>(
      ui::CollectionElementKindSectionHeader, CollectionHeaderSuplementaryCell::kIdentifier);
  return view;
}

// Reads the main run loop's clock, so under a test harness the text follows the harness's time.
std::string nowText() {
  const auto ms = dispatch::RunLoop::main().clock().wallMilliseconds();
  return metrics::currentDateString(core::Date::fromMillisecondsSince1970(static_cast<double>(ms)));
}

// The dictionary of a section and its entry at a row, when both exist.
const core::Dictionary* sectionContents(const metrics::MetricItem& item, std::size_t section) {
  if (section >= item.metricContents.size()) return nullptr;
  return &item.metricContents[section];
}

// Rows follow the dictionary's own iteration order. The result points into the dictionary and is
// valid only while that stays unchanged.
const core::Dictionary::value_type* rowEntry(const core::Dictionary& contents, std::size_t row) {
  if (row >= contents.size()) return nullptr;
  return &*std::next(contents.begin(), static_cast<std::ptrdiff_t>(row));
}

// Only a list whose elements are all dictionaries can become an item's
// contents (an empty list gives an item without sections).
std::optional<std::vector<core::Dictionary>> dictionaryList(const core::Array& list) {
  std::vector<core::Dictionary> dictionaries;
  dictionaries.reserve(list.size());
  for (const auto& element : list) {
    const auto* d = element.dictionary();
    // One element of another kind rejects the whole list: [-90, -95] gives no value, which differs
    // from the empty vector an empty list gives.
    if (d == nullptr) return std::nullopt;
    dictionaries.push_back(*d);
  }
  return dictionaries;
}

}  // namespace

MetricDetailsViewController::MetricDetailsViewController()
    : myMetricValidator(metrics::MetricValidator::shared()),
      collectionView_(makeCollectionView()) {}

// The timer's closure holds the screen weakly, so the destructor can run while the timer is still
// scheduled, and must end it.
MetricDetailsViewController::~MetricDetailsViewController() {
  stopTimer();
}

void MetricDetailsViewController::viewDidLoad() {
  RootViewController::viewDidLoad();
  if (sectionTitle) {
    metrics::generalLog().log(core::format(
        "MetricDetailsViewController - viewDidLoad - sectionTitle: %@", *sectionTitle));
  }
  metrics::generalLog().log(
      core::format("MetricDetailsViewController - viewDidLoad - subgroupTitle: %@", subgroupTitle));
  // startTimer takes a shared pointer to this screen, so the screen must already be owned by one
  // when its view loads.
  startTimer();

  auto& list = *collectionView_;
  list.setDataSource(this);
  list.setDelegate(this);
  list.setAlwaysBounceVertical(true);

  auto& root = *view();
  root.addSubview(collectionView_);
  list.setTranslatesAutoresizingMaskIntoConstraints(false);
  auto& safeArea = root.safeAreaLayoutGuide();
  ui::LayoutConstraint::activateConstraints({
      list.topAnchor().constraintEqualToAnchor(safeArea.topAnchor()),
      list.leadingAnchor().constraintEqualToAnchor(safeArea.leadingAnchor()),
      list.trailingAnchor().constraintEqualToAnchor(safeArea.trailingAnchor()),
      list.bottomAnchor().constraintEqualToAnchor(safeArea.bottomAnchor()),
  });
}

// A popped screen is of no further use: without this its timer would keep
// it alive and reloading for the rest of the process.
void MetricDetailsViewController::willMoveToParentViewController(ui::ViewController* parent) {
  RootViewController::willMoveToParentViewController(parent);
  if (parent == nullptr) stopTimer();
}

// On a first push the view may not be loaded yet; viewDidLoad then starts the timer. After a pop
// the view stays loaded and viewDidLoad does not run again, so the restart has to happen here.
void MetricDetailsViewController::didMoveToParentViewController(ui::ViewController* parent) {
  RootViewController::didMoveToParentViewController(parent);
  if (parent == nullptr) {
    stopTimer();
  } else if (isViewLoaded()) {
    startTimer();  // pushed again after a pop
  }
}

void MetricDetailsViewController::startTimer() {
  // Both viewDidLoad and didMoveToParentViewController may call this; the check keeps it to one
  // running timer.
  if (timer_ && timer_->isValid()) return;
  std::weak_ptr<MetricDetailsViewController> weakSelf =
      sharedFromThis<MetricDetailsViewController>();
  timer_ = dispatch::Timer::scheduledTimer(dispatch::seconds(kUpdateInterval), true,
                                           [weakSelf](dispatch::Timer&) {
                                             if (auto self = weakSelf.lock()) self->update();
                                           });
}

// Can be called repeatedly, as a pop does through both parent callbacks. Invalidating comes before
// the release because someone else may still hold the timer.
void MetricDetailsViewController::stopTimer() {
  if (!timer_) return;
  timer_->invalidate();
  timer_.reset();
}

// Redraws from the current metricItem, so a replaced item appears at the next tick at the latest.
void MetricDetailsViewController::update() {
  collectionView_->reloadData();
}

// "LTE" and "CA Status" with three dictionaries give "LTE CA Status 0" for the first section. A
// single dictionary gives no number but leaves the closing blank, and an empty group title leaves
// a leading one.
std::string MetricDetailsViewController::headerTitle(std::size_t section) const {
  if (!metricItem) return std::string();
  std::string title = metricItem->groupTitle + " " + metricItem->subGroupTitle + " ";
  if (metricItem->metricContents.size() >= 2) title += std::to_string(section);
  return title;
}

std::size_t MetricDetailsViewController::numberOfSectionsInCollectionView(ui::CollectionView&) {
  // Without an item there is one section with one blank row. An item with no dictionaries has no
  // sections at all.
  if (!metricItem) return 1;
  return metricItem->metricContents.size();
}

std::size_t MetricDetailsViewController::numberOfItemsInSection(ui::CollectionView&,
                                                                std::size_t section) {
  if (!metricItem) return 1;
  const auto* contents = sectionContents(*metricItem, section);
  return contents != nullptr ? contents->size() : 0;
}

std::shared_ptr<ui::CollectionViewCell> MetricDetailsViewController::cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<SecondVCCell>(
      collectionView.dequeueReusableCellWithReuseIdentifier(SecondVCCell::kIdentifier, indexPath));
  if (!cell) return std::make_shared<ui::CollectionViewCell>();
  if (metricItem) {
    configureCell(*metricItem, *cell, indexPath.section, indexPath.item());
  } else {
    // No text is set here, so the separator depends on what the dequeued cell already holds.
    const auto& text = cell->leftLabel()->text();
    cell->separatorView()->setHidden(!text || text->empty());
  }
  return cell;
}

void MetricDetailsViewController::configureCell(const metrics::MetricItem& item, SecondVCCell& cell,
                                                std::size_t section, std::size_t row) {
  const auto* contents = sectionContents(item, section);
  if (contents == nullptr) return;
  // The keys of the whole section are logged for every cell that is configured, before the row is
  // checked.
  core::Array keys;
  keys.reserve(contents->size());
  for (const auto& [key, value] : *contents) keys.emplace_back(key.view());
  metrics::metricLog().log(
      core::format("MetricDetailsViewController - cellForItemAt - result: %@", core::Value(keys)));

  const auto* entry = rowEntry(*contents, row);
  if (entry == nullptr) return;
  const auto& [key, value] = *entry;
  cell.leftLabel()->setText(key);
  cell.rightLabel()->setText(core::displayText(value));
  // The marker replaces the value's text for containers. Only this branch sets a colour; a plain
  // row relies on the dequeued cell having its normal one.
  if (value.isDictionary() || value.isArray()) {
    cell.rightLabel()->setText(std::string(kTapForDetails));
    cell.rightLabel()->setTextColor(ui::Color::systemOrange());
  }
  const auto& text = cell.leftLabel()->text();
  cell.separatorView()->setHidden(!text || text->empty());
}

std::shared_ptr<ui::CollectionReusableView>
MetricDetailsViewController::viewForSupplementaryElementOfKind(ui::CollectionView& collectionView,
                                                               const std::string& kind,
                                                               const ui::IndexPath& indexPath) {
  // Kinds other than the section header get an empty view, as only the header class is registered.
  if (kind != ui::CollectionElementKindSectionHeader) {
    return std::make_shared<ui::CollectionReusableView>();
  }
  auto header = std::dynamic_pointer_cast<CollectionHeaderSuplementaryCell>(
      collectionView.dequeueReusableSupplementaryViewOfKind(
          kind, CollectionHeaderSuplementaryCell::kIdentifier, indexPath));
  if (!header) return std::make_shared<ui::CollectionViewCell>();
  header->headerLabel()->setText(headerTitle(indexPath.section));
  return header;
}

std::optional<ui::Size> MetricDetailsViewController::sizeForItemAtIndexPath(
    ui::CollectionView& collectionView, ui::CollectionViewLayout&, const ui::IndexPath&) {
  // Full width puts a single row on each line.
  return ui::Size{collectionView.bounds().size.width, 60};
}

std::optional<ui::Size> MetricDetailsViewController::referenceSizeForHeaderInSection(
    ui::CollectionView& collectionView, ui::CollectionViewLayout&, std::size_t) {
  return ui::Size{collectionView.frame().size.width, 20};
}

void MetricDetailsViewController::didSelectItemAtIndexPath(ui::CollectionView&,
                                                           const ui::IndexPath& indexPath) {
  showNestedDetails(indexPath.section, indexPath.item());
}

void MetricDetailsViewController::showNestedDetails(std::size_t section, std::size_t row) {
  if (!metricItem) return;
  const auto* contents = sectionContents(*metricItem, section);
  if (contents == nullptr) return;
  const auto* entry = rowEntry(*contents, row);
  if (entry == nullptr) return;
  const auto& [key, value] = *entry;

  auto details = std::make_shared<MetricDetailsViewController>();
  if (const auto* nested = value.dictionary()) {
    // A dictionary becomes the one section of the new item, titled with its key. The group title
    // is empty, so the header for "plmn" reads " plmn ".
    details->metricItem = metrics::MetricItem::init("", key, nowText(), {*nested});
  } else if (const auto* list = value.array()) {
    auto dictionaries = dictionaryList(*list);
    // The prepared screen is simply dropped when the list cannot be shown. An empty list passes
    // and opens a screen without sections.
    if (!dictionaries) return;
    details->metricItem = metrics::MetricItem::init("", key, nowText(), std::move(*dictionaries));
  } else {
    return;
  }

  std::weak_ptr<MetricDetailsViewController> weakSelf =
      sharedFromThis<MetricDetailsViewController>();
  // The closure owns the new screen, since nothing else does until the push. This screen is held
  // weakly: if it is destroyed or has no navigation controller after 0.3 s, nothing is pushed.
  dispatch::RunLoop::main().after(dispatch::seconds(kPushDelay), [weakSelf, details] {
    auto self = weakSelf.lock();
    if (!self) return;
    if (auto* navigation = self->navigationController()) {
      navigation->pushViewController(details, true);
    }
  });
}

}  // namespace qvs::screens
