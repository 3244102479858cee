#include "platform/vantrel/Vantrel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/dispatch/TestHarness.h"
#include "platform/ui/Device.h"
#include "platform/vantrel/CollectionFolder.h"
#include "platform/vantrel/Framework.h"
#include "platform/vantrel/TestSupport.h"
#include "platform/vantrel/VantrelFileInformation.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using testing::ScopedSetting;

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Every callback as a line, with whether it came on the test's thread.
class RecordingDelegate : public VantrelDelegate {
 public:
  void didCollectLogs(const std::optional<Array>& logs,
                      const std::optional<core::Error>& error) override {
    std::string line = "logs";
    if (logs) {
      for (const auto& element : *logs) {
        // The pointer form of any_cast answers null for another type instead of throwing, so a
        // foreign element shows up as "<other>".
        const auto* file = std::any_cast<std::shared_ptr<VantrelFileInformation>>(&element);
        line += file ? " " + (*file)->fileName() : " <other>";
        if (file) files.push_back(*file);
      }
    } else {
      line += " none";
    }
    add(line, error);
  }
  void didStateChanged(std::int64_t state, const std::optional<core::Error>& error,
                       const std::shared_ptr<VantrelConfiguration>& config) override {
    std::string line = "state " + std::to_string(state);
    if (config) {
      line += " " + config->activeConfig();
      if (config->maxNumberOfLogs()) line += " cap " + std::to_string(*config->maxNumberOfLogs());
    }
    add(line, error);
  }
  void configurationListAvailable(const std::optional<Array>& names) override {
    std::string line = "configurations";
    if (!names) line += " none";
    // This form of any_cast throws on another type, so tests may send only strings as names.
    for (const auto& n : names.value_or(Array{})) line += " " + std::any_cast<std::string>(n);
    add(line, std::nullopt);
  }

  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex);
    return lines_;
  }
  bool allOnOtherThreads() const {
    std::lock_guard lock(mutex);
    return !onTestThread_;
  }
  // Filled without the mutex, so read it only after lines() has waited for the logger. It gathers
  // the records of all batches, not just the last.
  std::vector<std::shared_ptr<VantrelFileInformation>> files;

 private:
  void add(std::string line, const std::optional<core::Error>& error) {
    std::lock_guard lock(mutex);
    if (error) line += " error " + std::to_string(error->code());
    lines_.push_back(std::move(line));
    // One callback on the test's thread is enough to set the flag, and nothing clears it again.
    if (std::this_thread::get_id() == testThread_) onTestThread_ = true;
  }
  mutable std::mutex mutex;
  std::vector<std::string> lines_;
  // Taken when the object is made, so the delegate has to be created on the test's own thread.
  std::thread::id testThread_ = std::this_thread::get_id();
  bool onTestThread_ = false;
};

