// QVSInternal itself under a pseudo-terminal, as a person runs it: keys go
// in, and the frames that come out are read back as screen text. It opens
// All Metrics, opens a card, drills into a nested value, goes back twice and
// quits; it follows the terminal's size, shows as many rows and cards as
// the terminal has lines and pages by them, gives the terminal back while
// suspended, ends with 128 + the signal's number after a signal and sums up
// the errors of the run on standard error (none on a first launch); and
// without a terminal it ends at once with an error.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/terminal/TerminalTestSupport.h"
#include "platform/core/DisplayText.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kColumns = 100;
constexpr int kRows = 40;
// Generous: the sanitizer build starts slowly on a busy machine.
constexpr auto kDeadline = std::chrono::seconds(30);

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Settings of the program under test: its own Documents folder and log file,
// the sample feed, the default device.
void setChildEnvironment(const std::string& dir) {
  ::setenv("QVS_DOCUMENTS_DIR", (dir + "/Documents").c_str(), 1);
  ::setenv("QVS_LOG_FILE", (dir + "/QVSInternal.log").c_str(), 1);
  ::setenv("QVS_METRIC_FEED", QVS_SAMPLE_FEED, 1);
  ::setenv("QVS_DEVICE_PROFILE", "yolt-internal", 1);
  ::setenv("TERM", "xterm", 1);
  ::setenv("TZ", "UTC", 1);
}

