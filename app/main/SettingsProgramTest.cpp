// QVSInternal started with a setting that cannot be used: it ends before
// the screen takes the terminal, with one "error: <variable>: <reason>"
// line and exit status 2, and the settings are checked before the terminal
// is.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Generous: the sanitizer build starts slowly on a busy machine. A program
// that does not refuse its settings runs until it is killed at the end.
constexpr auto kDeadline = std::chrono::seconds(20);

struct Outcome {
  std::optional<int> exitStatus;  // nothing when it did not end by itself
  std::string output;             // all it wrote to the terminal
};

using Settings = std::vector<std::pair<std::string, std::string>>;

// Settings of their own for every run: Documents, log file, collection
// folder and the sample feed, then the case's.
void setChildEnvironment(const std::string& dir, const Settings& settings) {
  ::setenv("QVS_DOCUMENTS_DIR", (dir + "/Documents").c_str(), 1);
  ::setenv("QVS_VANTREL_DIR", (dir + "/Vantrel").c_str(), 1);
  ::setenv("QVS_LOG_FILE", (dir + "/QVSInternal.log").c_str(), 1);
  ::setenv("QVS_METRIC_FEED", QVS_SAMPLE_FEED, 1);
  ::setenv("QVS_DEVICE_PROFILE", "yolt-internal", 1);
  ::setenv("TERM", "xterm", 1);
  for (const auto& [name, value] : settings) ::setenv(name.c_str(), value.c_str(), 1);
}

