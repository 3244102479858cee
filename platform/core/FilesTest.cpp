#include "platform/core/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace core {
namespace {

namespace fs = std::filesystem;

// A scratch folder and the settings the file helpers read, restored after
// each test.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"QVS_DOCUMENTS_DIR", "XDG_DATA_HOME", "HOME", "QVS_RESOURCES_DIR",
                             "QVS_BUNDLE_IDENTIFIER"}) {
      const char* v = std::getenv(name);
      saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
      unsetenv(name);
    }
    std::string pattern = (fs::temp_directory_path() / "core-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  static void put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  fs::path root_;
  std::map<std::string, std::optional<std::string>> saved_;
};

Data bytes(const std::string& s) {
  return Data(s.begin(), s.end());
}

TEST_F(FilesTest, DocumentsDirectoryFollowsTheSettingsAndIsCreated) {
  setenv("HOME", (root_ / "home").c_str(), 1);
  EXPECT_EQ(documentsDirectory(), (root_ / "home/.local/share/QVSInternal/Documents").string());
  setenv("XDG_DATA_HOME", "relative/data", 1);  // ignored: not absolute
  EXPECT_EQ(documentsDirectory(), (root_ / "home/.local/share/QVSInternal/Documents").string());
  setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
  EXPECT_EQ(documentsDirectory(), (root_ / "data/QVSInternal/Documents").string());
  EXPECT_TRUE(fs::is_directory(root_ / "data/QVSInternal/Documents"));
  setenv("QVS_DOCUMENTS_DIR", (root_ / "docs/a").c_str(), 1);
  EXPECT_EQ(documentsDirectory(), (root_ / "docs/a").string());
  EXPECT_TRUE(fs::is_directory(root_ / "docs/a"));
  EXPECT_EQ(appendingPathComponent("/x/Documents/", "AllMetricsV3"), "/x/Documents/AllMetricsV3");
}

TEST_F(FilesTest, FailedWriteKeepsTheOldFile) {
  const std::string path = (root_ / "Documents/AllMetricsV3").string();
  fs::create_directories(root_ / "Documents");
  ASSERT_EQ(writeFileAtomically(path, bytes("old")), std::nullopt);

  test_hooks::failNextWrite();
  std::optional<Error> error = writeFileAtomically(path, bytes("new contents"));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), kFileWriteUnknownError);
  EXPECT_EQ(error->localizedDescription(),
            "The file \u201CAllMetricsV3\u201D couldn\u2019t be saved in the folder "
            "\u201CDocuments\u201D.");
  EXPECT_EQ(readFile(path), bytes("old"));
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "Documents"), fs::directory_iterator()),
            1);  // no temporary file left behind

  EXPECT_EQ(writeFileAtomically(path, bytes("new contents")), std::nullopt);
  EXPECT_EQ(readFile(path), bytes("new contents"));
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

TEST_F(FilesTest, ReadAndWriteErrorsDescribeTheFile) {
  Error error;
  EXPECT_EQ(readFile((root_ / "AllMetricsV3").string(), &error), std::nullopt);
  EXPECT_EQ(error.code(), kFileReadNoSuchFileError);
  EXPECT_EQ(error.localizedDescription(),
            "The file \u201CAllMetricsV3\u201D couldn\u2019t be opened because there is no such "
            "file.");
  EXPECT_EQ(readFile(root_.string(), &error), std::nullopt);
  EXPECT_EQ(error.code(), kFileReadUnknownError);

  std::optional<Error> write = writeFileAtomically((root_ / "Gone/x").string(), bytes("x"));
  ASSERT_TRUE(write);
  EXPECT_EQ(write->localizedDescription(), "The folder \u201CGone\u201D doesn\u2019t exist.");
  fs::create_directories(root_ / "dir");
  EXPECT_TRUE(writeFileAtomically((root_ / "dir").string(), bytes("x")));  // a folder stays
  EXPECT_TRUE(fs::is_directory(root_ / "dir"));
}

TEST_F(FilesTest, BundleResourcesStayInsideTheirFolder) {
  put(root_ / "resources/lte.deviceconfig", "cfg");
  put(root_ / "secret.deviceconfig", "no");
  put(root_ / "resources/README", "plain");
  setenv("QVS_RESOURCES_DIR", (root_ / "resources").c_str(), 1);
  const Bundle& bundle = Bundle::main();
  EXPECT_EQ(bundle.pathForResource("lte", "deviceconfig"),
            (root_ / "resources/lte.deviceconfig").string());
  EXPECT_EQ(bundle.pathForResource("README", ""), (root_ / "resources/README").string());
  EXPECT_EQ(bundle.pathForResource("umts", "deviceconfig"), std::nullopt);
  EXPECT_EQ(bundle.pathForResource("../secret", "deviceconfig"), std::nullopt);
  EXPECT_EQ(bundle.pathForResource("x/../../secret", "deviceconfig"), std::nullopt);
  EXPECT_EQ(bundle.pathForResource("", "deviceconfig"), std::nullopt);
  EXPECT_EQ(bundle.pathForResource("lte", "deviceconfig/.."), std::nullopt);

  EXPECT_EQ(bundle.bundleIdentifier(), std::nullopt);
  setenv("QVS_BUNDLE_IDENTIFIER", "com.example.qvs", 1);
  EXPECT_EQ(bundle.bundleIdentifier(), "com.example.qvs");
}

}  // namespace
}  // namespace core