// In the child of forkpty (the session leader, like a shell): starts the
// program in a process group of its own in the foreground, hands its
// process ID up the pipe and ends as the program ends.
[[noreturn]] void runAsJob(int pidPipe) {
  pid_t job = ::fork();
  if (job == 0) {
    ::setpgid(0, 0);
    ::signal(SIGTTOU, SIG_IGN);
    ::tcsetpgrp(0, ::getpid());
    ::signal(SIGTTOU, SIG_DFL);
    ::close(pidPipe);
    ::execl(QVS_PROGRAM_PATH, QVS_PROGRAM_PATH, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::setpgid(job, job);
  (void)!::write(pidPipe, &job, sizeof job);
  ::close(pidPipe);
  int status = 0;
  while (::waitpid(job, &status, 0) < 0 && errno == EINTR) {
  }
  ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

bool terminalModesAreTheirOwn(int master) {
  termios modes{};
  return ::tcgetattr(master, &modes) == 0 && (modes.c_lflag & ECHO) != 0 &&
         (modes.c_lflag & ICANON) != 0;
}

// How the program is started: as the session's only process, or as a job
// of a shell, in a process group of its own beside the shell's (the shell
// then passes on its exit status), so that Ctrl-Z can stop it.
enum class Start { Alone, AsJob };

class Program {
 public:
  explicit Program(const std::string& dir, Start start = Start::Alone, int rows = kRows,
                   const std::function<void()>& settings = nullptr, int columns = kColumns) {
    struct winsize size {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    int pidPipe[2];
    if (::pipe(pidPipe) != 0) return;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setChildEnvironment(dir);
      if (settings) settings();
      if (start == Start::AsJob) runAsJob(pidPipe[1]);
      ::execl(QVS_PROGRAM_PATH, QVS_PROGRAM_PATH, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pidPipe[1]);
    program_ = pid_;
    if (start == Start::AsJob && ::read(pidPipe[0], &program_, sizeof program_) != sizeof program_)
      program_ = -1;
    ::close(pidPipe[0]);
    terminal_.emplace(master_, rows);
  }
  ~Program() {
    if (pid_ > 0 && !status_) {
      ::kill(program_, SIGKILL);
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }

  // Resizes the terminal; the kernel tells the program with SIGWINCH.
  void resize(int columns, int rows) {
    struct winsize size {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &size), 0);
    terminal_->setRows(rows);
  }
  void signal(int sig) { ASSERT_EQ(::kill(program_, sig), 0); }
  // Whether the program process is stopped, within the deadline.
  bool waitUntilStopped(bool stopped) {
    auto end = Clock::now() + kDeadline;
    while (Clock::now() < end) {
      std::ifstream stat("/proc/" + std::to_string(program_) + "/stat");
      std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
      std::size_t at = all.rfind(") ");
      if (at != std::string::npos && (all[at + 2] == 'T') == stopped) return true;
      terminal_->pump(20);
    }
    return false;
  }

  bool started() const { return pid_ > 0 && master_ >= 0; }

  void send(const std::string& keys) {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // Sends the key and waits until the picked row has moved.
  void sendAndWaitForMove(const std::string& key) {
    std::string before = pickedRow();
    send(key);
    terminal_->waitFor([&](const std::string&) { return pickedRow() != before; }, kDeadline);
  }

  bool waitForScreen(const std::function<bool(const std::string&)>& done) {
    return terminal_->waitFor(done, kDeadline);
  }
  bool waitForText(const std::string& text) {
    return waitForScreen([&](const std::string& s) { return s.find(text) != std::string::npos; });
  }

  // The exit status, once the program has ended (within the deadline).
  std::optional<int> waitForExit() {
    auto end = Clock::now() + kDeadline;
    while (!status_ && Clock::now() < end) {
      terminal_->pump(50);
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    }
    // What it wrote last, such as the codes that leave the screen.
    for (std::size_t seen = 0; seen != terminal_->output().size();) {
      seen = terminal_->output().size();
      if (!terminal_->pump(20)) break;
    }
    return status_;
  }

  std::string screen() const { return terminal_->screen(); }
  std::string pickedRow() const { return terminal_->pickedRow(); }
  const std::string& output() const { return terminal_->output(); }
  int master() const { return master_; }

 private:
  pid_t pid_ = -1;
  pid_t program_ = -1;
  int master_ = -1;
  std::optional<qvs::terminal::testing::TerminalOutput> terminal_;
  std::optional<int> status_;
};

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() {
    char pattern[] = "/tmp/qvs-program-XXXXXX";
    dir = ::mkdtemp(pattern);
  }
  ~ProgramTest() override { std::filesystem::remove_all(dir); }

  std::string dir;
};

const std::string kDown = "\x1b[B";

TEST_F(ProgramTest, BrowsesDrillsDownGoesBackAndQuitsRestoringTheTerminal) {
  Program program(dir);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitForText("Dashboard")) << program.screen();

  program.send("2");
  ASSERT_TRUE(program.waitForScreen([](const std::string& s) {
    return s.find("All Metrics") != std::string::npos && s.find("[2 ") != std::string::npos &&
           s.find("> SIM Files\n  Last updated: ") != std::string::npos;
  })) << program.screen();

  // Down to the LTE "NAS" card, one key at a time.
  for (int i = 0; i < 10 && program.pickedRow() != "> NAS"; ++i) program.sendAndWaitForMove(kDown);
  ASSERT_EQ(program.pickedRow(), "> NAS") << program.screen();
  program.send("\r");
  ASSERT_TRUE(program.waitForText("< All Metrics")) << program.screen();
  ASSERT_TRUE(program.waitForText("LTE NAS")) << program.screen();

  // Down to a nested value and into it.
  for (int i = 0; i < 40 && program.pickedRow().find("tap for details >") == std::string::npos;
       ++i) {
    program.sendAndWaitForMove(kDown);
  }
  std::string nested = program.pickedRow();
  ASSERT_NE(nested.find("tap for details >"), std::string::npos) << program.screen();
  std::string key = nested.substr(2, nested.find(' ', 2) - 2);
  program.send("\r");
  ASSERT_TRUE(program.waitForScreen([&](const std::string& s) {
    return s.find("< Back") != std::string::npos && s.find("\n " + key + "\n") != std::string::npos;
  })) << program.screen();

  program.send("b");
  ASSERT_TRUE(program.waitForScreen([](const std::string& s) {
    return s.find("< All Metrics") != std::string::npos && s.find("LTE NAS") != std::string::npos;
  })) << program.screen();
  EXPECT_EQ(program.pickedRow(), nested);
  program.send("b");
  ASSERT_TRUE(program.waitForScreen([](const std::string& s) {
    return s.find("< ") == std::string::npos && s.find("All Metrics") != std::string::npos;
  })) << program.screen();
  EXPECT_EQ(program.pickedRow(), "> NAS");

  program.send("q");
  std::optional<int> status = program.waitForExit();
  ASSERT_TRUE(status.has_value()) << "still running";
  ASSERT_TRUE(WIFEXITED(*status)) << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0) << program.output().substr(program.output().rfind("\x1b[H"));
  // The screen was left: the alternate screen off and the cursor shown,
  // and the terminal's own modes back.
  const std::string& out = program.output();
  EXPECT_NE(out.rfind("\x1b[?25h\x1b[?1049l"), std::string::npos);
  termios modes{};
  ASSERT_EQ(::tcgetattr(program.master(), &modes), 0);
  EXPECT_NE(modes.c_lflag & ECHO, 0u);
  EXPECT_NE(modes.c_lflag & ICANON, 0u);

  // Log lines and printed lines went to the log file, never to the screen.
  std::string log = readFile(dir + "/QVSInternal.log");
  EXPECT_NE(log.find("object saved\n"), std::string::npos) << log;
  EXPECT_NE(log.find("AllMetricsViewController - showing yolt items"), std::string::npos) << log;
  EXPECT_EQ(out.find("object saved"), std::string::npos);
  EXPECT_EQ(out.find("Default ["), std::string::npos);
}

TEST_F(ProgramTest, TheScreensFollowTheTerminalsSizeAndItsResizing) {
  Program program(dir, Start::Alone, 24);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitForText("Dashboard")) << program.screen();
  program.send("2");
  ASSERT_TRUE(program.waitForText("> SIM Files\n  Last updated: ")) << program.screen();
  std::string small = program.screen();
  std::size_t cards = count(small, "Last updated: ");
  EXPECT_GE(cards, 5u) << small;

  // Taller: more cards, down to the key line at the new bottom.
  program.resize(kColumns, 60);
  ASSERT_TRUE(program.waitForScreen([&](const std::string& s) {
    return count(s, "Last updated: ") >= cards + 10;
  })) << program.screen();
  std::string tall = program.screen();
  std::size_t keyLine = tall.rfind("\u2191\u2193 pick");
  ASSERT_NE(keyLine, std::string::npos) << tall;
  EXPECT_EQ(count(tall.substr(0, keyLine), "\n"), 59u) << tall;
  EXPECT_NE(tall.substr(keyLine - 200, 200).find("Last updated: "), std::string::npos) << tall;

  // And back: the frame has the new rows again.
  program.resize(kColumns, 24);
  ASSERT_TRUE(program.waitForScreen([&](const std::string& s) {
    return count(s, "Last updated: ") == cards;
  })) << program.screen();
  program.send("q");
  EXPECT_TRUE(program.waitForExit().has_value());
}

// The lines of the screen's list: those between the rule under the title
// or menu bar and the key line.
std::vector<std::string> listLines(const std::string& screen) {
  std::istringstream rows(screen);
  std::vector<std::string> lines;
  for (std::string line; std::getline(rows, line);) lines.push_back(line);
  auto rule = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind("\u2500", 0) == 0 || l.rfind("\u2501", 0) == 0;
  });
  if (rule == lines.end() || lines.size() < 2) return {};
  return {rule + 1, lines.end() - 1};
}

