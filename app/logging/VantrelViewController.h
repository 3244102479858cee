#pragma once
// The log-collection screen: a header strip with the configuration button
// and the Start, Stop and Reset buttons, and below it the collected log
// files, covered by a hint until files arrive and again after a reset.
//
// The content shell makes it once, on its first switch of screens when the
// logging framework is present, and detaches it at once; the menu bar
// offers no way to show it. Its view load makes the service (and with it
// the framework object); nothing is collected before the first Start.
//
// Start, Stop and Reset act 0.3 s after their touch down, the
// configuration button at once. The service becomes this screen's and the
// framework's reporter only at the first Start, so before it the
// configuration button brings up no chooser.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/logging/CircularTransition.h"
#include "app/logging/LoadingView.h"
#include "app/logging/MultiChoiceSelectionModal.h"
#include "app/logging/VantrelService.h"
#include "app/logging/VantrelServiceProtocol.h"
#include "app/screens/RootViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/StackView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Transitioning.h"

namespace qvs::logging {

class VantrelViewController : public RootViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::ViewControllerTransitioningDelegate,
                              public VantrelServiceProtocol,
                              public MultiChoiceSelectionModalDelegate {
 public:
  static constexpr ui::CGFloat kTableHeaderHeight = 15.0;
  static constexpr ui::CGFloat kActionButtonFontSize = 25.0;
  static constexpr ui::CGFloat kConfigButtonFontSize = 20.0;
  static constexpr ui::CGFloat kHeaderStripHeight = 100;
  static constexpr double kActionDeferralSeconds = 0.3;
  static constexpr const char* kConfigTitlePrefix = "Log Configuration: ";

  VantrelViewController();

  void viewDidLoad() override;

  // Touch-down actions.
  void didTapStart();
  void didTapStop();
  void didTapReset();
  void didTapConfig();

  // VantrelServiceProtocol.
  void didReceiveLogs(const FileList& logs) override;
  void setMaxNumberOfLogs(std::int64_t maxNumberOfLogs) override {
    maxNumberOfLogs_ = maxNumberOfLogs;
  }
  void setCellularConfigurations(std::vector<std::string> configurations) override {
    cellularConfigurations_ = std::move(configurations);
  }
  void showConfigOption(const std::vector<std::string>& configurations) override;
  void presentOverDelegate(const std::shared_ptr<ui::ViewController>& controller) override;

  // MultiChoiceSelectionModalDelegate.
  void updateCurrentConfiguration(const std::string& configuration) override;

  // Table data source and delegate.
  std::size_t numberOfRowsInSection(ui::TableView& tableView, std::size_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                           const ui::IndexPath& indexPath) override;
  ui::CGFloat heightForRowAtIndexPath(ui::TableView& tableView,
                                      const ui::IndexPath& indexPath) override;

  // Transitioning delegate: the circle for the chooser.
  std::shared_ptr<ui::ViewControllerAnimatedTransitioning>
  animationControllerForPresentedController(ui::ViewController& presented,
                                            ui::ViewController& presenting,
                                            ui::ViewController& source) override;
  std::shared_ptr<ui::ViewControllerAnimatedTransitioning>
  animationControllerForDismissedController(ui::ViewController& dismissed) override;

  const std::shared_ptr<CircularTransition>& transition() const { return transition_; }
  const std::shared_ptr<ui::StackView>& stackView() const { return stackView_; }
  const std::shared_ptr<VantrelService>& vantrelService() const { return vantrelService_; }
  const std::optional<FileList>& cellularData() const { return cellularData_; }
  const std::vector<std::string>& cellularConfigurations() const { return cellularConfigurations_; }
  const std::string& currentLogConfiguration() const { return currentLogConfiguration_; }
  std::int64_t maxNumberOfLogs() const { return maxNumberOfLogs_; }
  const std::shared_ptr<ui::View>& containerView() const { return containerView_; }

  const std::shared_ptr<ui::TableView>& tableView();
  const std::shared_ptr<ui::View>& separatorView();
  const std::shared_ptr<LoadingView>& loadingView();
  const std::shared_ptr<ui::Button>& currentConfigButton();
  const std::shared_ptr<ui::Button>& startButton();
  const std::shared_ptr<ui::Button>& stopButton();
  const std::shared_ptr<ui::Button>& resetButton();

 private:
  std::shared_ptr<ui::TableView> makeTableView();
  std::shared_ptr<ui::Button> makeConfigButton();
  std::shared_ptr<ui::Button> makeActionButton(const char* title,
                                               void (VantrelViewController::*action)());
  void setupLayout();
  void setConfigTitle(ui::Button& button, const std::string& name);
  // Runs the step 0.3 s from now, if the screen is still there then.
  void defer(void (VantrelViewController::*step)());

  void startLogging();
  void stopLogging();
  void resetLogging();
  void cleanupUIAfterReset();
  void trimLogsIfNeeded(const FileList& logs);
  std::shared_ptr<ui::ViewControllerAnimatedTransitioning> prepareTransition(
      CircularTransitionMode mode);

  std::shared_ptr<CircularTransition> transition_;
  std::shared_ptr<ui::StackView> stackView_;
  std::shared_ptr<VantrelService> vantrelService_;
  std::optional<FileList> cellularData_;
  std::vector<std::string> cellularConfigurations_;
  std::string currentLogConfiguration_ = "Default";
  std::int64_t maxNumberOfLogs_ = 0;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> separatorView_;
  std::shared_ptr<LoadingView> loadingView_;
  std::shared_ptr<ui::Button> currentConfigButton_;
  std::shared_ptr<ui::Button> startButton_;
  std::shared_ptr<ui::Button> resetButton_;
  std::shared_ptr<ui::Button> stopButton_;
  std::shared_ptr<ui::View> containerView_;
};

}  // namespace qvs::logging
