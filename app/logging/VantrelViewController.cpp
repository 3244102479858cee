#include "app/logging/VantrelViewController.h"

#include <algorithm>
#include <cctype>

#include "app/metrics/Helpers.h"
#include "app/metrics/Loggers.h"
#include "app/metrics/PulseOpacity.h"
#include "app/screens/Cells.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/LayoutConstraint.h"

namespace qvs::logging {

using screens::FavoritesTableCellV2;
using ui::LayoutConstraint;

namespace {

// The first occurrence of `needle` in `text`, ignoring the case of ASCII
// letters.
std::optional<ui::TextRange> firstCaseInsensitive(const std::string& text,
                                                  const std::string& needle) {
  // The cast to unsigned char is required: std::tolower is undefined for negative values other
  // than EOF, and a plain char above 127 may be negative.
  auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  };
  // Positions are counted in bytes. In "Log Configuration: Default" the needle "Default" is found
  // after the 19 bytes of the prefix, which gives the range 19 with length 7. An empty needle
  // matches at 0 with length 0, so nothing is coloured.
  auto it = std::search(text.begin(), text.end(), needle.begin(), needle.end(), same);
  if (it == text.end()) return std::nullopt;
  return ui::TextRange{static_cast<std::size_t>(it - text.begin()), needle.size()};
}

}  // namespace

// These three exist from the start because their accessors hand out the member as it is. The other
// views are made by their accessors on first use, and the service stays null until the view loads,
// which is why the button steps check it.
VantrelViewController::VantrelViewController()
    : transition_(std::make_shared<CircularTransition>()),
      stackView_(std::make_shared<ui::StackView>()),
      containerView_(std::make_shared<ui::View>()) {}

// The service is made here but gets neither delegate nor start yet; startLogging does both.
void VantrelViewController::viewDidLoad() {
  RootViewController::viewDidLoad();
  metrics::appUILog().log("VantrelViewController - viewDidLoad");
  vantrelService_ = VantrelService::create();
  setupLayout();
}

// Views

std::shared_ptr<ui::TableView> VantrelViewController::makeTableView() {
  // The cell class must be registered under the identifier that cellForRowAtIndexPath dequeues
  // with.
  auto table = std::make_shared<ui::TableView>(ui::Rect{}, ui::TableViewStyle::Plain);
  table->registerClass<FavoritesTableCellV2>(FavoritesTableCellV2::kIdentifier);
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table->setBackgroundColor(ui::Color::named("Background"));
  table->setDataSource(this);
  table->setDelegate(this);
  table->setAlwaysBounceVertical(true);
  // An empty header keeps a gap of 15 above the first row. Its width is the view's at the time the
  // table is made.
  table->setTableHeaderView(
      std::make_shared<ui::View>(ui::Rect{{0, 0}, {view()->frame().width(), kTableHeaderHeight}}));
  table->setTranslatesAutoresizingMaskIntoConstraints(false);
  return table;
}

// Makes the table on the first call and returns that same one afterwards, so a reload from any
// handler reaches the table on screen. The accessors below follow the same pattern.
const std::shared_ptr<ui::TableView>& VantrelViewController::tableView() {
  if (!tableView_) tableView_ = makeTableView();
  return tableView_;
}