// Down through All Metrics to the card.
void pickCard(Program& program, const std::string& name) {
  for (int i = 0; i < 40 && program.pickedRow().rfind("> " + name, 0) != 0; ++i)
    program.sendAndWaitForMove(kDown);
}

TEST_F(ProgramTest, TheDetailsScreenShowsEveryRowThatTheTerminalHasLinesFor) {
  struct Case {
    int columns;
    int rows;
    std::string card;
    std::size_t rowCount;
    std::string lastKey;
  } cases[] = {
      {80, 24, "NAS", 12, "update_status"},
      {120, 40, "Sel Resel Parameters", 20, "timestamp"},
  };
  for (const auto& c : cases) {
    Program program(dir, Start::Alone, c.rows, nullptr, c.columns);
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.waitForText("Dashboard")) << program.screen();
    program.send("2");
    ASSERT_TRUE(program.waitForText("> SIM Files")) << program.screen();
    pickCard(program, c.card);
    ASSERT_EQ(program.pickedRow(), "> " + c.card) << program.screen();
    program.send("\r");
    const std::string header = "LTE " + c.card;
    // The header, every row down to the last one, and empty lines below.
    EXPECT_TRUE(program.waitForScreen([&](const std::string& s) {
      std::vector<std::string> list = listLines(s);
      return list.size() > c.rowCount && list[0] == header &&
             list[c.rowCount].rfind("  " + c.lastKey + " ", 0) == 0;
    })) << c.card
        << "\n"
        << program.screen();
    std::vector<std::string> list = listLines(program.screen());
    auto rows = std::count_if(list.begin() + 1, list.end(),
                              [](const std::string& l) { return !l.empty(); });
    EXPECT_EQ(rows, static_cast<long>(c.rowCount)) << program.screen();
    program.send("q");
    EXPECT_TRUE(program.waitForExit().has_value());
  }
}

