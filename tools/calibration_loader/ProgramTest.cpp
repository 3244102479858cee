// Runs the built program on the sample device, as a person would: with a
// fresh state folder, so the device folder is made from the sample.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The sample calibration's SPUC block is sent while it is read, its BLAH
// block names its data version, and its LatLeak and version 3 PDC tables
// print their bins.
constexpr const char* kSampleOutput =
    "upload_stream: Upload of SPUC file successful\n"
    "parser_info: Processing BLAH data version 1\n"
    "LLC Bin = 50, data version = 7\n"
    "parser_info: PDC bin interpolation, bin = 1.5\n"
    "All done\n";

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_ = fs::temp_directory_path() / ("loader-program-" + std::to_string(::getpid()));
    fs::remove_all(state_);
    fs::create_directories(state_);
  }
  void TearDown() override { fs::remove_all(state_); }

  // Runs the program with the shell words `args` in a clean environment.
  Outcome run(const std::string& args, const std::string& environment = "") {
    std::string command = "env -u QVS_DISPLAY_DEVICE -u QVS_DEVICE_PROFILE XDG_STATE_HOME='" +
                          state_.string() + "' " + environment +
                          " '" IOVMB_KSR_LOADER_PROGRAM "' " + args + " >'" +
                          (state_ / "out").string() + "' 2>'" + (state_ / "err").string() + "'";
    int status = std::system(command.c_str());
    Outcome o;
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = readAll(state_ / "out");
    o.err = readAll(state_ / "err");
    return o;
  }
  fs::path device() const { return state_ / "IOVMB_KSR_Loader/device"; }

  fs::path state_;
};

TEST_F(ProgramTest, LoadsTheSampleDeviceFromTheStoreAndTheFolder) {
  Outcome o = run("-F");
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, kSampleOutput);
  EXPECT_EQ(o.err.rfind("info: fetching signed bundle from KSR\n", 0), 0u) << o.err;
  ASSERT_TRUE(fs::exists(device() / "registry.txt"));
  // Normal mode was switched off for the uploads and on again at the end.
  EXPECT_NE(readAll(device() / "registry.txt").find("\nNormalModeEnable = true\n"),
            std::string::npos);
  // Every table of the sample reached the driver, in the fixed order.
  std::string uploads = readAll(device() / "uploads.log");
  std::size_t at = 0;
  for (const char* selector : {"34:", "45:", "46:", "51:", "4:", "2:", "7:", "26:", "25:", "35:",
                               "37:", "26:", "25:", "53:", "52:"}) {
    at = uploads.find(std::string("SetBlock selector ") + selector, at);
    EXPECT_NE(at, std::string::npos) << selector;
  }

  o = run("--fs");
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, kSampleOutput);
  EXPECT_EQ(o.err.rfind("info: Processing /System/Library/Display/K514/0-panel.cal\n", 0), 0u)
      << o.err;

  o = run("-i - <'" + (device() / "ksr/panel.cal").string() + "'");
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, kSampleOutput);
}

TEST_F(ProgramTest, ErrorsAndUsage) {
  Outcome o = run("-n -F");
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.err.find("error: Cannot use -n in normal mode, please switch to auto mode\n"),
            std::string::npos)
      << o.err;
  // The SPUC block and the parser's requests went to the driver while the
  // container was read.
  EXPECT_EQ(o.out,
            "upload_stream: Upload of SPUC file successful\n"
            "parser_info: Processing BLAH data version 1\n");

  constexpr const char* kUsage = "usage: " IOVMB_KSR_LOADER_PROGRAM " [-n] [-C] (-F | -i <infile>";
  o = run("");
  EXPECT_EQ(o.code, 2);
  EXPECT_EQ(o.err.rfind(kUsage, 0), 0u) << o.err;

  // The usage text comes before the device folder is touched: the default
  // one is not made, a missing one is no error.
  fs::remove_all(device());
  for (const char* args : {"", "-x", "-F --fs", "-i"}) {
    o = run(args);
    EXPECT_EQ(o.code, 2) << args;
    EXPECT_EQ(o.err.rfind(kUsage, 0), 0u) << o.err;
    EXPECT_FALSE(fs::exists(device())) << args;
    o = run(args, "QVS_DISPLAY_DEVICE='" + (state_ / "nowhere").string() + "'");
    EXPECT_EQ(o.code, 2) << args;
    EXPECT_EQ(o.err.rfind(kUsage, 0), 0u) << o.err;
  }

  o = run("-F", "QVS_DISPLAY_DEVICE='" + (state_ / "nowhere").string() + "'");
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err,
            "error: the device folder " + (state_ / "nowhere").string() + " does not exist\n");
}

TEST_F(ProgramTest, TheUploadLogFramesEachRunAndOneThatIsNoFileFailsTheUploadsAtOnce) {
  Outcome o = run("-F");
  EXPECT_EQ(o.code, 0) << o.err;
  std::string uploads = readAll(device() / "uploads.log");
  EXPECT_EQ(uploads.rfind("run ", 0), 0u);
  EXPECT_NE(uploads.find(" -F, device " + device().string() + " (K514)\n"), std::string::npos);
  EXPECT_TRUE(uploads.ends_with("\nrun ended with exit status 0\n"));

  fs::remove(device() / "uploads.log");
  ASSERT_EQ(::mkfifo((device() / "uploads.log").c_str(), 0644), 0);
  o = run("-F", "timeout 120");  // before, the first upload waited for a reader
  EXPECT_EQ(o.code, 1) << o.err;
  EXPECT_NE(o.err.find("info: Parser SetBlock failed with 0xe00002ca\n"), std::string::npos)
      << o.err;
}

}  // namespace
