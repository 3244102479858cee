/*
 * Sits between the logging framework and the log-collection screen. Starting passes a
 * configuration down; reports come back up through three callbacks, which check and convert their
 * arrays on the calling thread and then queue a matching receive step on the main queue. Those
 * steps decide what the delegate hears, what is only logged and what becomes an alert. Queued
 * steps and the termination observer hold the service weakly, so neither keeps it alive.
 */
#include "app/logging/VantrelService.h"

#include <utility>

#include "app/metrics/Loggers.h"
#include "platform/core/Format.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/log/Logger.h"
#include "platform/ui/AlertController.h"

namespace qvs::logging {

namespace {

// The array as file records; nothing when it is absent or holds anything
// else, which discards the whole batch.
std::optional<FileList> fileRecords(const std::optional<vantrel::Array>& logs) {
  // An absent array and an empty one stay distinct: the first gives nothing, the second an empty
  // list that is still delivered.
  if (!logs) return std::nullopt;
  FileList out;
  for (const auto& element : *logs) {
    const auto* record = std::any_cast<std::shared_ptr<vantrel::VantrelFileInformation>>(&element);
    // The pointer form of the cast yields null on a type mismatch instead of throwing. A null
    // record is rejected too, so receivers never meet one in the list.
    if (record == nullptr || !*record) return std::nullopt;
    out.push_back(*record);
  }
  return out;
}

std::optional<std::vector<std::string>> strings(const std::optional<vantrel::Array>& names) {
  if (!names) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& element : *names) {
    // The stored type must be exactly std::string; a character pointer, for example, does not
    // match and rejects the whole list.
    const auto* name = std::any_cast<std::string>(&element);
    if (name == nullptr) return std::nullopt;
    out.push_back(*name);
  }
  return out;
}

}  // namespace

std::shared_ptr<VantrelService> VantrelService::create() {
  auto service = std::make_shared<VantrelService>(Passkey{});
  // Registration cannot move into the constructor: the weak reference it captures is empty until
  // the shared pointer owns the object.
  service->registerForTermination();
  return service;
}

// The constructor is public so that make_shared can reach it, but only this class can make the key
// it asks for.
VantrelService::VantrelService(Passkey) : vantrel_(vantrel::Vantrel::create()) {}

VantrelService::~VantrelService() {
  ui::NotificationCenter::defaultCenter().removeObserver(terminationObserver_);
}

void VantrelService::registerForTermination() {
  // The observation holds the service weakly: the process-wide centre must
  // not keep it (and its framework object) alive after its screen.
  terminationObserver_ = ui::NotificationCenter::defaultCenter().addObserverForName(
      ui::ApplicationWillTerminateNotification, nullptr,
      [weak = weak_from_this()](const ui::Notification&) {
        if (auto self = weak.lock()) self->appwillTerminateNotification();
      });
}

void VantrelService::appwillTerminateNotification() {
  metrics::vantrelLog().log("VantrelService - appwillTerminateNotification");
  if (vantrel_) {
    vantrel_->stop();
  } else {
    oslog::standardOutput("vantrel is not available");
  }
}

void VantrelService::initializeLogger(const std::string& configurationName) {
  if (!vantrel_) return;
  auto configuration = std::make_shared<vantrel::VantrelConfiguration>();
  configuration->setActiveConfig(configurationName);
  // The delegate is set before the start, so that reports made during the start already have a
  // receiver.
  vantrel_->setDelegate(weak_from_this());
  metrics::vantrelLog().log("VantrelService - initializeLogger");
  vantrel_->start(configuration);
}

template <class Step>
void VantrelService::onMain(Step step) {
  dispatch::RunLoop::main().async([weak = weak_from_this(), step = std::move(step)] {
    // Locking keeps the service alive until the step has finished; if it is already gone, the step
    // is dropped. Steps get the service as an argument, as capturing it strongly would defeat
    // this.
    if (auto self = weak.lock()) step(*self);
  });
}

void VantrelService::didCollectLogs(const std::optional<vantrel::Array>& logs,
                                    const std::optional<core::Error>& error) {
  // The conversion runs here, on the framework's thread, and the step owns its copies, because the
  // arguments are references that may be gone when it runs.
  onMain([records = fileRecords(logs), error](VantrelService& self) {
    self.receiveLogs(records, error);
  });
}

void VantrelService::didStateChanged(std::int64_t state, const std::optional<core::Error>& error,
                                     const std::shared_ptr<vantrel::VantrelConfiguration>& config) {
  onMain([state, error, config](VantrelService& self) { self.receiveState(state, error, config); });
}

void VantrelService::configurationListAvailable(const std::optional<vantrel::Array>& names) {
  onMain([list = strings(names)](VantrelService& self) { self.receiveConfigurations(list); });
}

void VantrelService::receiveLogs(const std::optional<FileList>& logs,
                                 const std::optional<core::Error>& error) {
  // A usable batch wins over an error that comes with it. A batch rejected by the conversion
  // arrives here as absent, so it is reported only through its error, if there is one.
  if (logs) {
    if (VantrelServiceProtocol* d = delegate()) d->didReceiveLogs(*logs);
    return;
  }
  if (!error) return;
  metrics::vantrelLog().log(
      oslog::Level::Error,
      core::format("VantrelService - didCollectLogs: %@ ", error->localizedDescription()));
  presentErrorAlert(*error);
}

void VantrelService::receiveState(std::int64_t state, const std::optional<core::Error>& error,
                                  const std::shared_ptr<vantrel::VantrelConfiguration>& config) {
  switch (state) {
    case vantrel::kStateStopped:
      return;
    case vantrel::kStateCollecting:
      // The limit is passed on only if there is a delegate, a configuration and a value in it;
      // otherwise the delegate keeps what it has.
      if (VantrelServiceProtocol* d = delegate(); d && config && config->maxNumberOfLogs()) {
        d->setMaxNumberOfLogs(*config->maxNumberOfLogs());
      }
      return;
    case vantrel::kStateFailed:
      if (!error) return;
      metrics::vantrelLog().log(
          oslog::Level::Error,
          core::format("VantrelService - didStateChanged %@", error->localizedDescription()));
      presentErrorAlert(*error);
      return;
    default:
      // A state outside the three known ones is logged and changes nothing else.
      metrics::vantrelLog().log("didStateChanged - state: unexpected");
  }
}

void VantrelService::receiveConfigurations(const std::optional<std::vector<std::string>>& names) {
  // An empty list passes this check and still reaches the delegate; only an absent or rejected one
  // stops here.
  if (!names) return;
  metrics::vantrelLog().log("configurationListAvailable");
  if (VantrelServiceProtocol* d = delegate()) {
    d->setCellularConfigurations(*names);
    d->showConfigOption(*names);
  }
}

void VantrelService::presentErrorAlert(const core::Error& error) {
  VantrelServiceProtocol* d = delegate();
  // The service has no screen of its own, so without a delegate the log line written by the caller
  // is the only trace of the error.
  if (d == nullptr) return;
  // The error's description is the alert's title, and the fixed text is its message.
  auto alert = ui::AlertController::alertControllerWithTitle(
      error.localizedDescription(), std::string("Error Occured"), ui::AlertControllerStyle::Alert);
  alert->addAction(
      ui::AlertAction::actionWithTitle(std::string("Ok"), ui::AlertActionStyle::Default, nullptr));
  d->presentOverDelegate(alert);
}

}  // namespace qvs::logging
