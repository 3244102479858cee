/*
 * Drives the client functions against the process-wide simulated service and checks results,
 * records and events. The fixture points the service at a feed file of its own; a test writes feed
 * text, performs commands and then lets harness_ run the main loop, which brings queued events to
 * received_. Since sending only queues an event, deliveries are checked after runUntilIdle; the
 * test with a thread queue first waits on a condition variable. The service outlives each test, so
 * scripted results and overrides have to be reset.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "platform/baseband/BasebandService.h"
#include "platform/baseband/Manager.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/TestHarness.h"
#include "platform/ipc/Convert.h"
#include "platform/log/Capture.h"

namespace {

using core::Number;
using testing::ElementsAre;
using namespace tbm;

// The reset runs on both sides of a test: before it, to drop whatever was left in the shared
// service, and after it, so that no override keeps naming the removed file.
class BasebandTest : public ::testing::Test {
 protected:
  BasebandTest() {
    service().resetForTesting();
    // The process id keeps test processes running at the same time from overwriting each other's
    // feed.
    feedPath_ = std::filesystem::temp_directory_path() /
                ("baseband-test-" + std::to_string(getpid()) + ".feed");
    writeFeed("");
    service().setFeedPathForTesting(feedPath_.string());
  }
  ~BasebandTest() override {
    service().resetForTesting();
    std::filesystem::remove(feedPath_);
  }

  static sim::BasebandService& service() { return sim::BasebandService::shared(); }
  // Opening the stream truncates the file, and the temporary stream closes at the end of the
  // statement, so a query on the next line reads the complete new text.
  void writeFeed(const std::string& text) { std::ofstream(feedPath_) << text; }

  // A "vornix" handle on a queue of the test's main loop, listening to
  // metric and trigger events.
  std::shared_ptr<client::Manager> listeningManager() {
    auto manager = client::CreateManager("vornix", std::make_shared<dispatch::SerialQueue>("q"));
    for (const char* event : {kEventMetric, kEventTrigger}) {
      client::RegisterEventHandler(manager, event,
                                   [this, event](ipc::Object e, client::DispatchGroup) {
                                     // Converted to a core::Dictionary so that matchers can
                                     // compare whole events by value.
                                     received_.push_back({event, ipc::toDictionary(e)});
                                   });
    }
    // Needed because a new handle has its events off, and send would drop everything.
    client::EventsOn(manager);
    return manager;
  }

  static ipc::Object query(std::int64_t triggerRef, std::int64_t profileID) {
    ipc::Object d = ipc::dictionary();
    d.set(kKeyAppID, ipc::int64(2));
    d.set(kKeyTriggerRef, ipc::int64(triggerRef));
    d.set(kKeyProfileID, ipc::int64(profileID));
    return d;
  }

  dispatch::TestHarness harness_;
  std::filesystem::path feedPath_;
  std::vector<std::pair<std::string, core::Dictionary>> received_;
};

TEST_F(BasebandTest, RecordsCommandsInOrderAndScriptsResults) {
  auto manager = client::CreateManager("vornix", std::make_shared<dispatch::SerialQueue>("q"));
  ipc::Object add = ipc::dictionary();
  add.set(kKeyAppID, ipc::int64(2));
  add.set(kKeyPayload, ipc::data("cfg", 3));
  add.set(kKeyPayloadType, ipc::int64(0));
  ipc::Object clear = ipc::dictionary();
  clear.set(kKeyAppID, ipc::int64(2));
  ipc::Object response = ipc::null();

  auto r = client::PerformCommand(manager, kCommandClearConfiguration, clear, &response);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.message, "OK");
  EXPECT_EQ(client::PerformCommand(manager, kCommandAddConfiguration, add, &response).code, 0);

  auto commands = service().commands();
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].clientName, "vornix");
  // Compared with the literal text, which pins the value of the constant as well as the order of
  // the records.
  EXPECT_EQ(commands[0].command, "kCommandClearConfiguration");
  EXPECT_EQ(commands[1].command, "kCommandAddConfiguration");
  EXPECT_THAT(commands[1].dictionary.keys(),
              ElementsAre("kKeyAppID", "kKeyPayload", "kKeyPayloadType"));
  EXPECT_THAT(service().configurations(), ElementsAre(core::Data{'c', 'f', 'g'}));

  // A scripted failure is answered without the command's work; a scripted
  // success keeps it and gives the scripted message.
  service().scriptResult(kCommandAddConfiguration, {-3, "busy"});
  r = client::PerformCommand(manager, kCommandAddConfiguration, add, &response);
  EXPECT_EQ(r.code, -3);
  EXPECT_EQ(r.message, "busy");
  service().scriptResult(kCommandAddConfiguration, {0, "accepted"});
  EXPECT_EQ(client::PerformCommand(manager, kCommandAddConfiguration, add, &response).message,
            "accepted");
  // Three add commands ran: the plain one, the busy one and the accepted one. The busy one stored
  // nothing, which leaves two configurations, while all three plus the clear command make four
  // records.
  EXPECT_EQ(service().configurations().size(), 2u);
  EXPECT_EQ(service().commands().size(), 4u);

  // The scripted success "accepted" is still in force here, yet the missing payload is reported,
  // because a scripted success does not hide a real failure.
  ipc::Object noPayload = ipc::dictionary();
  EXPECT_EQ(client::PerformCommand(manager, kCommandAddConfiguration, noPayload, nullptr).code,
            sim::kResultBadArguments);
  EXPECT_EQ(client::PerformCommand(manager, "kCommandReboot", clear, nullptr).code,
            sim::kResultUnknownCommand);
  // A null handle is answered by the client function itself and never reaches the service, so it
  // leaves no record.
  EXPECT_EQ(client::PerformCommand(nullptr, kCommandQueryMetric, clear, nullptr).code,
            sim::kResultNoManager);

  service().resetForTesting();
  EXPECT_TRUE(service().commands().empty());
  // The default message shows that the reset dropped the script too, and that the handle made
  // before it still works.
  EXPECT_EQ(client::PerformCommand(manager, kCommandAddConfiguration, add, nullptr).message, "OK");
}

TEST_F(BasebandTest, QueryAnswersWithTheFeedOnTheQueue) {
  // Three lines give two records: the comment line gives none, and 0x0CA100, with no hex digits
  // after it, has an empty payload.
  writeFeed("0x3C40C2 0801\n# second\n0x0CA100\n");
  auto manager = listeningManager();
  EXPECT_EQ(client::PerformCommand(manager, kCommandQueryMetric, query(9999, -1), nullptr).code, 0);
  EXPECT_TRUE(received_.empty());  // handlers run on the queue, not inside the command
  harness_.runUntilIdle();

  // Builds the expected event. 9999 and -1 are the values the query carried, while the app id 2 is
  // set by the service.
  auto event = [](std::int64_t id, core::Data payload) {
    return std::pair<std::string, core::Dictionary>{"kEventMetric",
                                                    {{"kKeyTriggerRef", Number::fromInt64(9999)},
                                                     {"kKeyProfileID", Number::fromInt64(-1)},
                                                     {"kKeyAppID", Number::fromInt64(2)},
                                                     {"kKeyMetricID", Number::fromInt64(id)},
                                                     {"kKeyPayload", std::move(payload)}}};
  };
  EXPECT_THAT(received_, ElementsAre(event(0x3C40C2, {0x08, 0x01}), event(0x0CA100, {})));
}

TEST_F(BasebandTest, DamagedFeedIsAnErrorWithoutEvents) {
  // The first line is well formed, but 080 on the second has three digits. The good record must
  // not be sent either, which shows that the feed is parsed in full before the first event goes
  // out.
  writeFeed("0x3C40C2 0801\n0x3C40C2 080\n");
  auto manager = listeningManager();
  // Has to exist before the command, since the error is logged while the command runs.
  oslog::Capture capture;
  auto r = client::PerformCommand(manager, kCommandQueryMetric, query(1, 0), nullptr);
  harness_.runUntilIdle();
  EXPECT_EQ(r.code, sim::kResultFeedError);
  const std::string expected =
      "metric feed " + feedPath_.string() + " line 2: payload has an odd number of hex digits";
  EXPECT_EQ(r.message, expected);
  EXPECT_TRUE(capture.contains(expected));
  EXPECT_TRUE(received_.empty());

  // A file that cannot be read has no line to blame, so the message names the path alone.
  service().setFeedPathForTesting("/nonexistent/sample.feed");
  r = client::PerformCommand(manager, kCommandQueryMetric, query(1, 0), nullptr);
  EXPECT_EQ(r.message, "metric feed /nonexistent/sample.feed: cannot be read");
}

TEST_F(BasebandTest, FeedIsChosenBySetting) {
  auto folder = feedPath_.parent_path() / ("baseband-test-resources-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "sample.feed") << "0x1\n";
  // Drops the fixture's override, which would win over both environment variables.
  service().setFeedPathForTesting(std::nullopt);
  setenv("QVS_RESOURCES_DIR", folder.c_str(), 1);
  // A value inherited from the environment would win over the bundle's file.
  unsetenv("QVS_METRIC_FEED");
  EXPECT_EQ(service().feedPath(), (folder / "sample.feed").string());
  // The file need not exist, since feedPath chooses a path without opening it.
  setenv("QVS_METRIC_FEED", "/elsewhere/recorded.feed", 1);
  EXPECT_EQ(service().feedPath(), "/elsewhere/recorded.feed");
  // Cleared so that later tests in this process do not see the settings. The checks above are
  // EXPECT, which lets the test go on to this point even when one fails.
  unsetenv("QVS_METRIC_FEED");
  unsetenv("QVS_RESOURCES_DIR");
  std::filesystem::remove_all(folder);
}

TEST_F(BasebandTest, RegisteringAgainReplacesTheHandler) {
  auto manager = client::CreateManager("vornix", std::make_shared<dispatch::SerialQueue>("q"));
  int first = 0, second = 0;
  client::RegisterEventHandler(manager, kEventTrigger,
                               [&](ipc::Object, client::DispatchGroup) { ++first; });
  client::RegisterEventHandler(manager, kEventTrigger,
                               [&](ipc::Object, client::DispatchGroup) { ++second; });
  // Switching events off and on must leave the registered handler in place.
  client::EventsOff(manager);
  client::EventsOn(manager);
  service().injectTrigger(ipc::dictionary());
  harness_.runUntilIdle();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(BasebandTest, EventsOnlyWhileEventsAreOn) {
  auto manager = listeningManager();
  ipc::Object trigger = ipc::dictionary();
  trigger.set("extra", ipc::text("kept"));

  client::EventsOff(manager);
  service().injectTrigger(trigger);  // off when sent
  harness_.runUntilIdle();
  EXPECT_TRUE(received_.empty());

  client::EventsOn(manager);
  // This event passes the check in send and waits on the queue. The switch goes off before the
  // loop runs, so the queued block drops it at its own check.
  service().injectTrigger(trigger);
  client::EventsOff(manager);  // off when its turn comes
  harness_.runUntilIdle();
  EXPECT_TRUE(received_.empty());

  // Exactly one event is expected below: the two dropped earlier are not kept for later delivery.
  client::EventsOn(manager);
  service().injectTrigger(trigger);
  harness_.runUntilIdle();
  EXPECT_THAT(received_, ElementsAre(std::pair<std::string, core::Dictionary>{
                             "kEventTrigger", {{"extra", "kept"}}}));

  // A handle that has gone away gets nothing of what was on its way.
  received_.clear();
  service().injectTrigger(trigger);
  // Releases the state's last owner. The waiting block holds only a weak pointer, so it finds
  // nothing and returns.
  manager.reset();
  harness_.runUntilIdle();
  EXPECT_TRUE(received_.empty());
}

TEST_F(BasebandTest, ThreadQueueDeliversOffTheMainThreadAndReachesTheMainQueue) {
  writeFeed("0x1 01\n0x2 02\n0x3 03\n");
  auto queue = std::make_shared<dispatch::SerialQueue>("q", dispatch::SerialQueue::Mode::Thread);
  auto manager = client::CreateManager("vornix", queue);
  const auto mainThread = std::this_thread::get_id();
  std::mutex mutex;
  std::condition_variable done;
  int handled = 0;
  bool offMain = true;
  std::vector<std::int64_t> onMain;
  client::RegisterEventHandler(manager, kEventMetric, [&](ipc::Object e, client::DispatchGroup) {
    auto id = *e.get(kKeyMetricID).int64Value();
    // Posted before handled is raised, so once the count is 3 all three ids are already waiting on
    // the main loop. onMain needs no lock, because it is filled during runUntilIdle, while handled
    // and offMain are shared between threads.
    dispatch::RunLoop::main().async([&onMain, id] { onMain.push_back(id); });
    std::lock_guard lock(mutex);
    offMain = offMain && std::this_thread::get_id() != mainThread;
    ++handled;
    // Notified with the lock held, so the test cannot return from its wait and destroy the
    // condition variable before this call is done.
    done.notify_one();
  });
  client::EventsOn(manager);
  ASSERT_EQ(client::PerformCommand(manager, kCommandQueryMetric, query(0, 0), nullptr).code, 0);
  {
    std::unique_lock lock(mutex);
    // The predicate also covers events handled before the wait begins, and the time limit turns a
    // lost event into a failure instead of a hang.
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(10), [&] { return handled == 3; }));
    EXPECT_TRUE(offMain);
  }
  harness_.runUntilIdle();
  EXPECT_THAT(onMain, ElementsAre(1, 2, 3));
}

}  // namespace
