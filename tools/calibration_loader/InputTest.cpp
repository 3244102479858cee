// Inputs that are not what a calibration file is: things that are not
// regular files, streams without end, size words that claim gigabytes and
// names that would steer the terminal.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <streambuf>
#include <thread>

#include <gtest/gtest.h>

#include "platform/core/HostileFilesTestSupport.h"
#include "platform/display/TempFolder.h"
#include "tools/calibration_loader/BlockStream.h"
#include "tools/calibration_loader/TestDevice.h"
#include "tools/calibration_loader/stream/SampleCalibration.h"
#include "tools/calibration_loader/stream/StreamBuilder.h"

namespace loader {
namespace {

using calstream::code;
using calstream::StreamBuilder;
using core::testing::FileKind;
using testing::RunResult;
using testing::TestDevice;
using TempFolder = display::testing::TempFolder;

constexpr std::uint32_t kHugeSize = 0xFFFFFFFFu;

// More than any pass may read, and little enough that a tool that reads
// without a limit still ends.
constexpr std::uint64_t kEndless = 4 * pass_input_limit;

// A standard input of `total` bytes: `head`, then `body` over and over.
class EndlessInput : public std::streambuf {
 public:
  EndlessInput(core::Data head, core::Data body, std::uint64_t total = kEndless)
      : head_(std::move(head)), body_(std::move(body)), left_(total) {}
  std::uint64_t taken() const { return taken_ - static_cast<std::uint64_t>(egptr() - gptr()); }

 protected:
  int_type underflow() override {
    chunk_.clear();
    if (!headDone_) {
      chunk_.assign(head_.begin(), head_.end());
      headDone_ = true;
    }
    while (chunk_.size() < (1 << 16)) chunk_.insert(chunk_.end(), body_.begin(), body_.end());
    chunk_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(chunk_.size(), left_)));
    if (chunk_.empty()) return traits_type::eof();
    left_ -= chunk_.size();
    taken_ += chunk_.size();
    char* begin = reinterpret_cast<char*>(chunk_.data());
    setg(begin, begin, begin + chunk_.size());
    return traits_type::to_int_type(*begin);
  }

 private:
  core::Data head_, body_;
  core::Data chunk_;
  bool headDone_ = false;
  std::uint64_t left_;
  std::uint64_t taken_ = 0;
};

RunResult runOn(EndlessInput& input) {
  std::istream in(&input);
  TestDevice d;
  return d.run({"-i", "-"}, in);
}

// --- Not regular files ---

const core::testing::HostileFile kNotRegular[] = {
    {FileKind::Fifo, "a FIFO"},
    {FileKind::Directory, "a folder"},
    {FileKind::DeviceLink, "a symlink to /dev/zero"},
};

TEST(InputTest, AFolderMatchThatIsNotARegularFileIsRefusedAtOnce) {
  for (const auto& kind : kNotRegular) {
    SCOPED_TRACE(kind.name);
    TempFolder folder;
    folder.write("System/Library/Display/P587/0-a", "");
    core::testing::makeHostileFile(kind.kind,
                                   (folder.path() / "System/Library/Display/P587/0-a").string(), 0);
    for (const char* source : {"--fs", "--launchd_boot"}) {
      TestDevice d("P587");
      d.platform.files.setDeviceRoot(folder.path().string());
      RunResult r = d.run({source});
      EXPECT_EQ(r.code, 1) << source;
      EXPECT_EQ(r.err, "error: Could not open input file '/System/Library/Display/P587/0-a'\n")
          << source;
    }
  }
}

TEST(InputTest, AnInputFileThatIsAFolderOrADeviceIsRefused) {
  TempFolder folder;
  for (const auto& kind : {kNotRegular[1], kNotRegular[2]}) {
    SCOPED_TRACE(kind.name);
    std::string path = (folder.path() / "input").string();
    core::testing::makeHostileFile(kind.kind, path, 0);
    RunResult r = TestDevice().run({"-i", path});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "error: Could not open input file '" + path + "'\n");
    core::testing::clearHostileFile(path);
  }
}

