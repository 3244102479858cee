// The service between the logging framework and the screen: each callback
// of the framework, sent from the framework's own thread, reaches the
// delegate only once the main queue runs.

#include "app/logging/VantrelService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/screens/ScreensTestSupport.h"
#include "platform/log/Entry.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/vantrel/TestSupport.h"
#include "platform/vantrel/VantrelFileInformation.h"

namespace qvs::logging {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using vantrel::Array;

// Records what the service tells it, as lines.
class FakeScreen : public VantrelServiceProtocol {
 public:
  // The names follow the word in batch order, so files a.log and b.log give "logs a.log b.log". An
  // empty batch still leaves the bare line "logs", which tells it apart from no call at all.
  void didReceiveLogs(const FileList& logs) override {
    std::string line = "logs";
    for (const auto& file : logs) line += " " + file->fileName();
    calls.push_back(line);
  }
  void setMaxNumberOfLogs(std::int64_t cap) override {
    calls.push_back("cap " + std::to_string(cap));
  }
  // Records the count alone; the names themselves are checked through the chooser line.
  void setCellularConfigurations(std::vector<std::string> names) override {
    calls.push_back("configurations " + std::to_string(names.size()));
  }
  void showConfigOption(const std::vector<std::string>& names) override {
    std::string line = "chooser";
    for (const auto& n : names) line += " " + n;
    calls.push_back(line);
  }
  // A failed ASSERT leaves this function before the line is recorded, so the test that compares
  // the calls fails as well. The line puts the title before the message: the error's text comes
  // first, then the fixed words, as in "alert disk full / Error Occured".
  void presentOverDelegate(const std::shared_ptr<ui::ViewController>& controller) override {
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(controller);
    ASSERT_TRUE(alert);
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->preferredStyle(), ui::AlertControllerStyle::Alert);
    EXPECT_EQ(alert->actions()[0]->title(), "Ok");
    EXPECT_EQ(alert->actions()[0]->style(), ui::AlertActionStyle::Default);
    calls.push_back("alert " + alert->title().value_or("") + " / " + alert->message().value_or(""));
  }
  std::vector<std::string> calls;
};

// The tests tell records apart by name alone, so size and date are the same throughout.
std::shared_ptr<vantrel::VantrelFileInformation> file(const std::string& name) {
  return std::make_shared<vantrel::VantrelFileInformation>(name, "1 bytes", core::Date());
}

// Passing nullopt gives a configuration that exists but has no cap, a different case from a null
// configuration.
std::shared_ptr<vantrel::VantrelConfiguration> config(std::optional<std::int64_t> cap) {
  auto c = std::make_shared<vantrel::VantrelConfiguration>();
  c->setActiveConfig("Default");
  c->setMaxNumberOfLogs(cap);
  return c;
}

// Of this error, its text "disk full" is what the expected alerts and log lines contain.
const core::Error kError("vantrel", 2, "disk full");

// Begins each test with a service that has its delegate and has been started once. What that start
// delivered is set aside in firstStart, so screen.calls is empty when the test body begins; the
// log line of the start is still there until vantrelLines() is called.
class VantrelServiceTest : public ::testing::Test {
 protected:
  VantrelServiceTest() {
    service = VantrelService::create();
    service->setDelegate(&screen);
    // The framework reports to the service from the first start on.
    service->initializeLogger("Default");
    firstStart = delivered();
  }
  // Dereferences without a check, so it needs a loaded framework and a live service. A test that
  // has reset the service can't call it, nor delivered(), which goes through it.
  vantrel::Vantrel& framework() { return *service->vantrel(); }
  // What reached the screen and the "vantrel" log: nothing before the main
  // queue runs.
  std::vector<std::string> delivered() {
    // The order matters. Waiting first lets the framework's thread finish handing its callbacks
    // over; the screen must still be empty then, which proves that nothing reached it from that
    // thread. Running the main queue afterwards brings the calls in. Without the wait, a late
    // callback could slip into the next case.
    framework().waitUntilIdle();
    EXPECT_THAT(screen.calls, IsEmpty());
    h.runUntilIdle();
    std::vector<std::string> out = screen.calls;
    screen.calls.clear();
    return out;
  }
  // Returns the lines of the "vantrel" category in order, with "E " before those logged as errors,
  // then empties the whole log, other categories too. Each call therefore reports what was logged
  // since the one before.
  std::vector<std::string> vantrelLines() {
    std::vector<std::string> out;
    for (const auto& e : h.log().entries()) {
      if (e.category != "vantrel") continue;
      out.push_back((e.level == oslog::Level::Error ? "E " : "") + e.text);
    }
    h.log().clear();
    return out;
  }

