/*
 * Runs the archive store against real files in a temporary Documents directory and checks both
 * what the calls return and what they print. The fixture points the store at that directory
 * through the environment and captures the output from the start of each test. Tests make failures
 * by writing damaged bytes, by placing files that cannot be read, or through the hooks of the file
 * layer. Where a test has several steps with output, it clears the capture between them, so that
 * each check sees the lines of its own step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <unistd.h>
#include <cerrno>

#include "app/metrics/ArchiveStore.h"
#include "app/metrics/DefaultDashboardItems.h"
#include "platform/core/Files.h"
#include "platform/core/HostileFilesTestSupport.h"
#include "platform/log/Capture.h"
#include "platform/log/Sink.h"

namespace {

using core::Number;
using metrics::DashboardItem;
using metrics::DashboardItemList;
using metrics::MetricItem;
using metrics::MetricItemDictionary;
using testing::ElementsAre;
using testing::IsEmpty;

// The line for a graph that cannot be archived. It names no file, which tells it from the line of
// a failed disk write.
constexpr const char* kWriteError =
    "error is: The data couldn’t be written because it isn’t in the correct format.";

// A Documents directory of the test's own, with the settings put back
// afterwards.
class ArchiveStoreTest : public ::testing::Test {
 protected:
  // Notes the old settings before changing one; a variable that was not set is kept as nullopt, so
  // the destructor can tell it from an empty one. The process ID in the path keeps test processes
  // that run side by side apart.
  ArchiveStoreTest() {
    for (const char* name : {"QVS_DOCUMENTS_DIR", "XDG_DATA_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    documents_ = std::filesystem::temp_directory_path() /
                 ("archive-store-test-" + std::to_string(getpid())) / "Documents";
    std::filesystem::create_directories(documents_);
    setenv("QVS_DOCUMENTS_DIR", documents_.c_str(), 1);
  }
  ~ArchiveStoreTest() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        // Setting an empty value instead would leave the variable present, which it was not
        // before.
        unsetenv(name.c_str());
      }
    }
    // The parent goes too, since it was made for this process. Later tests in the process use the
    // same path and must find it empty.
    std::filesystem::remove_all(documents_.parent_path());
  }

  std::vector<std::string> printed() const { return capture_.texts(oslog::Stream::Stdout); }
  // The raw bytes, for comparing a file before and after a save. A file that cannot be opened
  // gives an empty string.
  std::string fileBytes(const char* name) const {
    std::ifstream in(documents_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Two items, one with a value and one without any, so a round trip covers both.
  static MetricItemDictionary store(const char* timestamp) {
    auto item = MetricItem::init("LTE", "Serving Cell Info", timestamp,
                                 {{{"dl_bw", Number::fromFloat(10.0f)}}});
    auto power = MetricItem::init("UMTS", "Tx Power", timestamp, {});
    return {{"LTE Serving Cell Info", item}, {"UMTS Tx Power", power}};
  }

  std::filesystem::path documents_;
  std::map<std::string, std::optional<std::string>> saved_;
  oslog::Capture capture_;
};

TEST_F(ArchiveStoreTest, RootsRoundTripThroughTheirFiles) {
  const MetricItemDictionary items = store("11/14/2023 22:13:20 UTC");
  ASSERT_TRUE(metrics::saveObject(metrics::kAllMetricsArchiveKey, items));
  EXPECT_TRUE(std::filesystem::exists(documents_ / "AllMetricsV3"));
  auto loadedItems = metrics::loadMetricItems("AllMetricsV3");
  ASSERT_TRUE(loadedItems);
  // Equal sizes, together with each saved key being found below, rule out additional entries.
  ASSERT_EQ(loadedItems->size(), 2u);
  for (const auto& [key, item] : items) EXPECT_EQ(*loadedItems->at(key), *item) << key;

  const DashboardItemList rows = metrics::veskDefaultDashboardItems();
  ASSERT_TRUE(metrics::saveObject(metrics::kDashboardArchiveKey, rows));
  auto loadedRows = metrics::loadDashboardItems("dashboardMetricsV3");
  ASSERT_TRUE(loadedRows);
  ASSERT_EQ(loadedRows->size(), rows.size());
  // Compares the items, not the pointers: loading makes new objects.
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(*(*loadedRows)[i], *rows[i]);

  // The Dashboard tells an empty saved list from no list.
  ASSERT_TRUE(metrics::saveObject(metrics::kDashboardArchiveKey, DashboardItemList{}));
  // The optional must hold a value even though the list in it has no rows.
  auto empty = metrics::loadDashboardItems("dashboardMetricsV3");
  ASSERT_TRUE(empty);
  EXPECT_THAT(*empty, IsEmpty());
  EXPECT_THAT(printed(), IsEmpty());
}

TEST_F(ArchiveStoreTest, MissingOrDamagedFilePrintsOneLineAndGivesNothing) {
  // The fixture's directory starts empty, so no archive exists at this point.
  EXPECT_FALSE(metrics::loadMetricItems("AllMetricsV3"));
  EXPECT_THAT(printed(), ElementsAre("error is: The file “AllMetricsV3” couldn’t be opened "
                                     "because there is no such file."));

  capture_.clear();
  // Written directly, past the archiver. The temporary stream closes at the end of the statement,
  // so the load sees the whole content.
  std::ofstream(documents_ / "dashboardMetricsV3", std::ios::binary) << "QVSKA\x01\x10\xff";
  EXPECT_FALSE(metrics::loadDashboardItems("dashboardMetricsV3"));
  EXPECT_THAT(printed(), ElementsAre("error is: The data couldn’t be read because it isn’t in "
                                     "the correct format."));
}

TEST_F(ArchiveStoreTest, EveryFailureCountsAsAnErrorOfTheRunButAnArchiveNotMadeYet) {
  const std::string path = (documents_ / "dashboardMetricsV3").string();
  struct Case {
    const char* name;
    std::function<void()> step;
    // How far the step must raise the run's error count.
    std::size_t errors;
  } cases[] = {
      {"no file yet", [] { metrics::loadDashboardItems(metrics::kDashboardArchiveKey); }, 0},
      {"damaged",
       [&] {
         std::ofstream(path, std::ios::binary) << "QVSKA\x01\x10\xff";
         metrics::loadDashboardItems(metrics::kDashboardArchiveKey);
         // Leaves no file behind for the next case.
         std::filesystem::remove(path);
       },
       1},
      {"unreadable",
       [&] {
         std::ofstream(path) << "x";
         // The file exists, but reading it fails with EIO, which is not the missing-file error and
         // therefore counts.
         core::test_hooks::failReadsOf(path, EIO);
         metrics::loadDashboardItems(metrics::kDashboardArchiveKey);
         core::test_hooks::failReadsOf("", 0);
         std::filesystem::remove(path);
       },
       1},
      {"failed save",
       [] {
         // Set right before the save, because it is the next write that fails.
         core::test_hooks::failNextWrite();
         metrics::saveObject(metrics::kDashboardArchiveKey, DashboardItemList{});
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    capture_.clear();
    // Only the difference matters, whatever earlier steps have added: 3 before and 4 after make 1.
    const std::size_t before = oslog::errorCount();
    c.step();
    EXPECT_EQ(oslog::errorCount() - before, c.errors);
    // Each prints its one line all the same.
    ASSERT_EQ(printed().size(), 1u);
    EXPECT_THAT(printed()[0], testing::StartsWith("error is: "));
  }
}

TEST_F(ArchiveStoreTest, AFileThatExistsButCannotBeReadIsToldApart) {
  const std::string path = (documents_ / "dashboardMetricsV3").string();
  for (const auto& hostile : core::testing::kHostileFiles) {
    SCOPED_TRACE(hostile.name);
    capture_.clear();
    core::testing::makeHostileFile(hostile.kind, path, core::kMaxReadFileSize);
    // Starts as the opposite of the expected answer, so the true below can only come from the
    // load.
    bool unreadable = false;
    EXPECT_FALSE(metrics::loadDashboardItems(metrics::kDashboardArchiveKey, &unreadable));
    EXPECT_TRUE(unreadable);
    ASSERT_EQ(printed().size(), 1u);
    EXPECT_THAT(printed()[0], testing::StartsWith("error is: The file “dashboardMetricsV3” "
                                                  "couldn’t be opened"));
    // Clears the path for the next kind of file, and after the last one for the missing-file check
    // below.
    core::testing::clearHostileFile(path);
  }
  // Missing and damaged files are no such case.
  bool unreadable = true;
  // Here the flag starts as true, so the load itself must have reset it. No file is left at the
  // path by now.
  EXPECT_FALSE(metrics::loadDashboardItems(metrics::kDashboardArchiveKey, &unreadable));
  EXPECT_FALSE(unreadable);
  std::ofstream(path, std::ios::binary) << "QVSKA\x01\x10\xff";
  // Set again because the load before left it false, which would hide a load that does not write
  // it.
  unreadable = true;
  EXPECT_FALSE(metrics::loadDashboardItems(metrics::kDashboardArchiveKey, &unreadable));
  EXPECT_FALSE(unreadable);
}

// Two names follow the pattern of a temporary file of an archive: a dot, the key, a dot and a
// suffix. The archive itself and the temporary file of another name must survive.
TEST_F(ArchiveStoreTest, StaleTemporaryFilesOfBothArchivesAreRemovedAtStart) {
  for (const char* name :
       {".AllMetricsV3.a1B2c3", ".dashboardMetricsV3.Zz9Yy8", "AllMetricsV3", ".notes.a1B2c3"})
    std::ofstream(documents_ / name) << "x";
  metrics::removeStaleArchiveFiles();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(documents_))
    names.push_back(entry.path().filename().string());
  // Unordered, because a directory is listed in no particular order.
  EXPECT_THAT(names, testing::UnorderedElementsAre("AllMetricsV3", ".notes.a1B2c3"));
}

TEST_F(ArchiveStoreTest, RootOfAnotherTypeGivesNothingWithoutALine) {
  // The roots are swapped on purpose: the dictionary goes under the dashboard's key and the list
  // under that of the metrics. Both are intact archives, so loadObject succeeds and only the
  // narrowing to the expected type fails.
  ASSERT_TRUE(metrics::saveObject(metrics::kDashboardArchiveKey, store("")));
  ASSERT_TRUE(
      metrics::saveObject(metrics::kAllMetricsArchiveKey, metrics::yoltDefaultDashboardItems()));
  ASSERT_TRUE(metrics::saveObject("Plain", archive::Object(core::Text("text"))));
  EXPECT_FALSE(metrics::loadDashboardItems("dashboardMetricsV3"));
  EXPECT_FALSE(metrics::loadMetricItems("AllMetricsV3"));
  EXPECT_FALSE(metrics::loadMetricItems("Plain"));
  EXPECT_FALSE(metrics::loadDashboardItems("Plain"));
  // An empty dictionary is no list of rows either.
  ASSERT_TRUE(metrics::saveObject(metrics::kDashboardArchiveKey, MetricItemDictionary{}));
  // An empty dictionary must not pass for an empty list, which would come back as a present value
  // without rows.
  EXPECT_FALSE(metrics::loadDashboardItems("dashboardMetricsV3"));
  // Covers the whole test, as the capture is never cleared in it: neither the saves nor the
  // refused loads print.
  EXPECT_THAT(printed(), IsEmpty());
}

TEST_F(ArchiveStoreTest, FailedSaveKeepsTheOldFile) {
  ASSERT_TRUE(
      metrics::saveObject(metrics::kDashboardArchiveKey, metrics::yoltDefaultDashboardItems()));
  // The reference for both failures below: the file must keep exactly these bytes.
  const std::string before = fileBytes("dashboardMetricsV3");

  // The disk fails after the new archive was begun.
  core::test_hooks::failNextWrite();
  EXPECT_FALSE(metrics::saveObject(metrics::kDashboardArchiveKey, DashboardItemList{}));
  ASSERT_EQ(printed().size(), 1u);
  // This failure happens while writing, so the line names the file.
  EXPECT_THAT(printed()[0], testing::StartsWith("error is: The file “dashboardMetricsV3”"));
  EXPECT_EQ(fileBytes("dashboardMetricsV3"), before);

  // The graph cannot be archived at all.
  capture_.clear();
  DashboardItemList withHole = metrics::veskDefaultDashboardItems();
  // The null element makes the archiver return an error, so saveArchivedData returns before it
  // writes anything.
  withHole.push_back(nullptr);
  EXPECT_FALSE(metrics::saveObject(metrics::kDashboardArchiveKey, withHole));
  EXPECT_THAT(printed(), ElementsAre(kWriteError));
  EXPECT_EQ(fileBytes("dashboardMetricsV3"), before);

  auto rows = metrics::loadDashboardItems("dashboardMetricsV3");
  ASSERT_TRUE(rows);
  // The 15 rows are those of the first save; the empty list of the failed write would give 0.
  EXPECT_EQ(rows->size(), 15u);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(documents_))
    names.push_back(entry.path().filename().string());
  EXPECT_THAT(names, ElementsAre("dashboardMetricsV3")) << "no temporary file is left behind";
}

}  // namespace