TEST(InputTest, AnInputFifoIsReadAsAStream) {
  TempFolder folder;
  std::string fifo = (folder.path() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // No writer: the stream ends at once.
  RunResult r = TestDevice().run({"-i", fifo});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "info: Processing " + fifo + "\nerror: Unexpected EOF on input\n");

  // A pipe with a writer, as a shell's process substitution hands it over.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  core::Data sample = calstream::sampleCalibration();
  std::thread writer([&] {
    std::size_t done = 0;
    while (done < sample.size()) {
      ssize_t n = ::write(ends[1], sample.data() + done, sample.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(ends[1]);
  });
  std::string path = "/dev/fd/" + std::to_string(ends[0]);
  r = TestDevice().run({"-i", path});
  writer.join();
  ::close(ends[0]);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err.rfind("info: Processing " + path + "\n", 0), 0u) << r.err;
}

// --- Streams without end ---

TEST(InputTest, AnEndlessStreamEndsAtThePassLimit) {
  // Blocks of a kind that nobody reads, for ever.
  EndlessInput unknown({}, StreamBuilder().block(code("JUNK"), 0, {1, 2, 3}).data());
  RunResult r = runOn(unknown);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "error: Input exceeds 64 MiB in one pass\n");
  EXPECT_LE(unknown.taken(), pass_input_limit + (1 << 16));

  // A stream that ends exactly at the limit still ends with its own error.
  EndlessInput exact(StreamBuilder()
                         .header(code("JUNK"), 0, static_cast<std::uint32_t>(pass_input_limit / 4))
                         .data(),
                     core::Data(4096, 0), pass_input_limit);
  r = runOn(exact);
  EXPECT_EQ(r.err, "error: Unexpected EOF on input\n");
  EXPECT_EQ(exact.taken(), pass_input_limit);
}

struct ChildRun {
  std::uint64_t peakGrowth = ~0ull;  // bytes
  bool asExpected = false;
};

