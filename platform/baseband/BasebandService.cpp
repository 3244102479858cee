/*
 * Keeps the simulated service's state behind one mutex and answers commands in the caller's
 * thread. perform records the command, then returns a scripted failure or does the work; a metric
 * query loads the feed and passes each record to Manager::State::send, which queues it for the
 * asking handle. The mutex is not recursive and feedPath takes it too, so it is held for short
 * spans and released before a feed is loaded or an event sent.
 */
#include "platform/baseband/BasebandService.h"

#include <cstdlib>
#include <utility>

#include "platform/baseband/ManagerState.h"
#include "platform/core/Bundle.h"
#include "platform/core/Files.h"
#include "platform/ipc/Convert.h"
#include "platform/log/Logger.h"

namespace tbm::sim {

namespace {

const client::Result kOK{kResultSuccess, "OK"};

// The sample feed of the app's bundle; when the bundle has none, the path
// where it would be, so that the query's error names it.
std::string sampleFeedPath() {
  const core::Bundle& bundle = core::Bundle::main();
  if (auto path = bundle.pathForResource("sample", "feed")) return *path;
  return core::appendingPathComponent(bundle.resourcePath().value_or("."), "sample.feed");
}

}  // namespace

BasebandService& BasebandService::shared() {
  static BasebandService* service = new BasebandService();  // lives as long as the process
  return *service;
}

void BasebandService::resetForTesting() {
  std::lock_guard lock(mutex_);
  commands_.clear();
  configurations_.clear();
  scripted_.clear();
  feedOverride_.reset();
}

// Expired handles are swept out here, so the list does not grow with every handle ever made.
void BasebandService::connect(const std::shared_ptr<client::Manager::State>& manager) {
  std::lock_guard lock(mutex_);
  std::erase_if(managers_, [](const auto& weak) { return weak.expired(); });
  managers_.push_back(manager);
}

// Turns the weak references into owning ones under the lock, so that injectEvent can send without
// it while each state stays alive.
std::vector<std::shared_ptr<client::Manager::State>> BasebandService::liveManagers() {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<client::Manager::State>> out;
  for (const auto& weak : managers_) {
    if (auto m = weak.lock()) out.push_back(std::move(m));
  }
  return out;
}

client::Result BasebandService::perform(const std::shared_ptr<client::Manager::State>& manager,
                                        const std::string& command, const ipc::Object& dictionary) {
  std::optional<client::Result> scripted;
  {
    std::lock_guard lock(mutex_);
    // Recorded before any check, so commands() also lists commands that are then refused.
    commands_.push_back({manager->clientName, command, dictionary});
    if (auto it = scripted_.find(command); it != scripted_.end()) scripted = it->second;
  }
  // A scripted failure is answered even before the arguments are checked. A scripted success has
  // to wait for the outcome of the work below.
  if (scripted && scripted->code != kResultSuccess) return *scripted;
  if (!dictionary.isDictionary()) return {kResultBadArguments, "arguments are not a dictionary"};

  client::Result result = kOK;
  if (command == kCommandAddConfiguration) {
    const core::Data* bytes = dictionary.get(kKeyPayload).bytes();
    if (!bytes) return {kResultBadArguments, "no configuration payload"};
    // The first lock has already been released, so this does not lock the mutex twice. Commands of
    // other threads may come in between.
    std::lock_guard lock(mutex_);
    configurations_.push_back(*bytes);
  } else if (command == kCommandQueryMetric) {
    result = queryMetric(manager, dictionary);
  } else if (command != kCommandClearConfiguration) {
    return {kResultUnknownCommand, "unknown command " + command};
  }
  // A scripted success replaces only a successful outcome: with 0 and "accepted" scripted, a
  // damaged feed still answers kResultFeedError.
  if (result.code == kResultSuccess && scripted) return *scripted;
  return result;
}

client::Result BasebandService::queryMetric(const std::shared_ptr<client::Manager::State>& manager,
                                            const ipc::Object& query) {
  // Fetched once, so that the message names the file that was loaded even if a test changes the
  // path meanwhile.
  const std::string path = feedPath();
  FeedParse feed = MetricFeed::load(path);
  if (feed.error) {
    std::string message = MetricFeed::errorMessage(path, *feed.error);
    oslog::defaultLog().error(message);
    return {kResultFeedError, message};
  }
  const ipc::Object triggerRef = query.get(kKeyTriggerRef);
  const ipc::Object profileID = query.get(kKeyProfileID);
  for (const auto& record : feed.records) {
    client::Manager::State::send(manager, kEventMetric, metricEvent(record, triggerRef, profileID));
  }
  return kOK;
}

ipc::Object BasebandService::metricEvent(const FeedRecord& record, const ipc::Object& triggerRef,
                                         const ipc::Object& profileID) {
  ipc::Object event = ipc::dictionary();
  event.set(kKeyTriggerRef, triggerRef);
  event.set(kKeyProfileID, profileID);
  event.set(kKeyAppID, ipc::int64(2));
  event.set(kKeyMetricID, ipc::int64(record.metricID));
  event.set(kKeyPayload, ipc::detail::makeData(record.payload));
  return event;
}

std::vector<RecordedCommand> BasebandService::commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

std::vector<core::Data> BasebandService::configurations() const {
  std::lock_guard lock(mutex_);
  return configurations_;
}

// A later script for the same command replaces the earlier one. perform does not use it up, so it
// holds for each following call.
void BasebandService::scriptResult(const std::string& command, client::Result result) {
  std::lock_guard lock(mutex_);
  scripted_.insert_or_assign(command, std::move(result));
}

void BasebandService::setFeedPathForTesting(std::optional<std::string> path) {
  std::lock_guard lock(mutex_);
  feedOverride_ = std::move(path);
}

// A test's override wins over QVS_METRIC_FEED, which wins over the bundle. An empty variable
// counts as unset.
std::string BasebandService::feedPath() const {
  {
    std::lock_guard lock(mutex_);
    if (feedOverride_) return *feedOverride_;
  }
  if (const char* feed = std::getenv("QVS_METRIC_FEED"); feed && *feed) return feed;
  return sampleFeedPath();
}

// Works on a snapshot of the handles: one that connects during the loop misses this event.
void BasebandService::injectEvent(const std::string& event, const ipc::Object& object) {
  for (const auto& manager : liveManagers()) client::Manager::State::send(manager, event, object);
}

}  // namespace tbm::sim
