#pragma once
// The simulated baseband-manager service behind tbm::client (one per
// process). It records every command, answers each query-metric command with
// one metric event per record of the metric feed, and lets tests script its
// results and inject events.
//
// Commands:
//   kCommandAddConfiguration   records the bytes of kKeyPayload (data).
//   kCommandClearConfiguration nothing beyond the record.
//   kCommandQueryMetric        reads the whole metric feed (MetricFeed.h) and,
//                              only when all of it parsed, sends to the
//                              asking handle one kEventMetric event per
//                              record: kKeyTriggerRef and kKeyProfileID as
//                              the query gave them, kKeyAppID 2,
//                              kKeyMetricID and kKeyPayload (data) of the
//                              record. A damaged feed is logged as an error
//                              and answered with kResultFeedError and a
//                              message naming the file and line; nothing is
//                              sent then.
// Result codes: 0 and "OK" unless a test scripted another result for the
// command (a scripted failure skips the command's work).
//
// The metric feed is the file named by the environment variable
// QVS_METRIC_FEED, by default the main bundle's resource "sample.feed"
// (core::Bundle, which QVS_RESOURCES_DIR can point elsewhere).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/baseband/Manager.h"
#include "platform/baseband/MetricFeed.h"
#include "platform/core/Value.h"
#include "platform/ipc/Object.h"

namespace tbm::sim {

inline constexpr std::int32_t kResultSuccess = 0;
inline constexpr std::int32_t kResultUnknownCommand = 1;
inline constexpr std::int32_t kResultBadArguments = 2;
inline constexpr std::int32_t kResultFeedError = 3;
inline constexpr std::int32_t kResultNoManager = 4;

struct RecordedCommand {
  std::string clientName;
  std::string command;
  ipc::Object dictionary;  // as the client passed it
};

class BasebandService {
 public:
  static BasebandService& shared();

  // Forgets the records, the scripted results and the feed chosen by a
  // test. Handles stay connected, with their handlers and event switches.
  void resetForTesting();

  // Calls of tbm::client.
  client::Result perform(const std::shared_ptr<client::Manager::State>& manager,
                         const std::string& command, const ipc::Object& dictionary);
  void connect(const std::shared_ptr<client::Manager::State>& manager);

  // Every command so far, in order.
  std::vector<RecordedCommand> commands() const;
  // The bytes of every accepted add-configuration command, in order.
  std::vector<core::Data> configurations() const;

  // From now on the command answers result (until reset).
  void scriptResult(const std::string& command, client::Result result);

  // A feed file to use instead of the settings (nothing: the settings).
  void setFeedPathForTesting(std::optional<std::string> path);
  std::string feedPath() const;

  // Sends an event to every connected handle.
  void injectEvent(const std::string& event, const ipc::Object& object);
  void injectTrigger(const ipc::Object& object) { injectEvent(kEventTrigger, object); }
  void injectMetric(const ipc::Object& object) { injectEvent(kEventMetric, object); }

  // A metric event as a query answers it.
  static ipc::Object metricEvent(const FeedRecord& record, const ipc::Object& triggerRef,
                                 const ipc::Object& profileID);

 private:
  BasebandService() = default;
  std::vector<std::shared_ptr<client::Manager::State>> liveManagers();
  client::Result queryMetric(const std::shared_ptr<client::Manager::State>& manager,
                             const ipc::Object& query);

  mutable std::mutex mutex_;
  std::vector<RecordedCommand> commands_;
  std::vector<core::Data> configurations_;
  std::map<std::string, client::Result> scripted_;
  std::optional<std::string> feedOverride_;
  std::vector<std::weak_ptr<client::Manager::State>> managers_;
};

}  // namespace tbm::sim