const std::shared_ptr<ui::View>& VantrelViewController::separatorView() {
  if (!separatorView_) {
    separatorView_ = std::make_shared<ui::View>();
    separatorView_->setBackgroundColor(ui::Color::named("ButtonNormal"));
    separatorView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  return separatorView_;
}

const std::shared_ptr<LoadingView>& VantrelViewController::loadingView() {
  if (!loadingView_) {
    loadingView_ = std::make_shared<LoadingView>(ui::Rect{});
    loadingView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The hint starts out visible and covers the empty table until a batch with files hides it.
    loadingView_->setHidden(false);
  }
  return loadingView_;
}

std::shared_ptr<ui::Button> VantrelViewController::makeConfigButton() {
  auto button = std::make_shared<ui::Button>();
  button->setClipsToBounds(true);
  button->setTitleColor(ui::Color::named("Title"), ui::ControlStateNormal);
  setConfigTitle(*button, currentLogConfiguration_);
  button->titleLabel()->setFont(ui::Font::boldSystemFont(kConfigButtonFontSize));
  button->addTarget(this, &VantrelViewController::didTapConfig, ui::ControlEventTouchDown);
  button->setTranslatesAutoresizingMaskIntoConstraints(false);
  return button;
}

const std::shared_ptr<ui::Button>& VantrelViewController::currentConfigButton() {
  if (!currentConfigButton_) currentConfigButton_ = makeConfigButton();
  return currentConfigButton_;
}

// Gives Start, Stop and Reset one look and differs in title and handler alone. The handler fires
// on touch down, so a tap is taken before the finger lifts.
std::shared_ptr<ui::Button> VantrelViewController::makeActionButton(
    const char* title, void (VantrelViewController::*action)()) {
  auto button = std::make_shared<ui::Button>();
  button->setTitle(std::string(title), ui::ControlStateNormal);
  button->titleLabel()->setFont(ui::Font::boldSystemFont(kActionButtonFontSize));
  button->setTitleColor(ui::Color::named("SubtitleNumbers"), ui::ControlStateNormal);
  button->addTarget(this, action, ui::ControlEventTouchDown);
  button->setTranslatesAutoresizingMaskIntoConstraints(false);
  button->layer()->setCornerRadius(12);
  button->layer()->setBorderWidth(1);
  // Clipping keeps the button's content inside the rounded corners.
  button->setClipsToBounds(true);
  button->layer()->setBorderColor(ui::Color::named("SubtitleNumbers"));
  return button;
}

const std::shared_ptr<ui::Button>& VantrelViewController::startButton() {
  if (!startButton_) startButton_ = makeActionButton("Start", &VantrelViewController::didTapStart);
  return startButton_;
}

const std::shared_ptr<ui::Button>& VantrelViewController::stopButton() {
  if (!stopButton_) stopButton_ = makeActionButton("Stop", &VantrelViewController::didTapStop);
  return stopButton_;
}

const std::shared_ptr<ui::Button>& VantrelViewController::resetButton() {
  if (!resetButton_) resetButton_ = makeActionButton("Reset", &VantrelViewController::didTapReset);
  return resetButton_;
}

// The title names the configuration; its first case-insensitive occurrence
// in the whole title is coloured, which for a name like "Log" is the title's
// first word.
void VantrelViewController::setConfigTitle(ui::Button& button, const std::string& name) {
  ui::AttributedString title(std::string(kConfigTitlePrefix) + name);
  if (auto range = firstCaseInsensitive(title.string(), name)) {
    title.addForegroundColor(ui::Color::named("ButtonSelected").value_or(ui::Color::black()),
                             *range);
  }
  button.setAttributedTitle(std::move(title), ui::ControlStateNormal);
}

void VantrelViewController::setupLayout() {
  // Later subviews lie above earlier ones, so the hint has to be added after the table it covers.
  // All views are also placed in the hierarchy before any constraint between them is activated,
  // since constraints need a common ancestor.
  view()->addSubview(tableView());
  view()->addSubview(loadingView());
  view()->addSubview(containerView_);
  containerView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  containerView_->addSubview(separatorView());
  containerView_->addSubview(currentConfigButton());
  containerView_->addSubview(stackView_);

  stackView_->setAxis(ui::LayoutConstraintAxis::Horizontal);
  stackView_->setAlignment(ui::StackViewAlignment::Center);
  stackView_->setSpacing(10);
  stackView_->setDistribution(ui::StackViewDistribution::FillEqually);
  stackView_->setTranslatesAutoresizingMaskIntoConstraints(false);

  ui::LayoutGuide& containerSafe = containerView_->safeAreaLayoutGuide();
  ui::LayoutGuide& safe = view()->safeAreaLayoutGuide();
  // The right inset is negative because the constant is added to the other anchor: 5 in from the
  // left edge is +5, 5 in from the right edge is -5.
  LayoutConstraint::activateConstraints({
      stackView_->leftAnchor().constraintEqualToAnchor(containerSafe.leftAnchor(), 5),
      stackView_->rightAnchor().constraintEqualToAnchor(containerSafe.rightAnchor(), -5),
      stackView_->topAnchor().constraintEqualToAnchor(separatorView()->bottomAnchor(), 10),
      stackView_->bottomAnchor().constraintEqualToAnchor(containerSafe.bottomAnchor()),
  });
  stackView_->addArrangedSubview(startButton());
  stackView_->addArrangedSubview(stopButton());
  stackView_->addArrangedSubview(resetButton());

  // The separator's centre splits the strip of 100 at 50. Being 1 high it spans 49.5 to 50.5, so
  // the configuration button runs from 5 to 49.5 and the row of buttons from 60.5 to the bottom.
  // The separator is 40 narrower than the strip and centred, which puts its left edge, and the
  // configuration button's, 20 in.
  LayoutConstraint::activateConstraints({
      containerView_->leftAnchor().constraintEqualToAnchor(safe.leftAnchor()),
      containerView_->rightAnchor().constraintEqualToAnchor(safe.rightAnchor()),
      containerView_->topAnchor().constraintEqualToAnchor(safe.topAnchor()),
      containerView_->heightAnchor().constraintEqualToConstant(kHeaderStripHeight),
      currentConfigButton()->topAnchor().constraintEqualToAnchor(containerSafe.topAnchor(), 5),
      currentConfigButton()->bottomAnchor().constraintEqualToAnchor(separatorView()->topAnchor()),
      currentConfigButton()->leftAnchor().constraintEqualToAnchor(separatorView()->leftAnchor()),
      separatorView()->centerXAnchor().constraintEqualToAnchor(containerView_->centerXAnchor()),
      separatorView()->centerYAnchor().constraintEqualToAnchor(containerView_->centerYAnchor()),
      separatorView()->heightAnchor().constraintEqualToConstant(1),
      separatorView()->widthAnchor().constraintEqualToAnchor(containerView_->widthAnchor(), -40),
  });
  // Table and hint get identical edges, so the hint covers the table exactly. The casts give both
  // list elements one type, without which the braced list has no type to deduce.
  for (const std::shared_ptr<ui::View>& below :
       {std::static_pointer_cast<ui::View>(tableView()),
        std::static_pointer_cast<ui::View>(loadingView())}) {
    LayoutConstraint::activateConstraints({
        below->topAnchor().constraintEqualToAnchor(containerView_->bottomAnchor()),
        below->leadingAnchor().constraintEqualToAnchor(safe.leadingAnchor()),
        below->trailingAnchor().constraintEqualToAnchor(safe.trailingAnchor()),
        below->bottomAnchor().constraintEqualToAnchor(safe.bottomAnchor()),
    });
  }
}

// Table

std::size_t VantrelViewController::numberOfRowsInSection(ui::TableView&, std::size_t) {
  // No list yet and an emptied list both count as zero rows.
  return cellularData_ ? cellularData_->size() : 0;
}

ui::CGFloat VantrelViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return metrics::logRowHeight;
}

