// The presentation's glue on a pseudo-terminal: frames drawn by the screen
// renderer, keys through the key map, log lines into the file while the
// screen is up; and no terminal, no screen.

#include "app/terminal/Presentation.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/terminal/ScreenLogSink.h"
#include "app/terminal/TerminalTestSupport.h"
#include "app/terminal/TestScreens.h"
#include "platform/dispatch/TestHarness.h"
#include "platform/log/Capture.h"
#include "platform/log/Logger.h"
#include "platform/ui/TestSupport.h"

namespace qvs::terminal {
namespace {

// Runs AppPresentation against a real pseudo-terminal and reads back what it wrote, with the test
// holding the master side as the person at the keyboard. A small test app supplies the rows, and a
// log capture installed by the fixture shows which sink is active. Once start() succeeds, log
// lines must go to the file and not to the capture; when it fails, the capture must stay in place.
constexpr auto kDeadline = std::chrono::seconds(10);

struct Delegate : ui::ApplicationDelegate {};

class PresentationTest : public ::testing::Test {
 protected:
  // mkdtemp fills in the pattern in place, so it has to be a writable array. The test app is made
  // only after the application has launched, and the destructor takes them down in the opposite
  // order.
  PresentationTest() {
    char pattern[] = "/tmp/qvs-presentation-XXXXXX";
    dir = ::mkdtemp(pattern);
    ui::resetForTesting();
    ui::Application::launchForTesting([] { return std::make_shared<Delegate>(); });
    app = std::make_unique<testing::TestApp>();
    for (int i = 0; i < 3; ++i) {
      app->shell->rows->rows.push_back({"Group", "Metric " + std::to_string(i), "1", ""});
    }
  }
  ~PresentationTest() override {
    app.reset();
    ui::resetForTesting();
    std::filesystem::remove_all(dir);
  }

  // A missing file reads as an empty string, just like an empty one.
  std::string logFile() const {
    std::ifstream in(dir + "/QVSInternal.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string dir;
  dispatch::TestHarness harness;
  oslog::Capture capture;  // puts the sink before the test back
  std::unique_ptr<testing::TestApp> app;
};

TEST_F(PresentationTest, DrawsTheScreenTakesKeysAndLogsToTheFileWhileUp) {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) GTEST_SKIP();
  // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test process.
  int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  testing::TerminalOutput terminal(master, 24);  // a terminal that tells no size is 80 x 24

  auto sink = std::make_shared<ScreenLogSink>(dir + "/QVSInternal.log");
  {
    AppPresentation presentation(slave, slave, sink);
    ASSERT_EQ(presentation.start(*ui::Application::sharedApplication()), std::nullopt);
    // Handed to waitFor so that the harness's queued work can run while the test waits for output.
    auto run = [this] { harness.runUntilIdle(); };
    ASSERT_TRUE(terminal.waitFor(
        [](const std::string& s) { return s.find("Dashboard") != std::string::npos; }, kDeadline,
        run))
        << terminal.screen();
    // The row fills the 80 columns: 10 for the indented name, 69 spaces and 1 for the value.
    EXPECT_EQ(terminal.pickedRows(),
              (std::vector<std::string>{"> Group", "  Metric 0" + std::string(69, ' ') + "1"}));
    // The three bytes are the code of the down arrow key.
    ASSERT_EQ(::write(master, "\x1b[B", 3), 3);
    EXPECT_TRUE(terminal.waitFor(
        [&](const std::string&) {
          auto rows = terminal.pickedRows();
          return rows.size() == 2 && rows[1].rfind("  Metric 1", 0) == 0;
        },
        kDeadline, run))
        << terminal.screen();

    oslog::defaultLog().log("logged while up");
    oslog::standardOutput("printed while up");
    // The destructor calls stop() again at the end of the block, so a second call must do no harm.
    presentation.stop();
  }
  terminal.pump(100);
  // Searches all the bytes written, not just the last screen, so a line that was drawn and then
  // overwritten would be found too.
  EXPECT_EQ(terminal.output().find("while up"), std::string::npos);
  EXPECT_NE(terminal.output().rfind("\x1b[?1049l"), std::string::npos);
  EXPECT_EQ(logFile(), "Default [] logged while up\nprinted while up\n");
  EXPECT_FALSE(capture.contains("logged while up"));
  ::close(slave);
  ::close(master);
}

TEST_F(PresentationTest, WithoutATerminalNothingStartsAndNoLogFileIsTaken) {
  int fds[2];
  // A pipe has valid descriptors but is no terminal, so start() answers its error before it
  // installs the sink.
  ASSERT_EQ(::pipe(fds), 0);
  auto sink = std::make_shared<ScreenLogSink>(dir + "/QVSInternal.log");
  AppPresentation presentation(fds[0], fds[1], sink);
  EXPECT_EQ(presentation.start(*ui::Application::sharedApplication()),
            "standard input is not a terminal");
  oslog::defaultLog().log("still captured");
  EXPECT_TRUE(capture.contains("still captured"));
  EXPECT_EQ(logFile(), "");
  // As the screen never came up, this leaves the log sink untouched.
  presentation.stop();
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace qvs::terminal
