/*
 * Runs log collection on a serial queue behind an object that is used from the main thread. Work
 * is posted as tasks that share ownership of Core, so they don't depend on the outer object still
 * being there. The log folder and the tick count are touched on the queue only, while the delegate
 * is set from outside and therefore sits behind a mutex. A repeating timer on the main run loop
 * posts the ticks. Times and the list's path are taken when a request is made, not when its task
 * runs.
 */
#include "platform/vantrel/Vantrel.h"

#include <chrono>
#include <future>
#include <utility>

#include "platform/core/Bundle.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/vantrel/CollectionFolder.h"
#include "platform/vantrel/Framework.h"

namespace vantrel {

namespace {

std::int64_t wallNow() {
  return dispatch::RunLoop::main().clock().wallMilliseconds();
}

std::optional<std::string> configurationListPath() {
  return core::Bundle::main().pathForResource(kConfigurationResourceName,
                                              kConfigurationResourceType);
}

// The file is read anew for each request, so an edited list takes effect without a restart. A
// missing path or an unreadable file gives nothing, which differs from a list without valid lines.
std::optional<std::vector<ConfigurationEntry>> readConfigurationList(
    const std::optional<std::string>& path) {
  if (!path) return std::nullopt;
  std::optional<core::Data> bytes = core::readFile(*path);
  if (!bytes) return std::nullopt;
  return parseConfigurationList(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace

// What the framework's thread works on.
struct Vantrel::Core {
  explicit Core(std::optional<std::string> path) : folder(std::move(path)) {}

  template <class Call>
  void report(Call&& call) {
    std::shared_ptr<VantrelDelegate> target;
    {
      // The lock covers only the copy, so setDelegate never has to wait for a callback to end. The
      // strong pointer keeps the delegate alive until its callback returns.
      std::lock_guard lock(delegateMutex);
      target = delegate.lock();
    }
    if (target) std::forward<Call>(call)(*target);
  }
  void reportState(std::int64_t state, std::optional<core::Error> error,
                   std::shared_ptr<VantrelConfiguration> configuration = nullptr) {
    report([&](VantrelDelegate& d) { d.didStateChanged(state, error, configuration); });
  }

  void start(const std::string& name, const std::optional<std::string>& listPath,
             std::int64_t wallMilliseconds) {
    std::optional<ConfigurationEntry> entry;
    if (auto list = readConfigurationList(listPath)) {
      // The loop runs to the end, so when a name is listed twice the last line's cap counts.
      for (const auto& e : *list) {
        if (e.name == name) entry = e;
      }
    }
    if (!entry) {
      reportState(kStateFailed,
                  core::Error(kErrorDomain, kUnknownConfigurationError,
                              core::format("The log configuration “%s” is not available.", name)));
      return;
    }
    if (auto failed = folder.begin(name, wallMilliseconds)) {
      reportState(kStateFailed, std::move(failed));
      return;
    }
    ticks = 0;
    // The delegate gets a fresh object that carries the cap from the list; the caller's
    // configuration stays as it was.
    auto reported = std::make_shared<VantrelConfiguration>();
    reported->setActiveConfig(name);
    reported->setMaxNumberOfLogs(entry->maxNumberOfLogs);
    reportState(kStateCollecting, std::nullopt, std::move(reported));
  }

  void tick(std::int64_t wallMilliseconds) {
    // The timer is set up without knowing whether the queued start succeeds, so ticks may come
    // with no file open. The same holds after a failed write, which closes the file.
    if (!folder.isCollecting()) return;
    if (auto failed =
            folder.record(core::format("collection tick %d", ++ticks), wallMilliseconds)) {
      reportState(kStateFailed, std::move(failed));
    }
  }

  void stop(std::int64_t wallMilliseconds) {
    if (auto failed = folder.finish(wallMilliseconds)) {
      reportState(kStateFailed, std::move(failed));
    } else {
      reportState(kStateStopped, std::nullopt);
    }
    // The folder is listed even when the closing line failed, so files already collected are still
    // reported.
    CollectionFolder::Listing listing = folder.list();
    report([&](VantrelDelegate& d) { d.didCollectLogs(listing.files, listing.error); });
  }

  void reset() {
    if (auto failed = folder.removeAll()) {
      reportState(kStateFailed, std::move(failed));
    } else {
      reportState(kStateStopped, std::nullopt);
    }
  }

  void sendConfigurationList(const std::optional<std::string>& listPath) {
    std::optional<Array> names;
    if (auto list = readConfigurationList(listPath)) {
      // A list without valid lines becomes an empty array here; only a list that can't be read
      // stays absent.
      names.emplace();
      for (const auto& e : *list) names->emplace_back(e.name);
    }
    report([&](VantrelDelegate& d) { d.configurationListAvailable(names); });
  }

  CollectionFolder folder;
  // Goes back to 0 with each new log file, so its first tick line is numbered 1.
  int ticks = 0;
  std::mutex delegateMutex;
  std::weak_ptr<VantrelDelegate> delegate;
};

std::shared_ptr<Vantrel> Vantrel::create() {
  if (!isLoaded()) return nullptr;
  return std::make_shared<Vantrel>(Passkey{}, collectionFolder());
}

Vantrel::Vantrel(Passkey, std::optional<std::string> folder)
    : core_(std::make_shared<Core>(std::move(folder))),
      queue_("vantrel", dispatch::SerialQueue::Mode::Thread) {}

Vantrel::~Vantrel() {
  // The object may go at exit, when the main run loop may be gone already:
  // the closing line takes the system's time.
  bool collecting = ticks_ != nullptr;
  // This clears ticks_, which is why the flag above is taken first.
  stopTicks();
  if (!collecting) return;
  auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count();
  // The task holds core and not this, and it drops the result of finish, so the delegate hears
  // nothing about this ending.
  queue_.async([core = core_, now] { core->folder.finish(now); });
}

void Vantrel::record(std::string request) {
  std::lock_guard lock(requestsMutex_);
  requests_.push_back(std::move(request));
}

std::vector<std::string> Vantrel::requests() const {
  std::lock_guard lock(requestsMutex_);
  return requests_;
}

void Vantrel::stopTicks() {
  if (ticks_) ticks_->invalidate();
  ticks_.reset();
}

void Vantrel::setDelegate(std::weak_ptr<VantrelDelegate> delegate) {
  record("setDelegate");
  // This takes effect at once instead of being queued, so tasks already waiting report to the new
  // delegate.
  std::lock_guard lock(core_->delegateMutex);
  core_->delegate = std::move(delegate);
}

void Vantrel::start(const std::shared_ptr<VantrelConfiguration>& configuration) {
  // A null configuration becomes an empty name. parseConfigurationList accepts no empty names, so
  // the request ends in the unknown configuration error.
  std::string name = configuration ? configuration->activeConfig() : std::string();
  record("start " + name);
  // Posted before the new timer exists, so the queue handles the start before that timer's first
  // tick.
  queue_.async([core = core_, name, path = configurationListPath(), now = wallNow()] {
    core->start(name, path, now);
  });
  // Without this the old timer would go on beside the new one and both would add lines.
  stopTicks();
  // The timer lives no longer than this object, which outlives its queue.
  ticks_ = dispatch::RunLoop::main().scheduledTimer(
      dispatch::seconds(kTickSeconds), true, [this](dispatch::Timer&) {
        queue_.async([core = core_, now = wallNow()] { core->tick(now); });
      });
}

void Vantrel::stop() {
  record("stop");
  // With the timer stopped first, no tick is posted behind the stop. Ticks already queued are
  // still written before the closing line.
  stopTicks();
  queue_.async([core = core_, now = wallNow()] { core->stop(now); });
}

void Vantrel::reset() {
  record("reset");
  stopTicks();
  // No time is passed along, since a reset writes no closing line.
  queue_.async([core = core_] { core->reset(); });
}

void Vantrel::getConfigurationList() {
  record("getConfigurationList");
  queue_.async(
      [core = core_, path = configurationListPath()] { core->sendConfigurationList(path); });
}

void Vantrel::sendCollectedLogs(std::optional<Array> logs, std::optional<core::Error> error) {
  queue_.async([core = core_, logs = std::move(logs), error = std::move(error)] {
    core->report([&](VantrelDelegate& d) { d.didCollectLogs(logs, error); });
  });
}

void Vantrel::sendStateChanged(std::int64_t state, std::optional<core::Error> error,
                               std::shared_ptr<VantrelConfiguration> configuration) {
  queue_.async(
      [core = core_, state, error = std::move(error), configuration = std::move(configuration)] {
        core->reportState(state, error, configuration);
      });
}

void Vantrel::sendConfigurationList(std::optional<Array> names) {
  queue_.async([core = core_, names = std::move(names)] {
    core->report([&](VantrelDelegate& d) { d.configurationListAvailable(names); });
  });
}

void Vantrel::waitUntilIdle() {
  // The queue is serial, so this marker runs after everything posted earlier. Called from a
  // callback, on the queue's own thread, it would wait for itself forever. The task shares the
  // promise, which therefore lives until set_value has returned.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> idle = done->get_future();
  queue_.async([done] { done->set_value(); });
  idle.wait();
}

}  // namespace vantrel