TEST_F(ProgramTest, CardsWaitingForDataFillTheTerminalAtStartAndWhenItGrowsAndPageByWhatShows) {
  std::string feed = dir + "/empty.feed";
  std::ofstream{feed};
  auto emptyFeed = [&] { ::setenv("QVS_METRIC_FEED", feed.c_str(), 1); };
  auto waitingCards = [](const std::vector<std::string>& list) {
    return std::count_if(list.begin(), list.end(), [](const std::string& l) {
      return l.size() > 3 && (l.ends_with("\u2026") || l.ends_with("unavailable"));
    });
  };
  // Used to the last line, or all but one that a section's blank line and
  // header would need two of.
  auto filled = [](const std::vector<std::string>& list) {
    return list.size() >= 2 && (!list.back().empty() || !list[list.size() - 2].empty());
  };

  std::vector<std::string> tall;
  {
    Program program(dir, Start::Alone, 50, emptyFeed, 120);
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.waitForText("Dashboard")) << program.screen();
    program.send("2");
    EXPECT_TRUE(program.waitForScreen([&](const std::string& s) {
      return s.find("> SIM Files") != std::string::npos && filled(listLines(s));
    })) << program.screen();
    tall = listLines(program.screen());
    EXPECT_GT(waitingCards(tall), 30) << program.screen();
    program.send("q");
    EXPECT_TRUE(program.waitForExit().has_value());
  }

  Program program(dir, Start::Alone, 24, emptyFeed, 120);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitForText("Dashboard")) << program.screen();
  program.send("2");
  ASSERT_TRUE(program.waitForText("> SIM Files")) << program.screen();
  EXPECT_TRUE(filled(listLines(program.screen()))) << program.screen();
  program.resize(120, 50);
  EXPECT_TRUE(program.waitForScreen([&](const std::string& s) { return listLines(s) == tall; }))
      << program.screen();

  // A page down picks the last card that showed; a page up goes back.
  std::vector<std::string> shown = listLines(program.screen());
  auto last = std::find_if(shown.rbegin(), shown.rend(),
                           [](const std::string& l) { return l.rfind("  ", 0) == 0; });
  ASSERT_NE(last, shown.rend());
  program.sendAndWaitForMove("\x1b[6~");
  EXPECT_EQ(program.pickedRow(), "> " + last->substr(2)) << program.screen();
  program.sendAndWaitForMove("\x1b[5~");
  EXPECT_EQ(program.pickedRow().rfind("> SIM Files", 0), 0u) << program.screen();
  program.send("q");
  EXPECT_TRUE(program.waitForExit().has_value());
}

TEST_F(ProgramTest, ASignalEndsTheRunWith128PlusItsNumberAfterTheTerminalIsBack) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    Program program(dir);
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.waitForText("Dashboard")) << program.screen();
    program.signal(sig);
    std::optional<int> status = program.waitForExit();
    ASSERT_TRUE(status.has_value()) << sig;
    ASSERT_TRUE(WIFEXITED(*status)) << sig;
    EXPECT_EQ(WEXITSTATUS(*status), 128 + sig);
    EXPECT_NE(program.output().rfind("\x1b[?25h\x1b[?1049l"), std::string::npos) << sig;
    EXPECT_TRUE(terminalModesAreTheirOwn(program.master())) << sig;
  }
}

TEST_F(ProgramTest, SuspendGivesTheTerminalBackAndResumeRedrawsInRawMode) {
  Program program(dir, Start::AsJob);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitForText("Dashboard")) << program.screen();
  EXPECT_FALSE(terminalModesAreTheirOwn(program.master()));

  program.send("\x1a");  // Ctrl-Z
  ASSERT_TRUE(program.waitUntilStopped(true));
  EXPECT_TRUE(terminalModesAreTheirOwn(program.master()));
  // What it wrote before it stopped may still be on its way.
  ASSERT_TRUE(program.waitForScreen([&](const std::string&) {
    return program.output().rfind("\x1b[?25h\x1b[?1049l") != std::string::npos;
  }));
  std::size_t left = program.output().rfind("\x1b[?25h\x1b[?1049l");
  EXPECT_EQ(program.output().find("\x1b[H", left), std::string::npos);

  program.signal(SIGCONT);
  ASSERT_TRUE(program.waitUntilStopped(false));
  ASSERT_TRUE(program.waitForScreen([&](const std::string&) {
    std::size_t back = program.output().rfind("\x1b[?1049h");
    return back != std::string::npos && back > left &&
           program.output().find("\x1b[H", back) != std::string::npos;
  }));
  EXPECT_FALSE(terminalModesAreTheirOwn(program.master()));
  // Keys act again instead of being printed.
  program.send("2");
  EXPECT_TRUE(program.waitForText("> SIM Files")) << program.screen();

  program.send("q");
  std::optional<int> status = program.waitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_TRUE(terminalModesAreTheirOwn(program.master()));
}

