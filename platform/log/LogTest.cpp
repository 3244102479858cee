/*
 * Exercises the log path from the logging calls down to the bytes on disk. The LogTest cases send
 * lines into an installed Capture, or hand entries straight to a default sink, and compare what
 * arrives. The LogFileTest cases use LogFile or the default sink in a scratch folder and read the
 * files back. The installed sink, the environment and the error count belong to the whole process,
 * so tests end a Capture with its scope, unset their variables and measure the count as a
 * difference.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/HostileFilesTestSupport.h"
#include "platform/log/Capture.h"
#include "platform/log/LogFile.h"
#include "platform/log/Logger.h"
#include "platform/log/Sink.h"

namespace oslog {
namespace {

using ::testing::ElementsAre;

TEST(LogTest, CaptureRecordsEveryStreamInOrder) {
  Capture capture;
  const Logger dashboard{"com.example.app", "dashboard"};
  const Logger metric{"com.example.app", "metric-related"};
  dashboard.log("updated dashboard metrics");
  metric.error("no config");
  defaultLog().log("[QVSInternal-4] addZOQConfigForAppId begins");
  systemLog("-[TBMWrapper removeZOQConfigForAppid:]: error=0 msg=ok");
  standardOutput("object saved");
  dashboard.info("i");
  dashboard.debug("d");
  metric.fault("f");

  EXPECT_THAT(
      capture.entries(),
      ElementsAre(
          Entry{Stream::Unified, Level::Default, "com.example.app", "dashboard",
                "updated dashboard metrics"},
          Entry{Stream::Unified, Level::Error, "com.example.app", "metric-related", "no config"},
          Entry{Stream::Unified, Level::Default, "", "",
                "[QVSInternal-4] addZOQConfigForAppId begins"},
          Entry{Stream::System, Level::Default, "", "",
                "-[TBMWrapper removeZOQConfigForAppid:]: error=0 msg=ok"},
          Entry{Stream::Stdout, Level::Default, "", "", "object saved"},
          Entry{Stream::Unified, Level::Info, "com.example.app", "dashboard", "i"},
          Entry{Stream::Unified, Level::Debug, "com.example.app", "dashboard", "d"},
          Entry{Stream::Unified, Level::Fault, "com.example.app", "metric-related", "f"}));

  EXPECT_THAT(capture.texts("dashboard"), ElementsAre("updated dashboard metrics", "i", "d"));
  EXPECT_THAT(capture.texts(Stream::Stdout), ElementsAre("object saved"));
  EXPECT_THAT(capture.defaultLogTexts(),
              ElementsAre("[QVSInternal-4] addZOQConfigForAppId begins"));
  ASSERT_TRUE(capture.find("no config"));
  EXPECT_EQ(capture.find("no config")->level, Level::Error);
  // Lookup compares the whole text: a mere prefix of a recorded line does not match.
  EXPECT_FALSE(capture.contains("no conf"));
  capture.clear();
  EXPECT_TRUE(capture.entries().empty());
}

TEST(LogTest, TheErrorCountTakesErrorAndFaultLinesAndThePrintedFailures) {
  Capture capture;
  const Logger metric{"com.example.app", "metric-related"};
  // The count runs for the whole process and has no reset, so earlier tests may have raised it;
  // only the difference is checked.
  const std::size_t before = errorCount();
  metric.error("no config");
  metric.fault("f");
  standardOutputError("error is: The file \u201cAllMetricsV3\u201d couldn\u2019t be opened.");
  // Lines that only look like errors are none.
  standardOutput(
      "error is: The file \u201cAllMetricsV3\u201d couldn\u2019t be opened because "
      "there is no such file.");
  metric.log("error in the text only");
  systemLog("error=0 msg=ok");
  // The three are metric.error, metric.fault and standardOutputError; the level decides, so the
  // Default-level lines that mention an error add nothing.
  EXPECT_EQ(errorCount() - before, 3u);
  // A printed failure is printed as any other line.
  EXPECT_EQ(capture.texts(Stream::Stdout).front(),
            "error is: The file \u201cAllMetricsV3\u201d couldn\u2019t be opened.");
}

TEST(LogTest, NestedCapturePutsThePreviousSinkBack) {
  Capture outer;
  {
    // While both captures live, the newer one receives the lines; the end of this scope must put
    // outer back, not the default sink, or the last check finds nothing.
    Capture inner;
    standardOutput("inner");
    EXPECT_THAT(inner.texts(Stream::Stdout), ElementsAre("inner"));
  }
  standardOutput("outer");
  EXPECT_THAT(outer.texts(Stream::Stdout), ElementsAre("outer"));
}

TEST(LogTest, LinesFromSeveralThreadsAreAllKeptInTheirOrder) {
  Capture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each thread logs under its own category, so its lines can be picked out later; how the four
    // threads interleave is left open, and only the order within one thread is checked.
    threads.emplace_back([t] {
      const Logger logger{"s", "thread" + std::to_string(t)};
      for (int i = 0; i < 200; ++i) logger.log(std::to_string(i));
    });
  }
  // All writers must have finished before the entries are read; 4 threads with 200 lines each give
  // the 800 expected.
  for (auto& thread : threads) thread.join();
  ASSERT_EQ(capture.entries().size(), 800u);
  for (int t = 0; t < 4; ++t) {
    auto texts = capture.texts("thread" + std::to_string(t));
    ASSERT_EQ(texts.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(texts[i], std::to_string(i));
  }
}

TEST(LogTest, DefaultSinkAppendsPrefixedLinesToTheNamedFile) {
  // The process id keeps test runs going on at the same time apart, and the remove drops a
  // leftover file, since the sink appends to what is there.
  const auto path = std::filesystem::temp_directory_path() /
                    ("qvs-log-test-" + std::to_string(::getpid()) + ".log");
  std::filesystem::remove(path);
  ::setenv("QVS_LOG_FILE", path.c_str(), 1);
  {
    // The sink reads the variable while it is being made, so the variable is set before this; the
    // scope destroys the sink before the file is read.
    auto sink = makeDefaultSink();
    sink->write({Stream::Unified, Level::Default, "com.example.app", "dashboard", "saved"});
    sink->write({Stream::Unified, Level::Error, "", "", "default log"});
    sink->write({Stream::System, Level::Default, "", "", "f: error=1 msg=m"});
    sink->write({Stream::Unified, Level::Fault, "sub", "", "no category"});
  }
  ::unsetenv("QVS_LOG_FILE");
  std::ifstream in(path);
  std::stringstream content;
  content << in.rdbuf();
  std::filesystem::remove(path);
  EXPECT_EQ(content.str(),
            "Default [com.example.app:dashboard] saved\n"
            "Error [] default log\n"
            "Default [syslog] f: error=1 msg=m\n"
            "Fault [sub] no category\n");
}

// Opens the path anew on each call, so after a rotation it sees the file that now has that name; a
// missing file reads as an empty string.
std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// A scratch folder for log files, removed afterwards.
class LogFileTest : public ::testing::Test {
 protected:
  LogFileTest() {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a string literal.
    char pattern[] = "/tmp/qvs-logfile-XXXXXX";
    dir_ = ::mkdtemp(pattern);
  }
  // Runs after a failed ASSERT too, so neither the variables nor the folder reach the next test.
  ~LogFileTest() override {
    ::unsetenv("QVS_LOG_FILE");
    ::unsetenv("QVS_LOG_MAX_BYTES");
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

TEST_F(LogFileTest, RotatesAtTheCapKeepingOnePreviousFile) {
  const std::string path = (dir_ / "QVSInternal.log").string();
  std::ofstream(path) << std::string(90, 'o') << "\n";  // an earlier run's lines count
  std::string error;
  auto file = LogFile::open(path, 100, error);
  ASSERT_TRUE(file) << error;
  file->append("first 123");  // 10 bytes: 91 + 10 would pass the cap
  EXPECT_EQ(fileText(path + ".1"), std::string(90, 'o') + "\n");
  for (int i = 0; i < 10; ++i) file->append("line " + std::to_string(i) + "...");  // 10 bytes each
  EXPECT_EQ(fileText(path + ".1"),
            "first 123\nline 0...\nline 1...\nline 2...\nline 3...\n"
            "line 4...\nline 5...\nline 6...\nline 7...\nline 8...\n");
  EXPECT_EQ(fileText(path), "line 9...\n");
  EXPECT_FALSE(std::filesystem::exists(path + ".2"));
}

TEST_F(LogFileTest, TheCapIsASetting) {
  // A value that cannot be used answers why, and the default for a reader
  // that does not ask.
  struct Case {
    const char* value;
    std::uint64_t cap;
    std::string problem;
  } cases[] = {
      {nullptr, LogFile::kDefaultMaxBytes, ""},
      {"", LogFile::kDefaultMaxBytes, ""},
      {"1048576", 1048576, ""},
      {"4096", 4096, ""},
      {"4095", LogFile::kDefaultMaxBytes, "4095 is below the minimum of 4096"},
      {"0", LogFile::kDefaultMaxBytes, "0 is below the minimum of 4096"},
      {"10MB", LogFile::kDefaultMaxBytes, "\"10MB\" is not a decimal number of bytes"},
      {"-1", LogFile::kDefaultMaxBytes, "\"-1\" is not a decimal number of bytes"},
      {"99999999999999999999", LogFile::kDefaultMaxBytes,
       "\"99999999999999999999\" is not a decimal number of bytes"},
  };
  // Each case is asked twice, without and with a place for the problem: the cap must be the same,
  // and the text stays empty for a usable value. The twenty nines exceed the 64-bit maximum, so
  // overflow is reported like a malformed number.
  for (const auto& c : cases) {
    if (c.value) {
      ::setenv("QVS_LOG_MAX_BYTES", c.value, 1);
    } else {
      ::unsetenv("QVS_LOG_MAX_BYTES");
    }
    EXPECT_EQ(LogFile::maxBytesSetting(), c.cap) << (c.value ? c.value : "unset");
    std::string problem;
    EXPECT_EQ(LogFile::maxBytesSetting("QVS_LOG_MAX_BYTES", &problem), c.cap);
    EXPECT_EQ(problem, c.problem);
  }
  EXPECT_EQ(LogFile::kDefaultMaxBytes, 10u * 1024 * 1024);
}

TEST_F(LogFileTest, ANamedFileWhoseFolderIsMissingWarnsAndLogsToStandardError) {
  const auto missing = dir_ / "no/such/folder";
  ::setenv("QVS_LOG_FILE", (missing / "QVSInternal.log").c_str(), 1);
  ::testing::internal::CaptureStderr();
  {
    // Capturing starts before the sink is made because the warning is written by its constructor,
    // ahead of the first line.
    auto sink = makeDefaultSink();
    sink->write({Stream::Unified, Level::Default, "sub", "cat", "still shown"});
  }
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "warning: cannot open the log file " + (missing / "QVSInternal.log").string() +
                     ": its folder does not exist; logging to standard error\n"
                     "Default [sub:cat] still shown\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "no"));
}

TEST_F(LogFileTest, AFifoThatNothingReadsIsRefusedWithoutBlocking) {
  const std::string path = (dir_ / "fifo").string();
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  std::string error;
  // A blocking open for writing would wait here for a reader and hang the test; the refusal must
  // come back at once with its reason.
  EXPECT_FALSE(LogFile::open(path, LogFile::kDefaultMaxBytes, error));
  EXPECT_EQ(error, "it is a FIFO that nothing reads");
}

TEST_F(LogFileTest, ALogOfRegularFilesOnlyRefusesEveryOtherKindWithoutBlocking) {
  using core::testing::FileKind;
  const std::string path = (dir_ / "uploads.log").string();
  // Each kind is put at the same path and cleared at the end of its round, so the open after the
  // loop finds the name free and creates a regular file.
  for (FileKind kind : {FileKind::Fifo, FileKind::Directory, FileKind::DeviceLink}) {
    core::testing::makeHostileFile(kind, path, 0);
    // A FIFO is refused even while something reads it.
    int reader = kind == FileKind::Fifo ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    std::string error;
    // With a reader attached, a non-blocking open for writing would succeed, so only a check of
    // the file's kind can refuse the FIFO.
    EXPECT_FALSE(LogFile::open(path, LogFile::kDefaultMaxBytes, error, true))
        << static_cast<int>(kind);
    EXPECT_EQ(error, "it is not a regular file");
    if (reader >= 0) ::close(reader);
    core::testing::clearHostileFile(path);
  }
  std::string error;
  auto file = LogFile::open(path, LogFile::kDefaultMaxBytes, error, true);
  ASSERT_TRUE(file) << error;
  EXPECT_TRUE(file->appendWhole("a\nb\n"));
  EXPECT_EQ(fileText(path), "a\nb\n");
}

TEST_F(LogFileTest, WhatAFullDiskCutsShortIsCutBack) {
  const std::string path = (dir_ / "uploads.log").string();
  std::ofstream(path) << std::string(99, 'o') << "\n";
  std::string error;
  auto file = LogFile::open(path, LogFile::kDefaultMaxBytes, error);
  ASSERT_TRUE(file) << error;
  {
    // With 100 bytes in place and a limit of 110, only 10 of the 21 bytes can be written; the size
    // must return to 100, not stay at 110.
    core::testing::FileSizeLimit full(110);
    EXPECT_FALSE(file->appendWhole(std::string(20, 'r') + "\n"));
    EXPECT_EQ(std::filesystem::file_size(path), 100u);
    // append returns nothing, so only the size shows that this 22-byte line was dropped whole; the
    // 5 bytes after it then fit, ending at 105.
    file->append("a line over the limit");
    EXPECT_EQ(std::filesystem::file_size(path), 100u);
    EXPECT_TRUE(file->appendWhole("fits\n"));
  }
  EXPECT_TRUE(file->appendWhole("more\n"));
  EXPECT_EQ(fileText(path), std::string(99, 'o') + "\nfits\nmore\n");
}

TEST_F(LogFileTest, AnotherLogNamesItsOwnCapSetting) {
  ::setenv("QVS_UPLOAD_LOG_MAX_BYTES", "8192", 1);
  ::setenv("QVS_LOG_MAX_BYTES", "4096", 1);
  // The two values differ so that reading the wrong variable would show; the fixture clears only
  // the app log's variables, so this test unsets the other one itself.
  EXPECT_EQ(LogFile::maxBytesSetting("QVS_UPLOAD_LOG_MAX_BYTES"), 8192u);
  EXPECT_EQ(LogFile::maxBytesSetting(), 4096u);
  ::unsetenv("QVS_UPLOAD_LOG_MAX_BYTES");
}

}  // namespace
}  // namespace oslog
