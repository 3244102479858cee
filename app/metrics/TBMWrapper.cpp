/*
 * Commands go out and events come in through one manager handle. Each command method checks the
 * app ID, fills an IPC dictionary, sends it through perform(), and turns the result code into two
 * log lines and a bool. Events arrive only after listen() has registered the handlers, which
 * convert each event and post it to the main run loop, where the delegate is looked up once more
 * and called. An event handled while no delegate is set is dropped, not kept for later.
 */
#include "app/metrics/TBMWrapper.h"

#include <optional>
#include <utility>

#include "platform/baseband/Constants.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/dispatch/Once.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ipc/Convert.h"
#include "platform/log/Logger.h"

namespace metrics {

namespace {

constexpr const char* kQueueLabel = "com.qvsinternal.tbmwrapper.queue";
constexpr std::int64_t kAppID = 2;
constexpr std::int64_t kPayloadType = 0;

// The main thread alone makes and resets the shared instance, so it takes
// no lock. Never destroyed: the instance lives as long as the process.
std::shared_ptr<TBMWrapper>& sharedSlot() {
  static auto* slot = new std::shared_ptr<TBMWrapper>();
  return *slot;
}

// The match is exact, so "Vornix" and "vornix " are both refused.
bool isOurAppId(std::string_view appId) {
  return appId == kTBMClientName;
}

const char* successText(const tbm::client::Result& result) {
  return result.code == 0 ? "TRUE" : "FALSE";
}

void logResult(const char* function, const tbm::client::Result& result) {
  oslog::systemLog(core::format("%s: error=%d msg=%s", function, result.code, result.message));
}

const char* const kMetricEventKeys[] = {kMetricEventTriggerRefKey, kMetricEventProfileIDKey,
                                        kMetricEventAppIDKey, kMetricEventMetricIDKey,
                                        kMetricEventPayloadKey};

}  // namespace

std::shared_ptr<TBMWrapper> TBMWrapper::sharedInstance() {
  std::shared_ptr<TBMWrapper>& slot = sharedSlot();
  // The constructor is private, so std::make_shared cannot reach it and the object is made with a
  // plain new.
  if (!slot) slot = std::shared_ptr<TBMWrapper>(new TBMWrapper());
  return slot;
}

void TBMWrapper::resetSharedInstanceForTesting() {
  sharedSlot().reset();
}

std::shared_ptr<dispatch::SerialQueue> TBMWrapper::queue() {
  static dispatch::OnceFlag flag;
  // Never released, so no worker is joined while the process exits.
  static std::shared_ptr<dispatch::SerialQueue>* queue = nullptr;
  dispatch::once(flag, [] {
    queue = new std::shared_ptr<dispatch::SerialQueue>(
        std::make_shared<dispatch::SerialQueue>(kQueueLabel));
  });
  return *queue;
}

// _tbmManager is declared before _queue, so in the initializer list it would be initialized first
// and would read a _queue that does not exist yet. Creating the manager in the body avoids that.
TBMWrapper::TBMWrapper() : _queue(queue()) {
  _tbmManager = tbm::client::CreateManager(kTBMClientName, _queue);
}

TBMWrapper::~TBMWrapper() = default;

// Does no app ID check, so callers must do it first. The response object is dropped; only the code
// and message come back.
tbm::client::Result TBMWrapper::perform(const char* command, const ipc::Object& dictionary) {
  ipc::Object response = ipc::null();
  return tbm::client::PerformCommand(_tbmManager, std::string(command), dictionary, &response);
}

bool TBMWrapper::addZOQConfigForAppId(std::string_view appId, const std::string& path) {
  // Logged before the app ID check, so a refused ID still leaves this one line.
  oslog::defaultLog().log("[QVSInternal-4] addZOQConfigForAppId begins");
  if (!isOurAppId(appId)) return false;
  ipc::Object dictionary = ipc::dictionary();
  // An unreadable file is not sent as an empty configuration: the service
  // would accept it and the app would wait for metrics that never come.
  std::optional<core::Data> bytes = core::readFile(path);
  if (!bytes) {
    oslog::defaultLog().log(core::format(
        "[QVSInternal-4] addZOQConfigForAppId unable to read configuration file %s", path));
    return false;
  }
  ipc::Object payload = ipc::data(*bytes);
  // Reached by an empty file too, which passes with a payload of zero bytes. Only a data object
  // that could not be made stops here, without a further log line.
  if (!payload || payload.isNull()) return false;
  dictionary.set(tbm::kKeyAppID, ipc::int64(kAppID));
  dictionary.set(tbm::kKeyPayload, payload);
  dictionary.set(tbm::kKeyPayloadType, ipc::int64(kPayloadType));
  tbm::client::Result result = perform(tbm::kCommandAddConfiguration, dictionary);
  logResult("-[TBMWrapper addZOQConfigForAppId:andProtofFilePath:]", result);
  oslog::defaultLog().log(
      core::format("[QVSInternal-4] addZOQConfigForAppId success? %s", successText(result)));
  return result.code == 0;
}

bool TBMWrapper::removeZOQConfigForAppid(std::string_view appId) {
  // Unlike addZOQConfigForAppId, a refused ID leaves no log line here.
  if (!isOurAppId(appId)) return false;
  ipc::Object dictionary = ipc::dictionary();
  dictionary.set(tbm::kKeyAppID, ipc::int64(kAppID));
  tbm::client::Result result = perform(tbm::kCommandClearConfiguration, dictionary);
  logResult("-[TBMWrapper removeZOQConfigForAppid:]", result);
  oslog::defaultLog().log(
      core::format("[QVSInternal-4] removeZOQConfigForAppid success? %s", successText(result)));
  return result.code == 0;
}

bool TBMWrapper::querySpecificMetric(std::string_view appId, std::int32_t triggerRef,
                                     std::int32_t triggerType, std::int32_t triggerID,
                                     std::int32_t profileID, std::int32_t metricID) {
  if (!isOurAppId(appId)) return false;
  ipc::Object dictionary = ipc::dictionary();
  dictionary.set(tbm::kKeyAppID, ipc::int64(kAppID));
  dictionary.set(tbm::kKeyPayloadType, ipc::int64(kPayloadType));
  // The 32-bit arguments widen to 64 bits with their sign, so -5 is sent as -5.
  dictionary.set(tbm::kKeyTriggerRef, ipc::int64(triggerRef));
  dictionary.set(tbm::kKeyTriggerType, ipc::int64(triggerType));
  dictionary.set(tbm::kKeyTriggerID, ipc::int64(triggerID));
  dictionary.set(tbm::kKeyProfileID, ipc::int64(profileID));
  dictionary.set(tbm::kKeyMetricID, ipc::int64(metricID));
  tbm::client::Result result = perform(tbm::kCommandQueryMetric, dictionary);
  logResult(
      "-[TBMWrapper querySpecificMetric:triggerRef:triggerType:triggerID:profileID:metricID:]",
      result);
  oslog::defaultLog().log(
      core::format("[QVSInternal-4] querySpecificMetric success? %s errorCode if any %d",
                   successText(result), result.code));
  // True speaks for the command alone; no metric values are returned here.
  return result.code == 0;
}

// Cannot be called from the constructor: weak_from_this() is empty until a shared_ptr owns the
// object, and the handlers could then never lock it.
void TBMWrapper::listen() {
  // The handlers refer back to the wrapper without owning it: the wrapper
  // owns the manager that holds them.
  std::weak_ptr<TBMWrapper> weak = weak_from_this();
  tbm::client::RegisterEventHandler(_tbmManager, std::string(tbm::kEventTrigger),
                                    [weak](ipc::Object event, tbm::client::DispatchGroup) {
                                      if (auto self = weak.lock()) self->handleTriggerEvent(event);
                                    });
  tbm::client::RegisterEventHandler(_tbmManager, std::string(tbm::kEventMetric),
                                    [weak](ipc::Object event, tbm::client::DispatchGroup) {
                                      if (auto self = weak.lock()) self->handleMetricEvent(event);
                                    });
  tbm::client::EventsOff(_tbmManager);
  // Events go on last, so the first one to arrive afterwards finds both handlers registered.
  tbm::client::EventsOn(_tbmManager);
}

void TBMWrapper::handleMetricEvent(const ipc::Object& event) {
  const core::Dictionary converted = ipc::toDictionary(event);
  core::Dictionary metrics;
  for (const char* key : kMetricEventKeys) {
    // A key the event lacks is left out rather than stored empty, so an event with only a payload
    // gives a dictionary of one entry.
    if (const core::Value* value = core::find(converted, key)) metrics.emplace(key, *value);
  }
  // The time logged is the clock's at handling, not the event's own initialTimestamp. The line
  // comes before the delegate check, so dropped events are logged too.
  oslog::defaultLog().log(core::format("received - metricId %@, initialTimestamp: %ld",
                                       core::find(metrics, kMetricEventMetricIDKey),
                                       dispatch::RunLoop::main().clock().wallSeconds()));
  // Checked here so that an event without a delegate is dropped at once, and again in the posted
  // task because the delegate may be gone or replaced by then.
  if (!delegate()) return;
  // The strong reference keeps the wrapper alive until the task has run.
  dispatch::RunLoop::main().async([self = shared_from_this(), metrics = std::move(metrics)] {
    if (auto target = self->delegate()) target->metricsDidUpdate(metrics);
  });
}

// Trigger events are passed on with all their keys and are not logged.
void TBMWrapper::handleTriggerEvent(const ipc::Object& event) {
  core::Dictionary converted = ipc::toDictionary(event);
  if (!delegate()) return;
  dispatch::RunLoop::main().async([self = shared_from_this(), converted = std::move(converted)] {
    if (auto target = self->delegate()) target->eventsDidUpdate(converted);
  });
}

std::shared_ptr<TBMWrapperDelegate> TBMWrapper::delegate() const {
  std::lock_guard lock(delegateMutex_);
  // The caller gets a strong pointer, so the delegate outlives the call made on it. The mutex is
  // released on return, so a callback may itself call setDelegate() without deadlock.
  return _delegate.lock();
}

// The wrapper does not own the delegate; the caller must keep it alive. An empty pointer also
// stops deliveries already posted but not yet run.
void TBMWrapper::setDelegate(std::weak_ptr<TBMWrapperDelegate> delegate) {
  std::lock_guard lock(delegateMutex_);
  _delegate = std::move(delegate);
}

}  // namespace metrics