// Waits until the log file holds each of the texts, quits, and answers what
// the program wrote once it had left the screen.
std::string quitOnceLogged(Program& program, const std::string& log,
                           const std::vector<std::string>& texts) {
  bool logged = program.waitForScreen([&](const std::string&) {
    std::string text = readFile(log);
    return std::all_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return text.find(t) != std::string::npos; });
  });
  EXPECT_TRUE(logged) << readFile(log);
  program.send("q");
  std::optional<int> status = program.waitForExit();
  EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  const std::string& out = program.output();
  std::size_t left = out.rfind("\x1b[?25h\x1b[?1049l");
  EXPECT_NE(left, std::string::npos);
  return left == std::string::npos ? std::string() : out.substr(left);
}

TEST_F(ProgramTest, AFirstLaunchEndsWithoutErrors) {
  Program program(dir);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitForText("Dashboard")) << program.screen();
  // Both archives are looked for and found missing, as on every first
  // launch: the lines are logged all the same.
  std::string after = quitOnceLogged(
      program, dir + "/QVSInternal.log",
      {"error is: The file \u201cAllMetricsV3\u201d couldn\u2019t be opened because there is no "
       "such file.",
       "error is: The file \u201cdashboardMetricsV3\u201d couldn\u2019t be opened because there "
       "is no such file."});
  EXPECT_EQ(after.find(" logged"), std::string::npos) << after;
}

TEST_F(ProgramTest, TheErrorsOfTheRunAreSummedUpOnceTheTerminalIsBack) {
  // A damaged archive is an error; the next save replaces it.
  std::filesystem::create_directories(dir + "/Documents");
  std::ofstream(dir + "/Documents/AllMetricsV3", std::ios::binary) << "QVSKA\x01\x10\xff";
  const std::string log = dir + "/QVSInternal.log";
  Program program(dir);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitForText("Dashboard")) << program.screen();
  std::string after = quitOnceLogged(program, log, {"error is: The data couldn\u2019t be read"});
  EXPECT_NE(after.find("1 error was logged in " + log + "\r\n"), std::string::npos) << after;
}

TEST_F(ProgramTest, AFeedThatGoesBadWhileTheProgramRunsIsLoggedAndCounted) {
  const std::string feed = dir + "/copy.feed";
  std::filesystem::copy_file(QVS_SAMPLE_FEED, feed);
  Program program(dir, Start::Alone, kRows, [&] { ::setenv("QVS_METRIC_FEED", feed.c_str(), 1); });
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitForText("Dashboard")) << program.screen();
  std::filesystem::remove(feed);
  program.send("r");  // the next query reads the feed
  const std::string log = dir + "/QVSInternal.log";
  std::string after = quitOnceLogged(program, log, {"metric feed " + feed + ": cannot be read"});
  EXPECT_NE(after.find(" logged in " + log + "\r\n"), std::string::npos) << after;
}

// The sample feed with one bearer whose access point name holds a
// character of each width class and each invisible character.
std::string writeFeedWithAccessPointName(const std::string& dir, const std::string& apn) {
  std::string inner = std::string("\x08\x01\x1a") + static_cast<char>(apn.size()) + apn;
  std::string payload = std::string("\x08\x80\x89\xaf\x9d\xfd\x31\x10\x01\x1a") +
                        static_cast<char>(inner.size()) + inner;
  static const char* hex = "0123456789abcdef";
  std::string record = "0x3CD50D ";
  for (unsigned char b : payload) {
    record += hex[b >> 4];
    record += hex[b & 15];
  }
  std::istringstream sample(readFile(QVS_SAMPLE_FEED));
  std::string feed;
  for (std::string line; std::getline(sample, line);)
    feed += (line.rfind("0x3CD50D ", 0) == 0 ? record : line) + "\n";
  std::string path = dir + "/wide.feed";
  std::ofstream(path) << feed;
  return path;
}