  // Members are built in this order and destroyed in reverse, so the service goes before the
  // screen it points to, the framework and the harness.
  screens::testing::ScreenHarness h;
  vantrel::testing::ScopedFramework loaded;
  FakeScreen screen;
  std::shared_ptr<VantrelService> service;
  std::vector<std::string> firstStart;
};

// The delegate request has to come before the start; the cap in firstStart shows that a report
// made during the start already finds its way to the screen.
TEST_F(VantrelServiceTest, StartingHandsTheServiceToTheFrameworkFirst) {
  EXPECT_THAT(framework().requests(), ElementsAre("setDelegate", "start Default"));
  // The bundle's "Default" keeps five files.
  EXPECT_THAT(firstStart, ElementsAre("cap 5"));
  EXPECT_THAT(vantrelLines(), ElementsAre("VantrelService - initializeLogger"));
}

TEST_F(VantrelServiceTest, BatchesOfFileRecords) {
  struct Case {
    const char* name;
    std::optional<Array> logs;
    std::optional<core::Error> error;
    std::vector<std::string> calls;
    std::vector<std::string> lines;
  };
  // A usable batch wins over an error sent with it: the files arrive and the error is neither
  // shown nor logged. One element of another type spoils the whole batch, so a.log isn't delivered
  // alone; the call then counts as having no batch, and the error, if there is one, becomes an
  // alert and a log line.
  const std::vector<Case> cases = {
      {"batch with an error",
       Array{file("a.log"), file("b.log")},
       kError,
       {"logs a.log b.log"},
       {}},
      {"empty batch", Array{}, std::nullopt, {"logs"}, {}},
      {"an odd element, with an error",
       Array{file("a.log"), std::string("b.log")},
       kError,
       {"alert disk full / Error Occured"},
       {"E VantrelService - didCollectLogs: disk full "}},
      {"an odd element alone", Array{file("a.log"), 7}, std::nullopt, {}, {}},
      {"no batch, an error",
       std::nullopt,
       kError,
       {"alert disk full / Error Occured"},
       {"E VantrelService - didCollectLogs: disk full "}},
  };
  // Throws away the line logged by the fixture's start, which would otherwise show up in the first
  // case.
  vantrelLines();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    framework().sendCollectedLogs(c.logs, c.error);
    EXPECT_EQ(delivered(), c.calls);
    EXPECT_EQ(vantrelLines(), c.lines);
  }
}

TEST_F(VantrelServiceTest, StateChanges) {
  struct Case {
    const char* name;
    std::int64_t state;
    std::optional<core::Error> error;
    std::shared_ptr<vantrel::VantrelConfiguration> configuration;
    std::vector<std::string> calls;
    std::vector<std::string> lines;
  };
  // Each state looks at one argument at most. State 1 reads the cap and needs both a configuration
  // and a cap in it; state 2 reads the error and ignores the configuration, so config(3) yields no
  // "cap 3" there. State 0 ignores both, and values outside 0 to 2 leave a log line and nothing
  // else, even with an error.
  const std::vector<Case> cases = {
      {"stopped", 0, kError, config(3), {}, {}},
      {"collecting", 1, std::nullopt, config(3), {"cap 3"}, {}},
      {"collecting without a configuration", 1, std::nullopt, nullptr, {}, {}},
      {"collecting without a cap", 1, std::nullopt, config(std::nullopt), {}, {}},
      {"failed",
       2,
       kError,
       nullptr,
       {"alert disk full / Error Occured"},
       {"E VantrelService - didStateChanged disk full"}},
      {"failed without an error", 2, std::nullopt, config(3), {}, {}},
      {"state 3", 3, kError, config(3), {}, {"didStateChanged - state: unexpected"}},
      {"state -1", -1, std::nullopt, nullptr, {}, {"didStateChanged - state: unexpected"}},
  };
  vantrelLines();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    framework().sendStateChanged(c.state, c.error, c.configuration);
    EXPECT_EQ(delivered(), c.calls);
    EXPECT_EQ(vantrelLines(), c.lines);
  }
}

