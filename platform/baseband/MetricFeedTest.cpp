/*
 * Checks the metric feed from both ends: text given straight to parse, and files on disk given to
 * load. The parse tests cover accepted syntax, the error line and reason for each kind of damage,
 * and the different line ends. The load test covers files that are refused before parsing and one
 * whose damage is found by parse. Accepted records are also formatted and parsed again, to compare
 * the two directions.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/baseband/MetricFeed.h"
#include "platform/core/HostileFilesTestSupport.h"

namespace {

using tbm::sim::FeedRecord;
using tbm::sim::MetricFeed;

TEST(MetricFeedTest, ReadsRecordsCommentsAndBlankLines) {
  // One line per freedom of the syntax: a payload split by a blank, leading blanks and a tab, hex
  // digits of either case, a missing payload, and a last line without a line end.
  auto feed = MetricFeed::parse(
      "# recorded on a test device\n"
      "\n"
      "0x3C40C2 08e807 1001\r\n"
      "  0x0ca100\t0A0b   # trailing comment\n"
      "0x3CD301\n"  // an empty payload is a message with no fields
      "0xFFFFFFFF 00");
  ASSERT_FALSE(feed.error);
  EXPECT_EQ(feed.records, (std::vector<FeedRecord>{{0x3C40C2, {0x08, 0xe8, 0x07, 0x10, 0x01}},
                                                   {0x0CA100, {0x0a, 0x0b}},
                                                   {0x3CD301, {}},
                                                   {0xFFFFFFFF, {0x00}}}));
  EXPECT_EQ(MetricFeed::parse(MetricFeed::format(feed.records)).records, feed.records);
  EXPECT_TRUE(MetricFeed::parse("").records.empty());

  // The longest records read back after formatting.
  std::vector<FeedRecord> longest{{0xFFFFFFFF, core::Data(MetricFeed::kMaxPayloadLength, 0xab)}};
  // The formatted line has 10 characters of ID, a blank and 65536 digits, 65547 in all, which
  // stays below the line limit of 66560.
  EXPECT_EQ(MetricFeed::parse(MetricFeed::format(longest)).records, longest);
}

TEST(MetricFeedTest, DamageGivesTheLineAndNoRecords) {
  std::string manyRecords;
  // The <= makes 4097 lines, one more than allowed, so the error falls on the last.
  for (std::size_t i = 0; i <= MetricFeed::kMaxRecords; ++i) manyRecords += "0x1 00\n";
  struct Case {
    const char* name;
    std::string text;
    std::size_t line;
    const char* reason;
  };
  // Columns count from 1 over the whole line: in "0x3C40C2 0g" the ID takes 1 to 8, the blank 9,
  // and the g stands at 11. The NUL case passes its length, 9, since a plain literal would end at
  // the NUL. The overlong line is padded with blanks, which would parse if its length were not
  // checked first.
  const Case cases[] = {
      {"bad hex", "0x3C40C2 0a\n0x3C40C2 0g\n", 2, "not a hex digit (column 11)"},
      {"odd length", "0x3C40C2 0a0\n", 1, "odd number of hex digits"},
      {"no 0x", "# c\n3C40C2 0a\n", 2, "metric ID is not"},
      {"id too long", "0x123456789 0a\n", 1, "metric ID is not"},
      {"id not hex", "0x3C4Z 0a\n", 1, "metric ID is not"},
      {"nul byte", std::string("0x1 0a\0000\n", 9), 1, "not a hex digit"},
      {"line too long", "0x1 00\n0x1 00" + std::string(MetricFeed::kMaxLineLength, ' ') + "\n", 2,
       "line longer than 66560 bytes"},
      {"payload too long", "0x1 " + std::string(2 * MetricFeed::kMaxPayloadLength + 2, 'a'), 1,
       "payload longer than 32768 bytes"},
      {"too many records", manyRecords, MetricFeed::kMaxRecords + 1, "more than 4096 records"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto feed = MetricFeed::parse(c.text);
    // ASSERT and not EXPECT, because the lines below dereference the error.
    ASSERT_TRUE(feed.error);
    EXPECT_EQ(feed.error->line, c.line);
    EXPECT_NE(feed.error->reason.find(c.reason), std::string::npos) << feed.error->reason;
    EXPECT_TRUE(feed.records.empty());
  }
}

TEST(MetricFeedTest, EveryLineEndReadsAsTheSameRecords) {
  const std::vector<FeedRecord> expected{{0x3C40C2, {0x08, 0x01}}, {0x0CA100, {}}, {0x1, {0xff}}};
  struct Case {
    const char* name;
    std::string text;
  };
  // In the mixed case "\n\r" is two line ends and so leaves a blank line between them, while
  // "\r\n" is one.
  const Case cases[] = {
      {"LF", "# c\n0x3C40C2 0801\n0x0CA100\n\n0x1 ff\n"},
      {"CR LF", "# c\r\n0x3C40C2 0801\r\n0x0CA100\r\n\r\n0x1 ff\r\n"},
      {"CR", "# c\r0x3C40C2 0801\r0x0CA100\r\r0x1 ff\r"},
      {"mixed", "# c\r0x3C40C2 0801\r\n0x0CA100\n\r0x1 ff\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto feed = MetricFeed::parse(c.text);
    ASSERT_FALSE(feed.error) << feed.error->reason;
    EXPECT_EQ(feed.records, expected);
    // Line numbers count every kind of line end.
    auto damaged = MetricFeed::parse(c.text + "0xZ");
    ASSERT_TRUE(damaged.error);
    EXPECT_EQ(damaged.error->line, 6u);
  }
}

TEST(MetricFeedTest, LoadRefusesFilesThatAreNotARegularFeed) {
  // The process ID in the name keeps test processes running at the same time from sharing the
  // file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("metric-feed-test-" + std::to_string(getpid()) + ".feed"))
                               .string();
  for (const auto& hostile : core::testing::kHostileFiles) {
    SCOPED_TRACE(hostile.name);
    core::testing::makeHostileFile(hostile.kind, path, MetricFeed::kMaxFileSize);
    auto feed = MetricFeed::load(path);
    // Removed before the assertions, as a failing ASSERT leaves the test at once.
    core::testing::clearHostileFile(path);
    ASSERT_TRUE(feed.error);
    EXPECT_EQ(MetricFeed::errorMessage(path, *feed.error),
              "metric feed " + path + ": " +
                  core::testing::refusalReason(hostile.kind, MetricFeed::kMaxFileSize));
  }
  auto feed = MetricFeed::load("/nonexistent/x.feed");
  ASSERT_TRUE(feed.error);
  EXPECT_EQ(MetricFeed::errorMessage("/nonexistent/x.feed", *feed.error),
            "metric feed /nonexistent/x.feed: cannot be read");

  std::ofstream(path) << "0x3C4E04 0801\r0x3C4E04 zz\r";
  feed = MetricFeed::load(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(feed.error);
  EXPECT_EQ(MetricFeed::errorMessage(path, *feed.error),
            "metric feed " + path +
                " line 2: payload holds a character that is not a hex digit (column 10)");
}

}  // namespace