// Reads `fd` until it closes or the deadline passes.
std::string readUntilClosed(int fd, Clock::time_point end) {
  std::string out;
  char buf[4096];
  while (Clock::now() < end) {
    struct pollfd p = {fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;  // EIO once the terminal's last writer is gone
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

std::optional<int> waitForExit(pid_t pid, Clock::time_point end) {
  int status = 0;
  while (Clock::now() < end) {
    if (::waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
    ::usleep(10000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return std::nullopt;
}

// The program in a pseudo-terminal of its own (standard input, output and
// error), as a person starts it.
Outcome runInTerminal(const std::string& dir, const Settings& settings) {
  int master = -1;
  pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    setChildEnvironment(dir, settings);
    ::execl(QVS_PROGRAM_PATH, QVS_PROGRAM_PATH, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid < 0) return {};
  auto end = Clock::now() + kDeadline;
  Outcome run;
  run.output = readUntilClosed(master, end);
  run.exitStatus = waitForExit(pid, end);
  ::close(master);
  return run;
}

// The program without a terminal: standard input from /dev/null, standard
// error (and output) into a pipe.
Outcome runWithoutTerminal(const std::string& dir, const Settings& settings) {
  int err[2];
  if (::pipe(err) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(::open("/dev/null", O_RDONLY), 0);
    ::dup2(err[1], 1);
    ::dup2(err[1], 2);
    setChildEnvironment(dir, settings);
    ::execl(QVS_PROGRAM_PATH, QVS_PROGRAM_PATH, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(err[1]);
  auto end = Clock::now() + kDeadline;
  Outcome run;
  run.output = readUntilClosed(err[0], end);
  run.exitStatus = waitForExit(pid, end);
  ::close(err[0]);
  return run;
}

class SettingsProgramTest : public ::testing::Test {
 protected:
  SettingsProgramTest() {
    char pattern[] = "/tmp/qvs-settings-XXXXXX";
    dir = ::mkdtemp(pattern);
  }
  ~SettingsProgramTest() override { std::filesystem::remove_all(dir); }

  std::string write(const std::string& name, const std::string& text) {
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::string dir;
};

TEST_F(SettingsProgramTest, ASettingThatCannotBeUsedEndsTheProgramBeforeTheScreen) {
  const std::string builtIn =
      "neither a built-in profile (yolt-internal, yolt-carrier, yolt-public, vesk-internal, "
      "vesk-carrier, vesk-public) nor a readable profile file";
  const std::string badProfile = write("bad.profile", "# radio\nradio = four\n");
  const std::string badFeed = write("bad.feed",
                                    "# one good record, then none\n0x3C40C2 0801\n"
                                    "0x3C40C2 08e\n");
  const std::string bigFeed = write("big.feed", "");
  std::filesystem::resize_file(bigFeed, 16 * 1024 * 1024 + 1);
  const std::string plain = write("plain", "a file, not a folder");

  struct Case {
    std::string variable;
    std::string value;
    std::string reason;
  } cases[] = {
      {"QVS_DEVICE_PROFILE", "bogus", "\"bogus\" is " + builtIn + " (cannot be read)"},
      {"QVS_DEVICE_PROFILE", badProfile,
       "\"" + badProfile + "\" is " + builtIn + " (line 2: radio is not an integer)"},
      {"QVS_DEVICE_PROFILE", dir, "\"" + dir + "\" is " + builtIn + " (is not a regular file)"},
      {"QVS_DEVICE_RADIO", "xyz", "\"xyz\" is not an integer (decimal or 0x hex)"},
      {"QVS_DEVICE_RADIO", "0x", "\"0x\" is not an integer (decimal or 0x hex)"},
      // What the terminal would act on is shown escaped.
      {"QVS_DEVICE_RADIO", "\x1b[2J", "\"\\x1b[2J\" is not an integer (decimal or 0x hex)"},
      {"QVS_DEVICE_InternalBuild", "maybe",
       "\"maybe\" is no yes-or-no answer (true, yes, 1, false, no or 0)"},
      {"QVS_DEVICE_InternlBuild", "true",
       "the device has no question \"InternlBuild\" (it answers InternalBuild, "
       "CarrierInstallCapability, DisplayPanelIdentity, DisplayDriverICChipID)"},
      {"QVS_METRIC_FEED", "/nonexistent.feed", "metric feed /nonexistent.feed: cannot be read"},
      {"QVS_METRIC_FEED", dir, "metric feed " + dir + ": is not a regular file"},
      {"QVS_METRIC_FEED", bigFeed, "metric feed " + bigFeed + ": is larger than 16 MiB"},
      {"QVS_METRIC_FEED", badFeed,
       "metric feed " + badFeed + " line 3: payload has an odd number of hex digits"},
      {"QVS_LOG_MAX_BYTES", "10MB", "\"10MB\" is not a decimal number of bytes"},
      {"QVS_LOG_MAX_BYTES", "4095", "4095 is below the minimum of 4096"},
      {"QVS_DOCUMENTS_DIR", plain, plain + " is not a folder"},
      {"QVS_DOCUMENTS_DIR", plain + "/Documents",
       plain + "/Documents cannot be made (Not a directory)"},
      {"QVS_VANTREL_DIR", plain, plain + " is not a folder"},
      {"QVS_VANTREL_DIR", plain + "/Vantrel", plain + "/Vantrel cannot be made (Not a directory)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable + "=" + c.value);
    Outcome run = runInTerminal(dir, {{c.variable, c.value}});
    EXPECT_EQ(run.exitStatus, 2);
    // Nothing but the line: the screen never took the terminal.
    EXPECT_EQ(run.output, "error: " + c.variable + ": " + c.reason + "\r\n");
  }
}

TEST_F(SettingsProgramTest, TheSettingsAreCheckedBeforeTheTerminal) {
  Outcome run = runWithoutTerminal(dir, {{"QVS_DEVICE_RADIO", "xyz"}});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.output, "error: QVS_DEVICE_RADIO: \"xyz\" is not an integer (decimal or 0x hex)\n");

  // Empty values mean the defaults: only the missing terminal stops it.
  Settings empty;
  for (const char* name :
       {"QVS_DEVICE_PROFILE", "QVS_DEVICE_RADIO", "QVS_DEVICE_InternalBuild", "QVS_METRIC_FEED",
        "QVS_LOG_MAX_BYTES", "QVS_DOCUMENTS_DIR", "QVS_VANTREL_DIR"})
    empty.emplace_back(name, "");
  run = runWithoutTerminal(dir, empty);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.output, "error: standard input is not a terminal\n");
}

}  // namespace