TEST_F(VantrelServiceTest, ConfigurationLists) {
  vantrelLines();
  // One list makes two calls, in this order: the screen is given the configurations first and is
  // then asked to show the chooser.
  framework().sendConfigurationList(Array{std::string("Default"), std::string("Lite")});
  EXPECT_THAT(delivered(), ElementsAre("configurations 2", "chooser Default Lite"));
  EXPECT_THAT(vantrelLines(), ElementsAre("configurationListAvailable"));

  // A list with an odd element is dropped whole, as is a missing one, and neither is logged. Both
  // are sent before a single check, since a call from either would show in it.
  framework().sendConfigurationList(Array{std::string("Default"), 1});
  framework().sendConfigurationList(std::nullopt);
  EXPECT_THAT(delivered(), IsEmpty());
  EXPECT_THAT(vantrelLines(), IsEmpty());
}

TEST_F(VantrelServiceTest, WithoutADelegateCallbacksOnlyLog) {
  service->setDelegate(nullptr);
  vantrelLines();
  framework().sendConfigurationList(Array{std::string("Default")});
  framework().sendStateChanged(2, kError, nullptr);
  // A good batch logs nothing by itself, so this call adds no third line to those expected below.
  framework().sendCollectedLogs(Array{file("a.log")}, std::nullopt);
  EXPECT_THAT(delivered(), IsEmpty());
  EXPECT_THAT(vantrelLines(), ElementsAre("configurationListAvailable",
                                          "E VantrelService - didStateChanged disk full"));
}

TEST_F(VantrelServiceTest, CallbacksInFlightWhenTheServiceGoesAreDropped) {
  framework().sendCollectedLogs(Array{file("a.log")}, std::nullopt);
  // Once the framework's thread is idle, the callback waits on the main queue and that thread no
  // longer holds the service. The reset below then really ends it, before the queue gets to run
  // the callback.
  framework().waitUntilIdle();
  service.reset();
  h.runUntilIdle();
  EXPECT_THAT(screen.calls, IsEmpty());
}

// Uses no fixture, because the fixture's constructor needs a framework to start. Harness,
// framework and service are made anew in each round, so the log and the requests of one round
// can't leak into the other.
TEST(VantrelServiceTerminationTest, WillTerminateStopsTheFrameworkOrSaysItIsMissing) {
  for (bool present : {true, false}) {
    SCOPED_TRACE(present ? "present" : "absent");
    screens::testing::ScreenHarness h;
    vantrel::testing::ScopedFramework loaded(present);
    auto service = VantrelService::create();
    EXPECT_EQ(service->vantrel() != nullptr, present);
    // Starting without a framework object does nothing.
    service->initializeLogger("Default");

    ui::NotificationCenter::defaultCenter().postNotificationName(
        ui::ApplicationWillTerminateNotification);
    std::vector<std::string> lines = {"VantrelService - appwillTerminateNotification"};
    // The start logs its line when there is a framework object, and does so before the termination
    // line, hence the insertion at the front.
    if (present) lines.insert(lines.begin(), "VantrelService - initializeLogger");
    EXPECT_EQ(h.log().texts("vantrel"), lines);
    if (present) {
      EXPECT_THAT(service->vantrel()->requests(),
                  ElementsAre("setDelegate", "start Default", "stop"));
      EXPECT_THAT(h.log().texts(oslog::Stream::Stdout), IsEmpty());
    } else {
      EXPECT_THAT(h.log().texts(oslog::Stream::Stdout), ElementsAre("vantrel is not available"));
    }
    // The observation ends with the service. The framework's thread holds
    // the service while it reports the stop: once it is idle, the last
    // reference is this one.
    if (present) service->vantrel()->waitUntilIdle();
    service.reset();
    EXPECT_EQ(ui::NotificationCenter::defaultCenter().observerCount(
                  ui::ApplicationWillTerminateNotification),
              0u);
  }
}

}  // namespace
}  // namespace qvs::logging
