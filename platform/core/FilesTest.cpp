/*
 * Exercises the file helpers on a real scratch folder and compares contents, permission bits,
 * error codes and exact error texts. The fixture saves and clears the environment variables that
 * steer folder lookup, so a test sees only the settings it makes itself, and teardown puts the old
 * ones back. Test bodies write through writeFileAtomically or put, then look at the result through
 * readFile or std::filesystem. Environment, umask and the test hooks belong to the whole process,
 * so these tests must not share a process with others running at the same time.
 */
#include "platform/core/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/core/HostileFilesTestSupport.h"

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
      // The value is copied before unsetenv, which may invalidate the pointer from getenv. An
      // empty optional records "was not set", which differs from "was set to an empty string".
      saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
      unsetenv(name);
    }
    std::string pattern = (fs::temp_directory_path() / "core-files-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer and root_
    // can be taken from pattern only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    // A variable that was unset before the test is unset again, not set to an empty string.
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    // With an error code, remove_all reports a failure there instead of throwing out of teardown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  static void put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the text has been handed to the
    // file before the caller goes on.
    std::ofstream(path) << text;
  }

  fs::path root_;
  std::map<std::string, std::optional<std::string>> saved_;
};

// Takes the characters alone; the string's terminating NUL does not become part of the data.
Data bytes(const std::string& s) {
  return Data(s.begin(), s.end());
}

TEST_F(FilesTest, DocumentsDirectoryFollowsTheSettingsAndIsCreated) {
  // Each setting added below outranks the ones before it and the earlier ones stay set, so the
  // test checks precedence as well as the single lookups.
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
  // The base already ends in a slash, and the result must still hold just one.
  EXPECT_EQ(appendingPathComponent("/x/Documents/", "AllMetricsV3"), "/x/Documents/AllMetricsV3");
}

TEST_F(FilesTest, FailedWriteKeepsTheOldFile) {
  const std::string path = (root_ / "Documents/AllMetricsV3").string();
  fs::create_directories(root_ / "Documents");
  ASSERT_EQ(writeFileAtomically(path, bytes("old")), std::nullopt);

  // The hook strikes once the temporary file exists, so the cleanup path is covered too. It
  // applies to a single write, which is why the later write of the same contents succeeds.
  test_hooks::failNextWrite();
  std::optional<Error> error = writeFileAtomically(path, bytes("new contents"));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), kFileWriteUnknownError);
  EXPECT_EQ(error->localizedDescription(),
            "The file \u201CAllMetricsV3\u201D couldn\u2019t be saved in the folder "
            "\u201CDocuments\u201D.");
  EXPECT_EQ(readFile(path), bytes("old"));
  // directory_iterator also yields names starting with a dot, so a leftover hidden temporary file
  // would raise the count to 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "Documents"), fs::directory_iterator()),
            1);  // no temporary file left behind

  EXPECT_EQ(writeFileAtomically(path, bytes("new contents")), std::nullopt);
  EXPECT_EQ(readFile(path), bytes("new contents"));
  // Expects 0644, which holds under a umask that clears none of these bits, such as 022.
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
  // The folder exists, so it must be refused for its kind and not reported as missing. The same
  // Error object is reused and has to be overwritten.
  EXPECT_EQ(readFile(root_.string(), &error), std::nullopt);
  EXPECT_EQ(error.code(), kFileReadNotRegularFileError);

  // Missing parent folders are not created by a write; the error names the folder instead of the
  // file.
  std::optional<Error> write = writeFileAtomically((root_ / "Gone/x").string(), bytes("x"));
  ASSERT_TRUE(write);
  EXPECT_EQ(write->localizedDescription(), "The folder \u201CGone\u201D doesn\u2019t exist.");
  fs::create_directories(root_ / "dir");
  EXPECT_TRUE(writeFileAtomically((root_ / "dir").string(), bytes("x")));  // a folder stays
  EXPECT_TRUE(fs::is_directory(root_ / "dir"));
}