std::shared_ptr<ui::TableViewCell> VantrelViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // The cast fails if the dequeued cell is of another class; a plain cell then stands in, because
  // the table must be given some cell.
  auto cell = std::dynamic_pointer_cast<FavoritesTableCellV2>(
      tableView.dequeueReusableCellWithIdentifier(FavoritesTableCellV2::kIdentifier, indexPath));
  if (!cell)
    return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::nullopt);
  // Guards the index below, as a row may be asked for that the current list no longer has; the
  // cell then goes back as it was dequeued.
  if (!cellularData_ || indexPath.row >= cellularData_->size()) return cell;
  const vantrel::VantrelFileInformation& file = *(*cellularData_)[indexPath.row];
  cell->titleLabel()->setText("File name: " + file.fileName());
  cell->subtitleLabel()->setText("File Size: " + file.fileSize());
  // A record without a time shows no time.
  cell->valueLabel()->setText(
      file.timestamp()
          ? metrics::styledDateString(*file.timestamp(), core::DateFormatterStyle::Medium)
          : std::string());
  // A file record is complete when it arrives, so its row has no progress to show.
  cell->activityIndicator()->setHidden(true);
  return cell;
}

// Buttons

void VantrelViewController::defer(void (VantrelViewController::*step)()) {
  // The closure holds a weak reference, so a waiting step doesn't keep the screen alive. The cast
  // is needed because the locked pointer has a base type, while step is a member of this class.
  dispatch::RunLoop::main().after(dispatch::seconds(kActionDeferralSeconds),
                                  [weak = weak_from_this(), step] {
                                    if (auto self = weak.lock()) {
                                      (static_cast<VantrelViewController&>(*self).*step)();
                                    }
                                  });
}

void VantrelViewController::didTapStart() {
  // The list is emptied at once, ahead of the deferred start, so old files vanish with the tap.
  // Clearing leaves the optional set; the table must be reloaded right after, or it would go on
  // with the old row count.
  if (cellularData_) cellularData_->clear();
  tableView()->reloadData();
  metrics::pulseOpacity(*startButton());
  metrics::appUILog().log("VantrelViewController - didTapStart");
  defer(&VantrelViewController::startLogging);
}

void VantrelViewController::didTapStop() {
  metrics::pulseOpacity(*stopButton());
  metrics::appUILog().log("VantrelViewController - didTapStop");
  defer(&VantrelViewController::stopLogging);
}

void VantrelViewController::didTapReset() {
  metrics::pulseOpacity(*resetButton());
  metrics::appUILog().log("VantrelViewController - didTapReset");
  defer(&VantrelViewController::resetLogging);
}

// Asks the framework for its list and returns. The chooser appears later, when the answer reaches
// showConfigOption through the service.
void VantrelViewController::didTapConfig() {
  if (!vantrelService_) return;
  metrics::appUILog().log("VantrelViewController - didTapConfig");
  if (const auto& vantrel = vantrelService_->vantrel()) vantrel->getConfigurationList();
}