TEST_F(ProgramTest, WideAndInvisibleCharactersOfAPayloadLeaveTheLayoutIntact) {
  const std::string apn =
      "\U0001F680\u2615\u231A\U0001F1E9\U0001F1EA\u4E2D\uFF21e\u0301|"
      "\u200B\uFEFF\u00AD\u200F\u061C\u202E|end";
  std::string feed = writeFeedWithAccessPointName(dir, apn);
  Program program(dir, Start::Alone, kRows, [&] { ::setenv("QVS_METRIC_FEED", feed.c_str(), 1); });
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitForText("Dashboard")) << program.screen();
  program.send("2");
  ASSERT_TRUE(program.waitForText("> SIM Files")) << program.screen();
  for (int i = 0; i < 30 && program.pickedRow() != "> Active Bearers"; ++i)
    program.sendAndWaitForMove(kDown);
  ASSERT_EQ(program.pickedRow(), "> Active Bearers") << program.screen();
  program.send("\r");
  ASSERT_TRUE(program.waitForText("|end\n")) << program.screen();

  std::istringstream rows(program.screen());
  std::vector<std::string> lines;
  for (std::string line; std::getline(rows, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kRows));
  EXPECT_EQ(lines.front(), "< All Metrics");
  EXPECT_EQ(lines.back().rfind("\u2191\u2193 pick", 0), 0u) << lines.back();
  auto row = std::find_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("|end") != std::string::npos; });
  ASSERT_NE(row, lines.end());
  // The value ends at the right edge: every character took the cells the
  // terminal gives it, and the invisible ones show as escapes.
  EXPECT_EQ(core::displayWidth(*row), static_cast<std::size_t>(kColumns)) << *row;
  EXPECT_NE(row->find("\U0001F680\u2615\u231A\U0001F1E9\U0001F1EA\u4E2D\uFF21e\u0301|"
                      "\\u200b\\ufeff\\xad\\u200f\\u061c\\u202e|end"),
            std::string::npos)
      << *row;
  for (const char* raw : {"\u200B", "\uFEFF", "\u00AD", "\u200F", "\u061C", "\u202E"})
    EXPECT_EQ(program.output().find(raw), std::string::npos);
  program.send("q");
  EXPECT_TRUE(program.waitForExit().has_value());
}

TEST_F(ProgramTest, WithoutATerminalItEndsAtOnceWithAnError) {
  struct Case {
    bool inputIsTerminal;
    std::string error;
  } cases[] = {
      {false, "error: standard input is not a terminal\n"},
      {true, "error: standard output is not a terminal\n"},
  };
  for (const auto& c : cases) {
    int out[2], err[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(err), 0);
    int master = -1, slave = -1;
    if (c.inputIsTerminal && ::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
      GTEST_SKIP() << "no pseudo-terminal";
    }
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int in = c.inputIsTerminal ? slave : ::open("/dev/null", O_RDONLY);
      ::dup2(in, 0);
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      setChildEnvironment(dir);
      ::execl(QVS_PROGRAM_PATH, QVS_PROGRAM_PATH, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    if (slave >= 0) ::close(slave);
    auto readAll = [](int fd) {
      std::string s;
      char buf[4096];
      for (;;) {
        struct pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(kDeadline / std::chrono::milliseconds(1))) <= 0) break;
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        s.append(buf, static_cast<std::size_t>(n));
      }
      return s;
    };
    std::string errors = readAll(err[0]);
    std::string printed = readAll(out[0]);
    int status = 0;
    auto end = Clock::now() + kDeadline;
    while (::waitpid(pid, &status, WNOHANG) == 0 && Clock::now() < end) ::usleep(10000);
    if (::waitpid(pid, &status, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << "still running: " << c.error;
    }
    ::close(out[0]);
    ::close(err[0]);
    if (master >= 0) ::close(master);
    ASSERT_TRUE(WIFEXITED(status)) << c.error;
    EXPECT_EQ(WEXITSTATUS(status), 1) << c.error;
    EXPECT_EQ(errors, c.error);
    EXPECT_EQ(printed, "");
  }
}

}  // namespace