// Runs `run` in a child and measures how far the peak resident size grows
// meanwhile, so that neither the test's own memory nor the other tests'
// count.
ChildRun inChild(const std::function<bool()>& run) {
  ChildRun result;
  int ends[2];
  if (::pipe(ends) != 0) return result;
  pid_t child = ::fork();
  if (child == 0) {
    auto kib = [](const char* field) -> std::uint64_t {
      std::ifstream status("/proc/self/status");
      for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stoull(line.substr(std::strlen(field)));
      return 0;
    };
    // The peak starts again from what is resident now.
    std::ofstream("/proc/self/clear_refs") << "5";
    std::uint64_t before = kib("VmRSS:");
    bool expected = run();
    std::uint64_t growth = (kib("VmHWM:") - before) * 1024;
    ssize_t written = ::write(ends[1], &growth, sizeof growth);
    ::_exit(written == sizeof growth && expected ? 0 : 1);
  }
  ::close(ends[1]);
  if (::read(ends[0], &result.peakGrowth, sizeof result.peakGrowth) != sizeof result.peakGrowth)
    result.peakGrowth = ~0ull;
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  result.asExpected = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// What AddressSanitizer keeps resident besides the bytes that are touched:
// an eighth of them, as shadow.
constexpr std::uint64_t shadowOf(std::uint64_t bytes) {
  return kAddressSanitizer ? bytes / 8 : 0;
}

TEST(InputTest, AHugeSizeWordDoesNotGrowMemory) {
  constexpr std::uint64_t kMiB = 1 << 20;
  struct Case {
    const char* kind;
    core::Data head;
    std::string err;
    std::uint64_t bound;
  } cases[] = {
      // A kind with a largest size is refused on its header.
      {"BCAL", StreamBuilder().header(code("BCAL"), 0x10000, kHugeSize).data(),
       "error: Could not configure BCAL block\n\n", 8 * kMiB},
      // Any other payload is read only up to the pass limit.
      {"BLAH", StreamBuilder().header(code("BLAH"), 0x10000, kHugeSize).data(),
       "error: Input exceeds 64 MiB in one pass\n", 8 * kMiB},
      // A payload within the limit is held as its bytes arrive, once.
      {"BLAH within the limit",
       StreamBuilder()
           .header(code("BLAH"), 0x10000, static_cast<std::uint32_t>(15 * kMiB + 3))
           .data(),
       "error: Could not configure BLAH block\n\n",
       pass_input_limit + shadowOf(pass_input_limit) + 8 * kMiB},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    ChildRun run = inChild([&] {
      EndlessInput zeros(c.head, core::Data(4096, 0));
      RunResult r = runOn(zeros);
      return r.code == 1 && r.err == c.err;
    });
    EXPECT_TRUE(run.asExpected) << "another outcome than: " << c.err;
    EXPECT_LT(run.peakGrowth, c.bound) << run.peakGrowth / kMiB << " MiB";
  }
}

TEST(InputTest, KindsWithALargestSizeAreRefusedOnTheirHeader) {
  struct Case {
    const char* kind;
    core::Data stream;
    const char* out;
    const char* err;
  } cases[] = {
      {"BCAL", StreamBuilder().header(code("BCAL"), 0x10000, 13044).data(), "",
       "error: Could not configure BCAL block\n\n"},
      {"BLSP",
       StreamBuilder()
           .header(code("ADCL"), 0x10000, kHugeSize)
           .header(code("BLSP"), 0x10000, 21)
           .data(),
       "", "error: Could not process BLSP block\n\n"},
      {"LCOD",
       StreamBuilder()
           .header(code("ADCL"), 0x10000, kHugeSize)
           .header(code("LCOD"), 0x30000, 0x10000000)
           .data(),
       "parser_error: unexpected block size 268435456\n",
       "error: Could not configure LCOD block\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Endless zeros after the header: reading the payload would end at the
    // pass limit instead.
    EndlessInput zeros(c.stream, core::Data(4096, 0));
    RunResult r = runOn(zeros);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

// --- Paths ---

TEST(InputTest, ADeviceTypeCannotLeadOutOfTheDeviceFolder) {
  TempFolder outside;
  TempFolder folder;
  // A calibration file where the climbing pattern would find it.
  outside.write("cal/0-x", calstream::sampleCalibration());
  folder.write("System/Library/Display/K514/0-a", calstream::sampleCalibration());
  std::string up;
  for (auto p = (folder.path() / "System/Library/Display").lexically_normal(); p != p.root_path();
       p = p.parent_path())
    up += "../";
  std::string type = up.substr(0, up.size() - 1) + outside.path().string() + "/cal";
  TestDevice d(type);
  d.platform.files.setDeviceRoot(folder.path().string());
  RunResult r = d.run({"--fs"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.find("Processing"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("error: No files matched '/System/Library/Display/"), std::string::npos)
      << r.err;
  // Nor can an input path of the device's tree.
  TestDevice input;
  input.platform.files.setDeviceRoot(folder.path().string());
  std::string climbing = "/System/" + up + outside.path().string() + "/cal/0-x";
  r = input.run({"-i", climbing});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.rfind("error: Could not open input file", 0), 0u) << r.err;
}

TEST(InputTest, PathsShowControlCharactersEscaped) {
  TempFolder folder;
  folder.write("System/Library/Display/P587/0-a\nb\x1b[2J", calstream::sampleCalibration());
  TestDevice d("P587");
  d.platform.files.setDeviceRoot(folder.path().string());
  RunResult r = d.run({"--fs"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err.rfind("info: Processing /System/Library/Display/P587/0-a\\x0ab\\x1b[2J\n", 0), 0u)
      << r.err;

  r = TestDevice().run({"-i", "no\nsuch\tfile"});
  EXPECT_EQ(r.err, "error: Could not open input file 'no\\x0asuch\\x09file'\n");

  TestDevice type("P\n1");
  type.platform.files.setDeviceRoot(folder.path().string());
  r = type.run({"--fs"});
  EXPECT_NE(r.err.find("error: No files matched '/System/Library/Display/P\\x0a1/0-*'\n"),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace loader
