// Where log lines go while the screen is up: the file the settings choose,
// never the terminal.

#include "app/terminal/ScreenLogSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "platform/log/Entry.h"

namespace qvs::terminal {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Sets environment variables for one test and puts them back after it.
class Environment {
 public:
  // Puts back each variable that set() touched. An empty optional means the variable did not exist
  // before, so it is removed instead of being set to an empty string.
  ~Environment() {
    for (auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  void set(const std::string& name, const char* value) {
    // Only the first call for a name saves its value. A later call would see the test's own value
    // and restore that instead.
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      ::setenv(name.c_str(), value, 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// Gives each test its own temporary folder. The destructor body removes the folder first, and the
// env member restores the variables after that.
class ScreenLogSinkTest : public ::testing::Test {
 protected:
  ScreenLogSinkTest() {
    // mkdtemp writes the chosen name into this buffer, so it must be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/qvs-log-XXXXXX";
    dir = ::mkdtemp(pattern);
  }
  ~ScreenLogSinkTest() override { std::filesystem::remove_all(dir); }

  static std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string dir;
  Environment env;
};

// An entry that the sink writes with the prefix "Default [com.example.qvs:dashboard] ".
oslog::Entry unified(std::string text) {
  return {oslog::Stream::Unified, oslog::Level::Default, "com.example.qvs", "dashboard",
          std::move(text)};
}
// An entry that the sink writes without a prefix, to the file or to standard output depending on
// the screen.
oslog::Entry standardOutput(std::string text) {
  return {oslog::Stream::Stdout, oslog::Level::Default, "", "", std::move(text)};
}

TEST_F(ScreenLogSinkTest, TheSettingsChooseTheFile) {
  struct Case {
    const char* logFile;
    const char* stateHome;
    const char* home;
    std::string expected;
  } cases[] = {
      {"/var/tmp/named.log", "/state", "/home/u", "/var/tmp/named.log"},
      {nullptr, "/state", "/home/u", "/state/QVSInternal/QVSInternal.log"},
      {"", "relative/state", "/home/u", "/home/u/.local/state/QVSInternal/QVSInternal.log"},
      {nullptr, nullptr, "/home/u", "/home/u/.local/state/QVSInternal/QVSInternal.log"},
      // No home folder: beside the Documents directory.
      {nullptr, nullptr, nullptr, dir + "/app/QVSInternal.log"},
  };
  // Set for all cases, so the last one, with no home folder, resolves to a place inside the
  // temporary folder. The earlier cases also show that this place loses to the others.
  env.set("QVS_DOCUMENTS_DIR", (dir + "/app/Documents").c_str());
  for (const auto& c : cases) {
    // A null pointer removes the variable, while "" leaves it set but empty. The third case relies
    // on that difference to show that an empty name counts as no name.
    env.set("QVS_LOG_FILE", c.logFile);
    env.set("XDG_STATE_HOME", c.stateHome);
    env.set("HOME", c.home);
    EXPECT_EQ(logFilePath(), c.expected) << c.expected;
  }
}

TEST_F(ScreenLogSinkTest, WhileTheScreenIsUpEveryLineGoesToTheFile) {
  std::string path = dir + "/state/QVSInternal/QVSInternal.log";
  ScreenLogSink sink(path);
  ASSERT_TRUE(sink.isOpen());
  sink.setScreenUp(true);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  sink.write(unified("dashboard data loaded successfully"));
  sink.write({oslog::Stream::System, oslog::Level::Default, "", "", "cmd: error=0 msg=OK"});
  sink.write(standardOutput("object saved"));
  sink.setScreenUp(false);
  // The screen is down from here on, yet this line still goes to the file, whereas the printed
  // line after it goes to standard output.
  sink.write(unified("after the screen"));
  sink.write(standardOutput("printed again"));
  std::string out = ::testing::internal::GetCapturedStdout();
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "printed again\n");
  EXPECT_EQ(err, "");
  EXPECT_EQ(contents(path),
            "Default [com.example.qvs:dashboard] dashboard data loaded successfully\n"
            "Default [syslog] cmd: error=0 msg=OK\n"
            "object saved\n"
            "Default [com.example.qvs:dashboard] after the screen\n");
  // A later run appends.
  ScreenLogSink again(path);
  // This sink was never told that the screen is up, and a unified line reaches its file all the
  // same.
  again.write(unified("next run"));
  EXPECT_THAT(contents(path),
              HasSubstr("after the screen\nDefault [com.example.qvs:dashboard] next run\n"));
}

TEST_F(ScreenLogSinkTest, AFileThatCannotBeOpenedHoldsTheLastLinesForStandardError) {
  // A plain file where a folder is needed makes the open fail whatever the permissions of the user
  // running the test.
  std::ofstream(dir + "/plain") << "a file, not a folder";
  ScreenLogSink sink(dir + "/plain/QVSInternal.log");
  EXPECT_FALSE(sink.isOpen());
  sink.setScreenUp(true);
  ::testing::internal::CaptureStderr();
  for (std::size_t i = 0; i < ScreenLogSink::kMaxHeldLines + 3; ++i) {
    sink.write(unified("line " + std::to_string(i)));
  }
  sink.write(unified("feed \x1b[2J"));
  // Nothing may reach standard error before the screen goes down, so the capture is split into two
  // parts.
  std::string whileUp = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(whileUp, "");
  ::testing::internal::CaptureStderr();
  sink.setScreenUp(false);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(err,
              HasSubstr("warning: cannot open the log file " + dir + "/plain/QVSInternal.log: "));
  EXPECT_THAT(err, Not(HasSubstr("] line 3\n")));
  EXPECT_THAT(err, HasSubstr("] line 4\n"));
  EXPECT_THAT(err, HasSubstr("] line " + std::to_string(ScreenLogSink::kMaxHeldLines + 2) + "\n"));
  // The escape byte must come out as visible text, or the terminal would obey the sequence and
  // clear itself.
  EXPECT_THAT(err, HasSubstr("] feed \\x1b[2J\n"));
  // The warning comes last, after the lines, so that it stays in sight.
  EXPECT_EQ(err.rfind("warning: cannot open the log file "), err.rfind('\n', err.size() - 2) + 1);
}

TEST_F(ScreenLogSinkTest, GoingDownSumsUpTheErrorsLoggedWhileTheScreenWasUp) {
  std::ofstream(dir + "/plain") << "a file, not a folder";
  struct Case {
    std::string path;
    int errors;
    std::string lastLines;  // what standard error ends with
  } cases[] = {
      {dir + "/QVSInternal.log", 0, ""},
      {dir + "/QVSInternal.log", 1, "1 error was logged in " + dir + "/QVSInternal.log\n"},
      {dir + "/QVSInternal.log", 3, "3 errors were logged in " + dir + "/QVSInternal.log\n"},
      {dir + "/plain/QVSInternal.log", 2,
       "2 errors were logged\nwarning: cannot open the log file " + dir +
           "/plain/QVSInternal.log: Not a directory\n"},
  };
  for (const auto& c : cases) {
    auto sink = std::make_shared<ScreenLogSink>(c.path);
    auto previous = oslog::setSink(sink);
    oslog::Entry before = unified("an error before the screen: not counted");
    before.level = oslog::Level::Error;
    // Logged before the screen goes up, so it raises the total that setScreenUp(true) saves and
    // must not show in the summary.
    oslog::write(before);
    sink->setScreenUp(true);
    ::testing::internal::CaptureStderr();
    oslog::write(unified("not an error"));
    oslog::write(standardOutput("object saved"));
    // A printed line counts only when it reports a failure.
    oslog::write(standardOutput("error is: no such file, which is no failure"));
    for (int i = 0; i < c.errors; ++i) {
      // Alternates the streams, so that 3 errors are two unified ones and a printed one. The level
      // is what makes both kinds count.
      oslog::Entry e = i % 2 == 0 ? unified("feed damaged") : standardOutput("error is: no space");
      e.level = oslog::Level::Error;
      oslog::write(e);
    }
    sink->setScreenUp(false);
    std::string err = ::testing::internal::GetCapturedStderr();
    // Restored before the assertion below, which leaves the test at once when it fails and would
    // otherwise keep this sink installed.
    oslog::setSink(previous);
    // Guards the subtraction in the next line: a shorter err would wrap around and make substr
    // throw.
    ASSERT_GE(err.size(), c.lastLines.size()) << err;
    EXPECT_EQ(err.substr(err.size() - c.lastLines.size()), c.lastLines) << err;
    if (c.errors == 0) {
      EXPECT_EQ(err, "");
    }
  }
}

TEST_F(ScreenLogSinkTest, OnlyTheDefaultFolderIsCreated) {
  // A folder that the setting names is reported, never made.
  const std::string named = dir + "/no/such/folder/QVSInternal.log";
  env.set("QVS_LOG_FILE", named.c_str());
  // The path equals the setting, which is what makes the constructor skip creating the folder.
  ScreenLogSink sink(logFilePath());
  EXPECT_FALSE(sink.isOpen());
  EXPECT_FALSE(std::filesystem::exists(dir + "/no"));
  sink.setScreenUp(true);
  sink.write(unified("kept for later"));
  ::testing::internal::CaptureStderr();
  sink.setScreenUp(false);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              HasSubstr("Default [com.example.qvs:dashboard] kept for later\n"
                        "warning: cannot open the log file " +
                        named + ": its folder does not exist\n"));

  // The default place is made when missing.
  env.set("QVS_LOG_FILE", nullptr);
  env.set("XDG_STATE_HOME", (dir + "/state").c_str());
  ScreenLogSink byDefault(logFilePath());
  EXPECT_TRUE(byDefault.isOpen());
  EXPECT_TRUE(std::filesystem::exists(dir + "/state/QVSInternal/QVSInternal.log"));
}

}  // namespace
}  // namespace qvs::terminal
