#pragma once
// The app's client of the baseband manager: it sends the three commands the
// app uses and hands the manager's trigger and metric events, as
// dictionaries, to its delegate on the main queue.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/baseband/Manager.h"
#include "platform/core/Value.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/ipc/Object.h"

namespace metrics {

// The only app ID that the wrapper sends commands for.
inline constexpr const char* kTBMClientName = "vornix";

// Keys of the metric-event dictionary that metricsDidUpdate receives.
inline constexpr const char* kMetricEventTriggerRefKey = "kKeyTriggerRef";
inline constexpr const char* kMetricEventProfileIDKey = "kKeyProfileID";
inline constexpr const char* kMetricEventAppIDKey = "kKeyAppID";
inline constexpr const char* kMetricEventMetricIDKey = "kKeyMetricID";
inline constexpr const char* kMetricEventPayloadKey = "kKeyPayload";

// Called on the main queue, in the order in which the events were handled.
class TBMWrapperDelegate {
 public:
  virtual ~TBMWrapperDelegate() = default;
  // One metric event: the five keys above, those that the event had.
  virtual void metricsDidUpdate(const core::Dictionary& metrics) = 0;
  // One trigger event, whole.
  virtual void eventsDidUpdate(const core::Dictionary& event) = 0;
};

class TBMWrapper : public std::enable_shared_from_this<TBMWrapper> {
 public:
  // The single instance, made on first use. Main thread only.
  static std::shared_ptr<TBMWrapper> sharedInstance();
  // Tests: the next sharedInstance() makes a new wrapper (with a new manager
  // handle); the old one goes away once nothing holds it.
  static void resetSharedInstanceForTesting();

  // The serial queue on which the manager runs the event handlers; made once
  // per process (in the mode that dispatch::SerialQueue picks by default at
  // that moment) and never released.
  static std::shared_ptr<dispatch::SerialQueue> queue();

  // Sends the file's bytes as the metric configuration. NO for another app
  // ID, for a file that cannot be read, and for a non-zero result code.
  bool addZOQConfigForAppId(std::string_view appId, const std::string& path);
  // Clears the metric configuration.
  bool removeZOQConfigForAppid(std::string_view appId);
  // Asks for a metric report.
  bool querySpecificMetric(std::string_view appId, std::int32_t triggerRef,
                           std::int32_t triggerType, std::int32_t triggerID, std::int32_t profileID,
                           std::int32_t metricID);
  // Registers the trigger and metric event handlers again, then switches
  // events off and on.
  void listen();

  std::shared_ptr<TBMWrapperDelegate> delegate() const;
  void setDelegate(std::weak_ptr<TBMWrapperDelegate> delegate);

  TBMWrapper(const TBMWrapper&) = delete;
  TBMWrapper& operator=(const TBMWrapper&) = delete;
  ~TBMWrapper();

 private:
  TBMWrapper();

  tbm::client::Result perform(const char* command, const ipc::Object& dictionary);
  void handleMetricEvent(const ipc::Object& event);
  void handleTriggerEvent(const ipc::Object& event);

  std::shared_ptr<tbm::client::Manager> _tbmManager;
  std::shared_ptr<dispatch::SerialQueue> _queue;
  // Set on the main thread, read on the manager's queue as events arrive.
  mutable std::mutex delegateMutex_;
  std::weak_ptr<TBMWrapperDelegate> _delegate;
};

}  // namespace metrics