void VantrelViewController::startLogging() {
  if (!vantrelService_) return;
  // The delegate goes first: starting makes the framework report, for instance the cap, and
  // without a delegate that report would be lost. Both lines run at each Start, so a configuration
  // chosen since then is used now.
  vantrelService_->setDelegate(this);
  vantrelService_->initializeLogger(currentLogConfiguration_);
}

// Leaves the list and the hint alone, so files already collected stay visible.
void VantrelViewController::stopLogging() {
  if (!vantrelService_) return;
  if (const auto& vantrel = vantrelService_->vantrel()) vantrel->stop();
}

void VantrelViewController::resetLogging() {
  if (!vantrelService_) return;
  if (const auto& vantrel = vantrelService_->vantrel()) vantrel->reset();
  // Runs even without a framework object, so Reset empties the screen in that case too.
  cleanupUIAfterReset();
}

// Puts the screen back to its state before the first batch: no rows, and the hint visible with its
// own text and a still indicator. The cap and the configuration name are kept.
void VantrelViewController::cleanupUIAfterReset() {
  metrics::appUILog().log("VantrelViewController - cleanupUIAfterReset");
  if (cellularData_) cellularData_->clear();
  tableView()->reloadData();
  loadingView()->setHidden(false);
  loadingView()->loadingLabel()->setText(std::string(LoadingView::kHint));
  loadingView()->activityIndicator()->stopAnimating();
}

// Service reports

void VantrelViewController::didReceiveLogs(const FileList& logs) {
  metrics::vantrelLog().log("VantrelViewController - didReceiveLogs");
  // The first batch is taken whole; later ones, including the first after a Start or Reset that
  // emptied the list, go through trimLogsIfNeeded.
  if (!cellularData_) {
    cellularData_ = logs;
  } else {
    trimLogsIfNeeded(logs);
  }
  // The batch decides here, not the held list: any file in it hides the hint, an empty batch shows
  // it.
  loadingView()->setHidden(!logs.empty());
  tableView()->reloadData();
}

// A full list gives way to the batch; a shorter one takes it at its end,
// even past the cap, so that the next batch replaces it.
void VantrelViewController::trimLogsIfNeeded(const FileList& logs) {
  // With a cap of 5, three held files and a batch of four make seven; a following batch of two
  // finds 7 >= 5 and leaves two. Until a cap arrives it is 0, so each batch replaces the list. The
  // cast keeps the comparison signed; unsigned, a negative cap would turn into a huge one.
  if (static_cast<std::int64_t>(cellularData_->size()) >= maxNumberOfLogs_) {
    cellularData_ = logs;
  } else {
    cellularData_->insert(cellularData_->end(), logs.begin(), logs.end());
  }
}

void VantrelViewController::showConfigOption(const std::vector<std::string>& configurations) {
  auto chooser = std::make_shared<MultiChoiceSelectionModal>(configurations);
  metrics::appUILog().log("VantrelViewController - showConfigOption");
  // Both delegates and the custom style are set before presenting, because the presentation asks
  // the transitioning delegate for its animation. The other delegate brings the choice back
  // through updateCurrentConfiguration.
  chooser->setTransitioningDelegate(this);
  chooser->setDelegate(this);
  chooser->setModalPresentationStyle(ui::ModalPresentationStyle::Custom);
  presentViewController(chooser, true);
}

void VantrelViewController::presentOverDelegate(
    const std::shared_ptr<ui::ViewController>& controller) {
  presentViewController(controller, true);
}

void VantrelViewController::updateCurrentConfiguration(const std::string& configuration) {
  currentLogConfiguration_ = configuration;
  // The view may not have loaded yet: the button is made on first use.
  setConfigTitle(*currentConfigButton(), configuration);
}

// Transition

std::shared_ptr<ui::ViewControllerAnimatedTransitioning>
VantrelViewController::animationControllerForPresentedController(ui::ViewController&,
                                                                 ui::ViewController&,
                                                                 ui::ViewController&) {
  return prepareTransition(CircularTransitionMode::present);
}

std::shared_ptr<ui::ViewControllerAnimatedTransitioning>
VantrelViewController::animationControllerForDismissedController(ui::ViewController&) {
  return prepareTransition(CircularTransitionMode::dismiss);
}

// Presenting and dismissing share one transition object, so its mode is set anew before each use.
// The centre is read again each time too, since layout may have moved the Start button, and the
// circle is moved along with the starting point.
std::shared_ptr<ui::ViewControllerAnimatedTransitioning> VantrelViewController::prepareTransition(
    CircularTransitionMode mode) {
  transition_->transitionMode = mode;
  transition_->startingPoint = startButton()->center();
  transition_->circle->setCenter(transition_->startingPoint);
  // Without a background of its own the screen keeps the circle's colour.
  if (auto color = view()->backgroundColor()) transition_->circleColor = *color;
  return transition_;
}

}  // namespace qvs::logging
