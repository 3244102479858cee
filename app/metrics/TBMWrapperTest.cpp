/*
 * Runs the wrapper against the simulated baseband service, which records the commands it gets,
 * returns scripted results and injects events. The command tests read back the recorded
 * dictionaries and the captured log lines. The event tests inject first and then run the harness
 * until it is idle, because handling and delivery both happen as tasks on the main loop; nothing
 * is delivered before that run. The service, the shared wrapper and its queue are process-wide, so
 * the fixture resets the first two around each test, while the queue stays.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/metrics/TBMWrapper.h"
#include "platform/baseband/BasebandService.h"
#include "platform/baseband/Constants.h"
#include "platform/core/HostileFilesTestSupport.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/TestHarness.h"
#include "platform/ipc/Convert.h"
#include "platform/log/Capture.h"

namespace {

using core::Number;
using metrics::TBMWrapper;
using testing::ElementsAre;
using testing::IsEmpty;
using namespace std::string_literals;

// The function names are written out again here, so a change to the wrapper's log text makes the
// tests fail.
constexpr const char* kAddFunction = "-[TBMWrapper addZOQConfigForAppId:andProtofFilePath:]";
constexpr const char* kRemoveFunction = "-[TBMWrapper removeZOQConfigForAppid:]";
constexpr const char* kQueryFunction =
    "-[TBMWrapper querySpecificMetric:triggerRef:triggerType:triggerID:profileID:metricID:]";

// Records what the wrapper delivers, and in which order relative to other
// main-queue work.
class RecordingDelegate : public metrics::TBMWrapperDelegate {
 public:
  void metricsDidUpdate(const core::Dictionary& m) override {
    metrics.push_back(m);
    order.push_back("metrics");
  }
  void eventsDidUpdate(const core::Dictionary& e) override {
    events.push_back(e);
    order.push_back("events");
  }

  std::vector<core::Dictionary> metrics;
  std::vector<core::Dictionary> events;
  // Both callbacks append to this one list, so it shows how metric and trigger deliveries
  // interleave; the two vectors above cannot.
  std::vector<std::string> order;
};

// The wrapper's queue is made once per process. Making it here, under a
// harness, gives it the main-loop mode whichever test of the binary runs
// first.
class WrapperQueueEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The harness has to live only while the queue is made; the queue outlasts it and serves the
    // harness of each later test.
    dispatch::TestHarness harness;
    TBMWrapper::queue();
  }
};
// Registered during static initialization, before the tests start, so SetUp() runs ahead of the
// first test. GoogleTest takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const kWrapperQueueEnvironment =
    ::testing::AddGlobalTestEnvironment(new WrapperQueueEnvironment);

class TBMWrapperTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the harness and the log capture are already
  // active when the service and wrapper are reset.
  TBMWrapperTest() {
    service().resetForTesting();
    TBMWrapper::resetSharedInstanceForTesting();
    // The process ID keeps test processes that run at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("tbmwrapper-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    write("empty.feed", "");
    // The service's feed is an empty file, and the tests supply their events through
    // injectMetric() and injectTrigger().
    service().setFeedPathForTesting((dir_ / "empty.feed").string());
  }
  ~TBMWrapperTest() override {
    // The wrapper is let go before the service is reset and the folder removed; harness_ and
    // capture_ still exist at this point.
    TBMWrapper::resetSharedInstanceForTesting();
    service().resetForTesting();
    std::filesystem::remove_all(dir_);
  }

  static tbm::sim::BasebandService& service() { return tbm::sim::BasebandService::shared(); }

  std::string write(const std::string& name, const std::string& bytes) {
    // Binary mode writes the bytes unchanged. The temporary stream closes at the end of the
    // statement, so the file is complete before its path is returned.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return (dir_ / name).string();
  }

  std::shared_ptr<TBMWrapper> listeningWrapper() {
    auto wrapper = TBMWrapper::sharedInstance();
    wrapper->listen();
    // The wrapper holds the delegate weakly; delegate_ in the fixture is what keeps it alive for
    // the whole test.
    wrapper->setDelegate(delegate_);
    return wrapper;
  }

  // A metric event as the service sends it, with one key the wrapper drops.
  static ipc::Object metricEvent(std::int64_t metricID) {
    ipc::Object e = ipc::dictionary();
    e.set(tbm::kKeyTriggerRef, ipc::int64(9999));
    e.set(tbm::kKeyProfileID, ipc::int64(0));
    e.set(tbm::kKeyAppID, ipc::int64(2));
    e.set(tbm::kKeyMetricID, ipc::int64(metricID));
    e.set(tbm::kKeyPayload, ipc::data("\x08\x01", 2));
    e.set("initialTimestamp", ipc::int64(12345));
    return e;
  }

  // The keys of the one recorded command and their values, in the order the
  // wrapper filled them.
  static std::vector<std::pair<std::string, ipc::Object>> entries(const ipc::Object& d) {
    std::vector<std::pair<std::string, ipc::Object>> out;
    for (const std::string& key : d.keys()) out.emplace_back(key, d.get(key));
    return out;
  }

  // Declared first, so it is made before the other members and destroyed after them.
  dispatch::TestHarness harness_;
  oslog::Capture capture_;
  std::filesystem::path dir_;
  std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
};

TEST_F(TBMWrapperTest, SharedInstanceIsOneWrapperOnTheTestLoopsQueue) {
  EXPECT_EQ(TBMWrapper::sharedInstance(), TBMWrapper::sharedInstance());
  EXPECT_EQ(TBMWrapper::queue(), TBMWrapper::queue());
  // Made while a harness runs, the queue posts to whichever test's main loop.
  EXPECT_EQ(TBMWrapper::queue()->mode(), dispatch::SerialQueue::Mode::MainLoop);
  auto first = TBMWrapper::sharedInstance();
  std::weak_ptr<TBMWrapper> weak = first;
  // Registers the handlers, without which the check below would prove little: a handler holding a
  // strong reference would form a cycle from wrapper to manager to handler and back.
  first->listen();
  // The wrapper has two owners, this local and the shared slot. Both must let go before the weak
  // pointer can expire.
  first.reset();
  TBMWrapper::resetSharedInstanceForTesting();
  EXPECT_TRUE(weak.expired()) << "the manager's handlers must not keep a reset wrapper alive";
  EXPECT_NE(TBMWrapper::sharedInstance(), nullptr);
}

TEST_F(TBMWrapperTest, CommandDictionariesHoldTheirEntriesInOrder) {
  auto wrapper = TBMWrapper::sharedInstance();
  EXPECT_TRUE(wrapper->removeZOQConfigForAppid("vornix"));
  // The s suffix keeps the zero byte inside the literal, so five bytes are written. As a plain C
  // string it would end after "cfg".
  EXPECT_TRUE(wrapper->addZOQConfigForAppId("vornix", write("QVS1.deviceconfig", "cfg\0x"s)));
  EXPECT_TRUE(wrapper->querySpecificMetric("vornix", 9999, 0, 0x7F0013, 0, 0));

  auto commands = service().commands();
  // An ASSERT, because the lines below index into the vector and must not run if a command is
  // missing.
  ASSERT_EQ(commands.size(), 3u);
  for (const auto& c : commands) EXPECT_EQ(c.clientName, "vornix");

  EXPECT_EQ(commands[0].command, tbm::kCommandClearConfiguration);
  auto clear = entries(commands[0].dictionary);
  ASSERT_EQ(clear.size(), 1u);
  EXPECT_EQ(clear[0].first, tbm::kKeyAppID);
  EXPECT_EQ(clear[0].second.int64Value(), 2);

  EXPECT_EQ(commands[1].command, tbm::kCommandAddConfiguration);
  auto add = entries(commands[1].dictionary);
  ASSERT_EQ(add.size(), 3u);
  EXPECT_EQ(add[0].first, tbm::kKeyAppID);
  EXPECT_EQ(add[0].second.int64Value(), 2);
  EXPECT_EQ(add[1].first, tbm::kKeyPayload);
  ASSERT_NE(add[1].second.bytes(), nullptr);
  EXPECT_EQ(*add[1].second.bytes(), (core::Data{'c', 'f', 'g', 0, 'x'}));
  EXPECT_EQ(add[2].first, tbm::kKeyPayloadType);
  EXPECT_EQ(add[2].second.int64Value(), 0);

  EXPECT_EQ(commands[2].command, tbm::kCommandQueryMetric);
  auto query = entries(commands[2].dictionary);
  std::vector<std::string> keys;
  for (const auto& [key, value] : query) {
    keys.push_back(key);
    // The arguments were passed as 32-bit integers, yet each must arrive with the 64-bit type.
    EXPECT_TRUE(value.is(ipc::Type::Int64)) << key;
  }
  EXPECT_THAT(keys, ElementsAre(tbm::kKeyAppID, tbm::kKeyPayloadType, tbm::kKeyTriggerRef,
                                tbm::kKeyTriggerType, tbm::kKeyTriggerID, tbm::kKeyProfileID,
                                tbm::kKeyMetricID));
  EXPECT_EQ(query[0].second.int64Value(), 2);
  // Index 4 is the trigger ID, by the key order just checked.
  EXPECT_EQ(query[4].second.int64Value(), 0x7F0013);
}

TEST_F(TBMWrapperTest, QueryArgumentsAreSignExtended) {
  struct Case {
    std::int32_t ref, type, id, profile, metric;
  };
  // The second case would show a widening that loses the sign: -1 would arrive as 4294967295 and
  // INT32_MIN as 2147483648.
  for (const Case& c :
       {Case{9999, 0, 0x4F605B, 0, 0}, Case{-1, INT32_MIN, -5, INT32_MAX, -0x3C4E04}}) {
    // Clears the commands of the case before, so that exactly one is recorded for this one. The
    // feed path is then set again, as in the constructor.
    service().resetForTesting();
    service().setFeedPathForTesting((dir_ / "empty.feed").string());
    ASSERT_TRUE(TBMWrapper::sharedInstance()->querySpecificMetric("vornix", c.ref, c.type, c.id,
                                                                  c.profile, c.metric));
    auto commands = service().commands();
    ASSERT_EQ(commands.size(), 1u);
    const ipc::Object& d = commands[0].dictionary;
    EXPECT_EQ(d.get(tbm::kKeyTriggerRef).int64Value(), std::int64_t{c.ref});
    EXPECT_EQ(d.get(tbm::kKeyTriggerType).int64Value(), std::int64_t{c.type});
    EXPECT_EQ(d.get(tbm::kKeyTriggerID).int64Value(), std::int64_t{c.id});
    EXPECT_EQ(d.get(tbm::kKeyProfileID).int64Value(), std::int64_t{c.profile});
    EXPECT_EQ(d.get(tbm::kKeyMetricID).int64Value(), std::int64_t{c.metric});
  }
}

TEST_F(TBMWrapperTest, ResultCodeDecidesAndBothLinesAreLogged) {
  const std::string config = write("QVS2.deviceconfig", "cfg");
  auto wrapper = TBMWrapper::sharedInstance();
  struct Case {
    const char* command;
    const char* function;
    const char* name;
    // Each command is wrapped as a call without arguments, so the loop below can run all three
    // through the same success and failure checks.
    std::function<bool()> run;
  };
  const Case cases[] = {
      {tbm::kCommandAddConfiguration, kAddFunction, "addZOQConfigForAppId",
       [&] { return wrapper->addZOQConfigForAppId("vornix", config); }},
      {tbm::kCommandClearConfiguration, kRemoveFunction, "removeZOQConfigForAppid",
       [&] { return wrapper->removeZOQConfigForAppid("vornix"); }},
      {tbm::kCommandQueryMetric, kQueryFunction, "querySpecificMetric",
       [&] { return wrapper->querySpecificMetric("vornix", 9999, 0, 0x4F605B, 0, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the query's closing line carries the "errorCode if any" ending.
    const bool query = std::string(c.command) == tbm::kCommandQueryMetric;

    capture_.clear();
    // A message comes with code 0, which shows that success is read from the code and not from the
    // text.
    service().scriptResult(c.command, {0, "fine, thanks"});
    EXPECT_TRUE(c.run());
    EXPECT_THAT(capture_.texts(oslog::Stream::System),
                ElementsAre(std::string(c.function) + ": error=0 msg=fine, thanks"));
    // Only the last line is compared, because addZOQConfigForAppId logs a "begins" line before it.
    EXPECT_EQ(capture_.defaultLogTexts().back(), "[QVSInternal-4] " + std::string(c.name) +
                                                     " success? TRUE" +
                                                     (query ? " errorCode if any 0" : ""));

    capture_.clear();
    // Any code but 0 counts as failure; -7 must appear in the system line and, for the query, in
    // the closing line too.
    service().scriptResult(c.command, {-7, "radio busy"});
    EXPECT_FALSE(c.run());
    EXPECT_THAT(capture_.texts(oslog::Stream::System),
                ElementsAre(std::string(c.function) + ": error=-7 msg=radio busy"));
    EXPECT_EQ(capture_.defaultLogTexts().back(), "[QVSInternal-4] " + std::string(c.name) +
                                                     " success? FALSE" +
                                                     (query ? " errorCode if any -7" : ""));
  }
}

TEST_F(TBMWrapperTest, OtherAppIdsSendNothing) {
  const std::string config = write("QVS1.deviceconfig", "cfg");
  auto wrapper = TBMWrapper::sharedInstance();
  // Near misses in case, spacing and length, and the empty string, all of which an exact
  // comparison refuses.
  for (const char* appId : {"Vornix", "VORNIX", "vornix ", " vornix", "vorni", ""}) {
    SCOPED_TRACE(appId);
    capture_.clear();
    EXPECT_FALSE(wrapper->addZOQConfigForAppId(appId, config));
    EXPECT_FALSE(wrapper->removeZOQConfigForAppid(appId));
    EXPECT_FALSE(wrapper->querySpecificMetric(appId, 9999, 0, 0x7F0013, 0, 0));
    // Three refused calls leave a single line, because only addZOQConfigForAppId logs before it
    // checks the ID.
    EXPECT_THAT(capture_.defaultLogTexts(),
                ElementsAre("[QVSInternal-4] addZOQConfigForAppId begins"));
    EXPECT_THAT(capture_.texts(oslog::Stream::System), IsEmpty());
  }
  // Checked after the loop, so it covers every ID and all three commands.
  EXPECT_THAT(service().commands(), IsEmpty());
}

TEST_F(TBMWrapperTest, UnreadableConfigurationIsNotSentButAnEmptyOneIs) {
  auto wrapper = TBMWrapper::sharedInstance();
  // This file is never created, so reading it must fail.
  const std::string missing = (dir_ / "QVS9.deviceconfig").string();
  EXPECT_FALSE(wrapper->addZOQConfigForAppId("vornix", missing));
  EXPECT_FALSE(wrapper->addZOQConfigForAppId("vornix", dir_.string()));  // a folder
  EXPECT_THAT(service().commands(), IsEmpty());
  EXPECT_TRUE(capture_.contains(
      "[QVSInternal-4] addZOQConfigForAppId unable to read configuration file " + missing));

  // Makes the next data object fail. The file itself is readable, so the refusal comes from the
  // wrapper's payload check and not from the read.
  ipc::failNextDataCreationForTesting();
  EXPECT_FALSE(wrapper->addZOQConfigForAppId("vornix", write("a.deviceconfig", "cfg")));
  EXPECT_THAT(service().commands(), IsEmpty());

  EXPECT_TRUE(wrapper->addZOQConfigForAppId("vornix", write("empty.deviceconfig", "")));
  // One configuration of zero bytes is stored: an empty file counts as a configuration, and an
  // unreadable one does not.
  EXPECT_THAT(service().configurations(), ElementsAre(core::Data{}));
}

TEST_F(TBMWrapperTest, AConfigurationThatIsNotARegularFileIsRefusedWithoutBlocking) {
  auto wrapper = TBMWrapper::sharedInstance();
  const std::string path = (dir_ / "QVS1.deviceconfig").string();
  for (const auto& hostile : core::testing::kHostileFiles) {
    SCOPED_TRACE(hostile.name);
    // Without this, the line logged for the kind before, which names the same path, would satisfy
    // the check below.
    capture_.clear();
    core::testing::makeHostileFile(hostile.kind, path, core::kMaxReadFileSize);
    EXPECT_FALSE(wrapper->addZOQConfigForAppId("vornix", path));
    // Every kind uses the same path, so each file is cleared before the next one is made.
    core::testing::clearHostileFile(path);
    EXPECT_TRUE(capture_.contains(
        "[QVSInternal-4] addZOQConfigForAppId unable to read configuration file " + path));
  }
  EXPECT_THAT(service().commands(), IsEmpty());
}

TEST_F(TBMWrapperTest, MetricEventsReachTheDelegateWithTheFiveKeysOnTheMainQueue) {
  listeningWrapper();
  service().injectMetric(metricEvent(0x3C4E04));
  ipc::Object partial = ipc::dictionary();
  // The payload is present but empty. It must still be delivered, since the wrapper tests for the
  // key and not for its content.
  partial.set(tbm::kKeyPayload, ipc::data("", 0));
  partial.set("other", ipc::text("dropped"));
  service().injectMetric(partial);
  // Posted after the events: it runs before the deliveries only if the
  // wrapper hands them to the main queue instead of calling at once.
  dispatch::RunLoop::main().async([this] { delegate_->order.push_back("main queue"); });
  harness_.runUntilIdle();

  // The two handlers run first and post their deliveries behind the task queued above, so that
  // task's entry comes before both "metrics".
  EXPECT_THAT(delegate_->order, ElementsAre("main queue", "metrics", "metrics"));
  ASSERT_EQ(delegate_->metrics.size(), 2u);
  EXPECT_EQ(delegate_->metrics[0], (core::Dictionary{{"kKeyTriggerRef", Number::fromInt64(9999)},
                                                     {"kKeyProfileID", Number::fromInt64(0)},
                                                     {"kKeyAppID", Number::fromInt64(2)},
                                                     {"kKeyMetricID", Number::fromInt64(0x3C4E04)},
                                                     {"kKeyPayload", core::Data{0x08, 0x01}}}));
  // Of the partial event only the payload remains: "other" is dropped and the four absent keys are
  // not filled in.
  EXPECT_EQ(delegate_->metrics[1], (core::Dictionary{{"kKeyPayload", core::Data{}}}));
}

TEST_F(TBMWrapperTest, ReceivedLineShowsTheTimeOfHandling) {
  listeningWrapper();
  service().injectMetric(metricEvent(0x3C4E04));
  service().injectMetric(ipc::dictionary());
  // Set after the injection but before the events are handled, so the log shows which moment the
  // wrapper uses. The 999 milliseconds are cut off, not rounded up: 1,800,000,000,999 ms is logged
  // as 1800000000.
  harness_.clock().setWallMilliseconds(1'800'000'000'999);
  harness_.runUntilIdle();
  // 3952132 is 0x3C4E04 in decimal. The event's own 12345 does not appear, and the empty event
  // prints its missing ID as (null).
  EXPECT_THAT(capture_.defaultLogTexts(),
              ElementsAre("received - metricId 3952132, initialTimestamp: 1800000000",
                          "received - metricId (null), initialTimestamp: 1800000000"));
}

TEST_F(TBMWrapperTest, EventsBeforeTheDelegateIsSetAreDropped) {
  auto wrapper = TBMWrapper::sharedInstance();
  wrapper->listen();
  service().injectMetric(metricEvent(0x3C4E04));
  service().injectTrigger(ipc::dictionary());
  // Handles both events while no delegate is set. The second run, after setDelegate(), would
  // deliver them if the wrapper had kept them.
  harness_.runUntilIdle();
  wrapper->setDelegate(delegate_);
  harness_.runUntilIdle();
  EXPECT_THAT(delegate_->order, IsEmpty());
  // The metric event is logged although it is dropped; the trigger event leaves no line.
  EXPECT_THAT(capture_.defaultLogTexts(),
              ElementsAre("received - metricId 3952132, initialTimestamp: 1700000000"));
}

TEST_F(TBMWrapperTest, TriggerEventsReachTheDelegateWhole) {
  listeningWrapper();
  ipc::Object trigger = ipc::dictionary();
  trigger.set(tbm::kKeyTriggerID, ipc::int64(0x7F0013));
  trigger.set("kKeyAnything", ipc::text("kept"));
  // A nested list and a key unknown to the wrapper show that trigger events are not filtered as
  // metric events are.
  ipc::Object nested = ipc::array();
  nested.append(ipc::uint64(7));
  trigger.set("list", nested);
  service().injectTrigger(trigger);
  service().injectMetric(metricEvent(5));
  harness_.runUntilIdle();
  // The two kinds of event use separate handlers, yet the deliveries keep the order of injection.
  EXPECT_THAT(delegate_->order, ElementsAre("events", "metrics"));
  ASSERT_EQ(delegate_->events.size(), 1u);
  // The expected value comes from the same converter the wrapper uses, so this checks that nothing
  // is added or lost on the way, not the conversion itself.
  EXPECT_EQ(delegate_->events[0], ipc::toDictionary(trigger));
  EXPECT_EQ(delegate_->events[0].size(), 3u);
}

}  // namespace
