#pragma once
// The internal logging framework: a logger object that collects cellular
// logs into files of a collection folder with a named configuration and
// reports to its delegate, on a thread of its own, in the order of the
// requests.
//
// - start(configuration): looks the configuration up in the bundle's
//   configuration list (an unknown name is state 2 with an error), opens a
//   new log file and reports state 1 with the configuration and its cap;
//   while it runs, every second of the main run loop's clock adds a line.
//   A running collection is ended first.
// - stop(): ends the log file, reports state 0 and then every collected
//   file through didCollectLogs.
// - reset(): ends a running collection, deletes the collected files and
//   reports state 0.
// - getConfigurationList(): the names of the configuration list through
//   configurationListAvailable (nothing when the bundle has no list).
// A file that cannot be written is reported as state 2 with an error, a
// folder that cannot be read as didCollectLogs with no files and an error.
//
// The delegate is held weakly. Requests come from the main thread; every
// one is recorded, in order, for tests, which can also send callbacks of
// their own choosing from the framework's thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/SerialQueue.h"
#include "platform/dispatch/Timer.h"
#include "platform/vantrel/VantrelConfiguration.h"
#include "platform/vantrel/VantrelDelegate.h"

namespace vantrel {

class Vantrel {
 public:
  // Seconds between two lines of a running collection.
  static constexpr double kTickSeconds = 1;

  // A new logger object; nothing when the framework is not loaded.
  static std::shared_ptr<Vantrel> create();

  struct Passkey {
   private:
    friend class Vantrel;
    Passkey() = default;
  };
  Vantrel(Passkey, std::optional<std::string> folder);
  // Ends a running collection; callbacks still queued reach a delegate that
  // is still there.
  ~Vantrel();
  Vantrel(const Vantrel&) = delete;
  Vantrel& operator=(const Vantrel&) = delete;

  void setDelegate(std::weak_ptr<VantrelDelegate> delegate);
  void start(const std::shared_ptr<VantrelConfiguration>& configuration);
  void stop();
  void reset();
  void getConfigurationList();

  // For tests.
  // Every request so far, in order: "setDelegate", "start <name>", "stop",
  // "reset", "getConfigurationList".
  std::vector<std::string> requests() const;
  // Callbacks as the framework makes them, sent from its own thread.
  void sendCollectedLogs(std::optional<Array> logs, std::optional<core::Error> error);
  void sendStateChanged(std::int64_t state, std::optional<core::Error> error,
                        std::shared_ptr<VantrelConfiguration> configuration);
  void sendConfigurationList(std::optional<Array> names);
  // Waits until the framework's thread has run everything asked of it so
  // far (its callbacks included).
  void waitUntilIdle();

 private:
  struct Core;

  void record(std::string request);
  void stopTicks();

  std::shared_ptr<Core> core_;
  std::shared_ptr<dispatch::Timer> ticks_;
  mutable std::mutex requestsMutex_;
  std::vector<std::string> requests_;
  dispatch::SerialQueue queue_;
};

}  // namespace vantrel