TEST_F(FilesTest, ReadRefusesWhatIsNotARegularFileWithinTheLimit) {
  using testing::FileKind;
  const std::string path = (root_ / "AllMetricsV3").string();
  struct Expected {
    std::int64_t code;
    const char* description;
  };
  // The default case takes the kinds that differ only in not being regular files; they share one
  // code and text. An I/O error gets the short text without a reason.
  auto expected = [](FileKind kind) -> Expected {
    switch (kind) {
      case FileKind::Oversized:
        return {kFileReadTooLargeError,
                " couldn\u2019t be opened because it is larger than 100 bytes."};
      case FileKind::Unreadable:
        return {kFileReadNoPermissionError,
                " couldn\u2019t be opened because you don\u2019t have permission to view it."};
      case FileKind::IoError:
        return {kFileReadUnknownError, " couldn\u2019t be opened."};
      default:
        return {kFileReadNotRegularFileError,
                " couldn\u2019t be opened because it isn\u2019t a regular file."};
    }
  };
  for (const auto& hostile : testing::kHostileFiles) {
    SCOPED_TRACE(hostile.name);
    // All kinds use the same path, so each round has to end with clearHostileFile before the next
    // one sets up its own. The limit of 100 is passed to every helper, because the expected texts
    // contain it.
    testing::makeHostileFile(hostile.kind, path, 100);
    Error error;
    EXPECT_EQ(readFile(path, &error, 100), std::nullopt);
    const Expected want = expected(hostile.kind);
    EXPECT_EQ(error.code(), want.code);
    EXPECT_EQ(error.localizedDescription(),
              "The file \u201CAllMetricsV3\u201D" + std::string(want.description));
    EXPECT_EQ(readFailureReason(error, 100), testing::refusalReason(hostile.kind, 100));
    testing::clearHostileFile(path);
  }
  // The limit is inclusive: 100 bytes pass a limit of 100.
  put(path, std::string(100, 'x'));
  EXPECT_EQ(readFile(path, nullptr, 100), bytes(std::string(100, 'x')));  // the limit itself
  EXPECT_EQ(sizeText(64 * 1024 * 1024), "64 MiB");
  EXPECT_EQ(sizeText(64 * 1024), "64 KiB");
}

TEST_F(FilesTest, RewrittenFilesGetAPrivateEnoughMode) {
  // Fixes the umask so the expected modes do not depend on who runs the test: 0666 less 022 is
  // 0644.
  const mode_t savedMask = ::umask(022);
  auto mode = [](const fs::path& p) {
    // symlink_status looks at the entry itself, so a link left in place would not pass with its
    // target's mode.
    return fs::symlink_status(p).permissions() & fs::perms::all;
  };
  const fs::perms rw_r__r__ = static_cast<fs::perms>(0644);
  const std::string path = (root_ / "dashboardMetricsV3").string();

  ASSERT_EQ(writeFileAtomically(path, bytes("new")), std::nullopt);
  EXPECT_EQ(mode(path), rw_r__r__);
  fs::permissions(path, static_cast<fs::perms>(0600));
  // The new mode keeps the bits common to both: 0644 and 0600 give 0600, while 0644 and 0666
  // further down give 0644.
  ASSERT_EQ(writeFileAtomically(path, bytes("narrow")), std::nullopt);
  EXPECT_EQ(mode(path), static_cast<fs::perms>(0600));  // a narrower old mode stays
  fs::permissions(path, static_cast<fs::perms>(0666));
  ASSERT_EQ(writeFileAtomically(path, bytes("wide")), std::nullopt);
  EXPECT_EQ(mode(path), rw_r__r__);  // a wider one does not

  // A symlink to a world-writable file lends nothing; the file behind it
  // stays as it was.
  const fs::path target = root_ / "shared";
  put(target, "target");
  fs::permissions(target, static_cast<fs::perms>(0666));
  // create_symlink fails when the name is taken, so the regular file has to go first.
  fs::remove(path);
  fs::create_symlink(target, path);
  ASSERT_EQ(writeFileAtomically(path, bytes("replaced")), std::nullopt);
  // The rename replaces the link, not the file it points to.
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(mode(path), rw_r__r__);
  EXPECT_EQ(mode(target), static_cast<fs::perms>(0666));
  EXPECT_EQ(readFile(target.string()), bytes("target"));

  ::umask(077);
  // Without the old file no earlier mode can narrow the result, so 0600 comes from the umask
  // alone: 0644 less 077.
  fs::remove(path);
  ASSERT_EQ(writeFileAtomically(path, bytes("private")), std::nullopt);
  EXPECT_EQ(mode(path), static_cast<fs::perms>(0600));  // the umask narrows new files
  ::umask(savedMask);
}