class VantrelTest : public ::testing::Test {
 protected:
  VantrelTest()
      : root_(fs::temp_directory_path() /
              ("vantrel-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter_))),
        folder_("QVS_VANTREL_DIR", (root_ / "logs").string()),
        resources_("QVS_RESOURCES_DIR", (root_ / "resources").string()) {
    fs::create_directories(root_ / "resources");
    // The temporary stream closes at the end of this statement, so the list is complete before a
    // test asks for it. It holds a comment, a name with a cap and a name without one.
    std::ofstream(root_ / "resources" / "VantrelConfigurations.list")
        << "# test list\nDefault = 5\nLite\n";
    ui::registerRuntimeClass(kMainClassName);
    // create reads the folder setting at this moment, so folder_ must already be in place, and the
    // class must be registered or the result is null.
    vantrel_ = Vantrel::create();
    vantrel_->setDelegate(delegate_);
  }
  ~VantrelTest() override {
    // The logger goes first, while its folder and the harness are still there, as its destructor
    // may queue a closing line.
    vantrel_.reset();
    ui::unregisterRuntimeClass(kMainClassName);
    fs::remove_all(root_);
  }
  std::vector<std::string> lines() {
    // Without the wait, callbacks still queued would be missing from the lines, and files might
    // not be written yet.
    vantrel_->waitUntilIdle();
    return delegate_->lines();
  }
  void start(const std::string& name) {
    auto config = std::make_shared<VantrelConfiguration>();
    config->setActiveConfig(name);
    vantrel_->start(config);
  }
  std::string fileText(const std::string& name) const {
    std::ifstream in(root_ / "logs" / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Together with the process id this gives each fixture a folder of its own, also when several
  // test processes run at once.
  static inline int counter_ = 0;
  fs::path root_;
  // The settings come after root_, since their values are built from it, and put the old
  // environment back when the fixture goes.
  ScopedSetting folder_;
  ScopedSetting resources_;
  dispatch::TestHarness harness_{1717243200000};  // 2024-06-01 12:00:00 UTC
  std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
  std::shared_ptr<Vantrel> vantrel_;
};

TEST(VantrelFrameworkTest, TheSettingDecidesWhetherTheMainClassIsThere) {
  struct Case {
    std::optional<std::string> value;
    bool present;
  };
  // The comparison is exact, so "Absent" with a capital letter still loads the framework, as does
  // an unset variable.
  for (const Case& c : std::vector<Case>{
           {std::nullopt, true}, {"present", true}, {"absent", false}, {"Absent", true}}) {
    SCOPED_TRACE(c.value.value_or("(unset)"));
    ScopedSetting setting("QVS_VANTREL", c.value);
    loadFramework();
    EXPECT_EQ(isLoaded(), c.present);
    EXPECT_EQ(ui::classNamed("Vantrel") != nullptr, c.present);
    // Making a logger leaves the disk alone, as the folder is only created when a collection
    // begins.
    EXPECT_EQ(Vantrel::create() != nullptr, c.present);
  }
  // The last case leaves the class registered, which would carry over into later tests.
  ui::unregisterRuntimeClass(kMainClassName);
}

TEST(VantrelFrameworkTest, TheCollectionFolderFollowsTheSettingThenTheStateHome) {
  ScopedSetting home("HOME", "/home/u");
  {
    ScopedSetting named("QVS_VANTREL_DIR", "/tmp/logs");
    EXPECT_EQ(collectionFolder(), "/tmp/logs");
  }
  // Unset for the rest of the test, as this setting would win over the state home.
  ScopedSetting named("QVS_VANTREL_DIR", std::nullopt);
  {
    ScopedSetting state("XDG_STATE_HOME", "/var/state");
    EXPECT_EQ(collectionFolder(), "/var/state/QVSInternal/Vantrel");
  }
  // A relative value is ignored, so the path falls back to the one below HOME.
  ScopedSetting relative("XDG_STATE_HOME", "state");
  EXPECT_EQ(collectionFolder(), "/home/u/.local/state/QVSInternal/Vantrel");
}

TEST(VantrelFrameworkTest, ConfigurationListLines) {
  // Covers the spaces around name and cap, a carriage return before the newline and the highest
  // cap allowed, 100000.
  EXPECT_EQ(
      parseConfigurationList("# names\n\n Default = 5 \nLite\r\nBig=100000\n"),
      (std::vector<ConfigurationEntry>{{"Default", 5}, {"Lite", std::nullopt}, {"Big", 100000}}));
  // Bad caps, empty names and control characters drop their line only.
  EXPECT_EQ(parseConfigurationList("A = 0\nB = -1\nC = x\nD = 100001\n = 4\nE\x01\nF = 2"),
            (std::vector<ConfigurationEntry>{{"F", 2}}));
  EXPECT_THAT(parseConfigurationList(""), IsEmpty());
}

TEST(VantrelFrameworkTest, SizeTextsAndFileNameParts) {
  EXPECT_EQ(CollectionFolder::sizeText(0), "0 bytes");
  EXPECT_EQ(CollectionFolder::sizeText(999), "999 bytes");
  EXPECT_EQ(CollectionFolder::sizeText(1500), "1.5 KB");
  EXPECT_EQ(CollectionFolder::sizeText(2000000), "2.0 MB");
  EXPECT_EQ(CollectionFolder::safeNamePart("../a b/c.d"), "_._a_b_c.d");
}

TEST_F(VantrelTest, ACollectionWritesItsFileAndStopReportsTheFolder) {
  start("Default");
  // Ticks fall at 1 and 2 seconds; the third would be due at 3, after the stop.
  harness_.advance(dispatch::seconds(2.5));
  vantrel_->stop();
  EXPECT_THAT(lines(),
              ElementsAre("state 1 Default cap 5", "state 0", "logs Default-20240601-120000.log"));
  EXPECT_TRUE(delegate_->allOnOtherThreads());
  EXPECT_EQ(fileText("Default-20240601-120000.log"),
            "2024-06-01T12:00:00.000Z collection started with configuration Default\n"
            "2024-06-01T12:00:01.000Z collection tick 1\n"
            "2024-06-01T12:00:02.000Z collection tick 2\n"
            "2024-06-01T12:00:02.500Z collection stopped\n");
  ASSERT_EQ(delegate_->files.size(), 1u);
  // The four lines with their newlines take 71 + 43 + 43 + 44 = 201 bytes.
  EXPECT_EQ(delegate_->files[0]->fileSize(), "201 bytes");
  EXPECT_TRUE(delegate_->files[0]->timestamp().has_value());

  // No more ticks after the stop; a second collection of the same second
  // gets a name of its own, and stop lists both.
  harness_.advance(dispatch::seconds(3));
  // The clock now stands at 12:00:05.5, so both files are named after 120005. The second start
  // closes the first file and takes the name with "-2", which sorts ahead of the plain one.
  start("Lite");
  start("Lite");
  vantrel_->stop();
  EXPECT_THAT(lines().back(),
              "logs Default-20240601-120000.log Lite-20240601-120005-2.log "
              "Lite-20240601-120005.log");
  EXPECT_EQ(lines()[3], "state 1 Lite");

  vantrel_->reset();
  EXPECT_EQ(lines().back(), "state 0");
  EXPECT_FALSE(fs::exists(root_ / "logs" / "Default-20240601-120000.log"));
  EXPECT_THAT(vantrel_->requests(), ElementsAre("setDelegate", "start Default", "stop",
                                                "start Lite", "start Lite", "stop", "reset"));
}

TEST_F(VantrelTest, FailuresAreErrorsThroughTheCallbacks) {
  start("Nonexistent");
  EXPECT_EQ(lines().back(), "state 2 error 5");

  // The collection folder lies below a plain file: nothing can be written,
  // and there is nothing to list.
  std::ofstream(root_ / "file") << "x";
  // The new value counts only for the logger made below, as the folder's path is fixed at
  // creation.
  ScopedSetting blocked("QVS_VANTREL_DIR", (root_ / "file" / "logs").string());
  vantrel_ = Vantrel::create();
  vantrel_->setDelegate(delegate_);
  start("Default");
  vantrel_->stop();
  // The first line is from the old logger, which had the same delegate. Then the start fails with
  // error 1, as the folder can't be created. The stop has no open file to end and reports state 0,
  // and a folder that doesn't exist lists as empty without an error, hence the bare "logs".
  EXPECT_THAT(lines(), ElementsAre("state 2 error 5", "state 2 error 1", "state 0", "logs"));
}

TEST_F(VantrelTest, ANewLogFileIsMadeInTheFolderItselfNeverThroughALink) {
  // The collection's first two names are taken by links: one that points
  // nowhere and one to a file outside the folder.
  fs::create_directories(root_ / "logs");
  fs::create_symlink(root_ / "made-outside.log", root_ / "logs" / "Default-20240601-120000.log");
  std::ofstream(root_ / "kept-outside.log") << "keep";
  fs::create_symlink(root_ / "kept-outside.log", root_ / "logs" / "Default-20240601-120000-2.log");

  start("Default");
  EXPECT_THAT(lines(), ElementsAre("state 1 Default cap 5"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root_ / "made-outside.log")));
  std::ifstream kept(root_ / "kept-outside.log");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
  EXPECT_TRUE(fs::is_symlink(root_ / "logs" / "Default-20240601-120000.log"));
  EXPECT_TRUE(
      fs::is_regular_file(fs::symlink_status(root_ / "logs" / "Default-20240601-120000-3.log")));
  EXPECT_EQ(fileText("Default-20240601-120000-3.log"),
            "2024-06-01T12:00:00.000Z collection started with configuration Default\n");
}

TEST_F(VantrelTest, AConfigurationNameTooLongForAFileNameIsShortenedBeforeTheTimeStamp) {
  const std::string stamp = "-20240601-120000";
  struct Case {
    const char* what;
    std::string configuration;
    int collections;  // in the same second
    std::string fileName;
  };
  const std::vector<Case> cases = {
      {"fits exactly", std::string(235, 'a'), 1, std::string(235, 'a') + stamp + ".log"},
      {"one byte over", std::string(236, 'b'), 1, std::string(235, 'b') + stamp + ".log"},
      {"non-ASCII", repeated("\u00e9", 150), 1, std::string(235, '_') + stamp + ".log"},
      {"a second file of that second", std::string(300, 'c'), 2,
       std::string(233, 'c') + stamp + "-2.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path folder = root_ / c.what;
    CollectionFolder collection(folder.string());
    for (int i = 0; i < c.collections; ++i) {
      ASSERT_EQ(collection.begin(c.configuration, 1717243200000), std::nullopt);
    }
    EXPECT_EQ(collection.currentFileName(), c.fileName);
    EXPECT_LE(collection.currentFileName().size(), std::size_t{NAME_MAX});
    EXPECT_EQ(collection.finish(1717243200000), std::nullopt);
    std::ifstream in(folder / c.fileName);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first,
              "2024-06-01T12:00:00.000Z collection started with configuration " + c.configuration);
  }
}

TEST_F(VantrelTest, TheConfigurationListComesFromTheBundle) {
  vantrel_->getConfigurationList();
  EXPECT_EQ(lines().back(), "configurations Default Lite");
  // The path is looked up at each request, so the removed list is noticed without a new logger.
  fs::remove(root_ / "resources" / "VantrelConfigurations.list");
  vantrel_->getConfigurationList();
  EXPECT_EQ(lines().back(), "configurations none");
}

TEST_F(VantrelTest, ScriptedCallbacksArriveInOrderAndOnlyWhileTheDelegateLives) {
  auto config = std::make_shared<VantrelConfiguration>();
  config->setActiveConfig("X");
  // State 7 is none of the framework's own states: scripted values are passed on unchecked.
  vantrel_->sendStateChanged(7, core::Error("d", 9, "bad"), config);
  // A string where a file record belongs shows that the array reaches the delegate as it was
  // given.
  vantrel_->sendCollectedLogs(Array{std::string("not a record")}, std::nullopt);
  vantrel_->sendConfigurationList(Array{std::string("A"), std::string("B")});
  EXPECT_THAT(lines(), ElementsAre("state 7 X error 9", "logs <other>", "configurations A B"));
  EXPECT_TRUE(delegate_->allOnOtherThreads());

  auto weak = std::weak_ptr<RecordingDelegate>(delegate_);
  // The fixture held the only lasting strong reference, so this frees the old delegate. The new
  // one is not handed to the logger.
  delegate_ = std::make_shared<RecordingDelegate>();
  vantrel_->sendConfigurationList(std::nullopt);
  vantrel_->waitUntilIdle();
  // Had the logger kept its delegate strongly, the old one would still be alive here.
  EXPECT_TRUE(weak.expired());
  EXPECT_THAT(delegate_->lines(), IsEmpty());
}

}  // namespace
}  // namespace vantrel