TEST_F(FilesTest, StaleTemporaryFilesOfTheTargetAreRemoved) {
  const fs::path docs = root_ / "Documents";
  // Only the first two names match: a dot, the target's name, a dot and six letters or digits. The
  // others are the target itself, suffixes of five and seven characters, another target's file and
  // a suffix with a hyphen.
  for (const char* name :
       {".AllMetricsV3.Ab12Cd", ".AllMetricsV3.zzzzzz", "AllMetricsV3", ".AllMetricsV3.short",
        ".AllMetricsV3.Ab12Cd7", ".dashboardMetricsV3.Ab12Cd", ".AllMetricsV3.ab-12c"})
    put(docs / name, "x");
  // The name fits the pattern, but it is a folder and must stay.
  fs::create_directories(docs / ".AllMetricsV3.Folder");
  EXPECT_EQ(removeStaleTemporaryFiles((docs / "AllMetricsV3").string()), 2u);
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(docs)) left.insert(entry.path().filename());
  EXPECT_EQ(left, (std::set<std::string>{"AllMetricsV3", ".AllMetricsV3.short",
                                         ".AllMetricsV3.Ab12Cd7", ".dashboardMetricsV3.Ab12Cd",
                                         ".AllMetricsV3.ab-12c", ".AllMetricsV3.Folder"}));
  // A missing folder counts as nothing to remove, not as a failure.
  EXPECT_EQ(removeStaleTemporaryFiles((root_ / "Missing/AllMetricsV3").string()), 0u);
}

TEST_F(FilesTest, BundleResourcesStayInsideTheirFolder) {
  put(root_ / "resources/lte.deviceconfig", "cfg");
  // This file really exists one level above the resources, so an empty answer for "../secret"
  // shows a refusal and not a failed lookup.
  put(root_ / "secret.deviceconfig", "no");
  put(root_ / "resources/README", "plain");
  setenv("QVS_RESOURCES_DIR", (root_ / "resources").c_str(), 1);
  const Bundle& bundle = Bundle::main();
  EXPECT_EQ(bundle.pathForResource("lte", "deviceconfig"),
            (root_ / "resources/lte.deviceconfig").string());
  // With an empty type no dot is appended to the name.
  EXPECT_EQ(bundle.pathForResource("README", ""), (root_ / "resources/README").string());
  EXPECT_EQ(bundle.pathForResource("umts", "deviceconfig"), std::nullopt);
  EXPECT_EQ(bundle.pathForResource("../secret", "deviceconfig"), std::nullopt);
  EXPECT_EQ(bundle.pathForResource("x/../../secret", "deviceconfig"), std::nullopt);
  EXPECT_EQ(bundle.pathForResource("", "deviceconfig"), std::nullopt);
  EXPECT_EQ(bundle.pathForResource("lte", "deviceconfig/.."), std::nullopt);

  EXPECT_EQ(bundle.bundleIdentifier(), std::nullopt);
  // The same bundle reference must see the new value, so the identifier may not be cached from the
  // call before.
  setenv("QVS_BUNDLE_IDENTIFIER", "com.example.qvs", 1);
  EXPECT_EQ(bundle.bundleIdentifier(), "com.example.qvs");
}

}  // namespace
}  // namespace core
