#include <fcntl.h>
#include <glob.h>
#include <sys/file.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/HostileFilesTestSupport.h"
#include "platform/device/DeviceSettings.h"
#include "platform/device/Zelvane.h"
#include "platform/display/DeviceFolder.h"
#include "platform/display/Platform.h"
#include "platform/display/TempFolder.h"
#include "platform/display/UploadLog.h"

namespace display {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using testing::TempFolder;

void writeAll(const TempFolder& folder, const std::string& relative, const std::string& text) {
  folder.write(relative, text);
}

TEST(RegistryTest, PropertiesParentsAndFailingSets) {
  Registry r;
  RegistryEntry panel = r.addEntry("IOVelmarPanel", "panel");
  RegistryEntry fb = r.addEntry(kFramebufferServiceClass, "display", panel);
  r.putProperty(fb, "NormalModeEnable", core::Number::fromBool(true));
  EXPECT_EQ(r.serviceMatching(kFramebufferServiceClass), fb);
  EXPECT_EQ(r.serviceMatching("IODTNVRAM"), kNoEntry);
  EXPECT_EQ(r.parentEntry(fb, kServicePlane), panel);
  EXPECT_EQ(r.parentEntry(fb, "Other"), kNoEntry);
  EXPECT_FALSE(r.copyProperty(fb, "Panel_ID"));
  EXPECT_FALSE(r.copyProperty(99, "NormalModeEnable"));

  std::vector<std::string> told;
  r.onPropertySet = [&](RegistryEntry, const std::string& key) {
    told.push_back(key);
    return true;
  };
  EXPECT_EQ(r.setProperty(fb, "NormalModeEnable", core::Number::fromBool(false)), 0);
  EXPECT_EQ(*r.copyProperty(fb, "NormalModeEnable"), core::Value(core::Number::fromBool(false)));
  // The callback hears of the set that succeeds and not of the one the fault refuses, so told
  // holds one name, and the old value survives the refusal.
  r.faults.failingSets.insert("NormalModeEnable");
  EXPECT_NE(r.setProperty(fb, "NormalModeEnable", core::Number::fromBool(true)), 0);
  EXPECT_EQ(*r.copyProperty(fb, "NormalModeEnable"), core::Value(core::Number::fromBool(false)));
  EXPECT_EQ(told, std::vector<std::string>{"NormalModeEnable"});
}

// Checks that the recorded calls hold copies of the block's scalars and of the memory its address
// field names, and that scripted results are used up per selector.
TEST(FramebufferTest, RecordsEachCallWithTheBytesItPointsTo) {
  Framebuffer f;
  f.setService(7);
  IOVelmarDisplayRef display = nullptr;
  ASSERT_EQ(f.IOVelmarGetMainDisplay(&display), 0u);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(f.IOVelmarGetServiceObject(display), 7u);

  std::vector<std::uint8_t> stream = {1, 2, 3, 4, 5};
  std::vector<std::uint8_t> config(360, 0);
  auto address = reinterpret_cast<std::uintptr_t>(stream.data());
  // Selector 35 carries the stream's address, low byte first, in bytes 344 to 351 and its length,
  // 5 here, at 352.
  for (int i = 0; i < 8; ++i) config[344 + i] = static_cast<std::uint8_t>(address >> (8 * i));
  config[352] = 5;
  // Two busy answers wait for selector 35. The selector 2 call between them returns 0 and uses
  // none up, so the third call with 35 is the first to succeed.
  f.scriptResult(35, kIOVelmarBusy, 2);
  std::uint32_t scalars[] = {3, 4};
  EXPECT_EQ(f.IOVelmarSetBlock(display, 35, config.data(), 360, nullptr, 0), kIOVelmarBusy);
  EXPECT_EQ(f.IOVelmarSetBlock(display, 2, stream.data(), 5, scalars, 2), 0u);
  EXPECT_EQ(f.IOVelmarSetBlock(display, 35, config.data(), 360, nullptr, 0), kIOVelmarBusy);
  // The first call must still show 1 to 5 afterwards, while the last, made after this line, shows
  // zeros.
  stream.assign(5, 0);  // the caller's buffer is gone after the call
  EXPECT_EQ(f.IOVelmarSetBlock(display, 35, config.data(), 360, nullptr, 0), 0u);

  ASSERT_EQ(f.calls().size(), 4u);
  EXPECT_EQ(f.calls()[0].pointed, (core::Data{1, 2, 3, 4, 5}));
  EXPECT_EQ(f.calls()[1].scalars, (std::vector<std::uint32_t>{3, 4}));
  EXPECT_FALSE(f.calls()[1].pointed);
  EXPECT_EQ(f.calls()[3].pointed, (core::Data{0, 0, 0, 0, 0}));
  EXPECT_EQ(f.callsWith(35).size(), 3u);
  EXPECT_EQ(formatSetBlockCall(f.calls()[1]),
            "SetBlock selector 2: 5 bytes, scalars {3, 4}, result 0x0\n"
            "  0000  01 02 03 04 05\n");
  f.IOVelmarRelease(display);
  EXPECT_EQ(f.openDisplays(), 0);
}

// A connect can fail in two ways: with an error code, or with 0 and no handle. Callers must check
// both the result and the pointer, and a set-block on a null handle answers no device.
TEST(FramebufferTest, ConnectFailures) {
  Framebuffer f;
  IOVelmarDisplayRef display = nullptr;
  f.faults.connectResult = kIOVelmarNoDevice;
  EXPECT_EQ(f.IOVelmarGetMainDisplay(&display), kIOVelmarNoDevice);
  EXPECT_EQ(display, nullptr);
  f.faults = {};
  f.faults.noHandle = true;
  EXPECT_EQ(f.IOVelmarGetMainDisplay(&display), 0u);
  EXPECT_EQ(display, nullptr);
  EXPECT_EQ(f.IOVelmarSetBlock(nullptr, 4, nullptr, 0, nullptr, 0), kIOVelmarNoDevice);
}

TEST(FactoryStoreTest, ItemsNeedTheUnsealedOptionAndReportMisses) {
  FactoryStore s;
  std::vector<std::string> lines;
  s.TMKSRLogSetHandler([&](const std::string& line) { lines.push_back(line); });
  // An instance may be a text, bytes turned into upper-case hex, or a number in decimal; an empty
  // text gives none.
  EXPECT_EQ(s.TMKSRCreateInstanceString(core::Value("P1")), "P1");
  EXPECT_EQ(s.TMKSRCreateInstanceString(core::Data{0x0a, 0xbc}), "0ABC");
  EXPECT_EQ(s.TMKSRCreateInstanceString(core::Number::fromInt64(42)), "42");
  EXPECT_FALSE(s.TMKSRCreateInstanceString(core::Value("")));
  s.putItem("ADCL", "P1", {1, 2});
  core::Dictionary options{{"CopyAllowUnsealed", core::Number::fromBool(true)}};
  EXPECT_EQ(s.TMKSRSealingMapCopyLocalData("ADCL", "P1", &options, nullptr), (core::Data{1, 2}));
  std::optional<core::Value> error;
  EXPECT_FALSE(s.TMKSRSealingMapCopyLocalData("SDCl", "P1", &options, &error));
  EXPECT_TRUE(error);
  // The item exists, but without the option it is withheld.
  EXPECT_FALSE(s.TMKSRSealingMapCopyLocalData("ADCL", "P1", nullptr, nullptr));
  // As many lines as calls that have failed so far: the empty instance, the missing item and the
  // missing options.
  EXPECT_EQ(lines.size(), 3u);
  s.faults.instanceString = true;
  EXPECT_FALSE(s.TMKSRCreateInstanceString(core::Value("P1")));
}

TEST(SystemInfoTest, AnswersLikeTheCLibrary) {
  SystemInfo s;
  s.set("hw.targettype", "K514");
  char buffer[128];
  // On return length counts the closing zero byte, so K514 takes 5. A buffer given as 4 is
  // therefore too small and fails with -1, like an unknown name.
  std::size_t length = sizeof buffer;
  EXPECT_EQ(s.sysctlbyname("hw.targettype", buffer, &length), 0);
  EXPECT_STREQ(buffer, "K514");
  EXPECT_EQ(length, 5u);
  length = 4;
  EXPECT_EQ(s.sysctlbyname("hw.targettype", buffer, &length), -1);
  EXPECT_EQ(s.sysctlbyname("hw.model", buffer, &length), -1);
}

// The brackets in the folder's name are special to glob(): put into the pattern unescaped,
// weird[*] would match only a folder called weird*. The paths come back as the device sees them,
// without the root.
TEST(FileSystemTest, DeviceTreeLiesInTheFolderAndGlobDoesNotSort) {
  TempFolder root;
  writeAll(root, "weird[*]/System/Library/Display/K514/0-b", "b");
  writeAll(root, "weird[*]/System/Library/Display/K514/0-a", "a");
  writeAll(root, "weird[*]/System/Library/Display/K514/1-c", "c");
  FileSystem files((root.path() / "weird[*]").string());
  auto result = files.glob("/System/Library/Display/K514/0-*");
  ASSERT_EQ(result.code, 0);
  // The order is not promised, so the test sorts before it compares.
  std::sort(result.paths.begin(), result.paths.end());
  EXPECT_EQ(result.paths, (std::vector<std::string>{"/System/Library/Display/K514/0-a",
                                                    "/System/Library/Display/K514/0-b"}));
  EXPECT_EQ(files.glob("/System/Library/Display/K514/2-*").code, GLOB_NOMATCH);
  std::FILE* f = files.openForReading("/System/Library/Display/K514/1-c");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f), 'c');
  std::fclose(f);
}

// One full round: copy a sample, load it, change it, check the files after the DeviceFolder is
// gone, then load the changed folder into a new Platform.
TEST(DeviceFolderTest, LoadsTheFolderAndWritesWhatTheDeviceKeeps) {
  TempFolder sample;
  writeAll(sample, "sysctl.txt", "# system\nhw.targettype = K514\n");
  writeAll(sample, "device.profile", "DisplayPanelIdentity = PANEL-1\n");
  writeAll(sample, "registry.txt",
           "# the display\n[panel]\nclass = IOVelmarPanel\nllc-red = <00800000>\n\n"
           "[display]\nclass = IOVelmarFramebuffer\nparent = panel\nNormalModeEnable = true\n"
           "Panel_ID = \"42\"\n[nvram]\nclass = IODTNVRAM\n");
  writeAll(sample, "ksr/items.txt", "# items\nADCL PANEL-1 panel.bin\nSDCl X empty.bin\n");
  writeAll(sample, "ksr/panel.bin", std::string("\x01\x02", 2));
  writeAll(sample, "ksr/empty.bin", "");
  writeAll(sample, "framebuffer.txt", "# busy twice\n37 = 0xE00002D5 2\n");
  TempFolder state;
  // The parent folder does not exist yet, so makeDeviceFolder() has to create it.
  std::string folder = (state.path() / "a/device").string();
  ASSERT_FALSE(makeDeviceFolder(folder, sample.path().string()));
  ASSERT_TRUE(fs::exists(folder + "/registry.txt"));

  device::resetForTesting();
  // Declared outside the block so that it outlives the DeviceFolder, whose destructor clears the
  // platform's callbacks.
  Platform p;
  {
    DeviceFolder device(folder);
    ASSERT_FALSE(device.load(p));
    char type[128];
    std::size_t length = sizeof type;
    EXPECT_EQ(p.system.sysctlbyname("hw.targettype", type, &length), 0);
    EXPECT_STREQ(type, "K514");
    EXPECT_EQ(ZLGetStringAnswer("DisplayPanelIdentity"), "PANEL-1");
    RegistryEntry fb = p.registry.serviceMatching(kFramebufferServiceClass);
    IOVelmarDisplayRef display = nullptr;
    ASSERT_EQ(p.framebuffer.IOVelmarGetMainDisplay(&display), 0u);
    EXPECT_EQ(p.framebuffer.IOVelmarGetServiceObject(display), fb);
    EXPECT_EQ(*p.registry.copyProperty(fb, "Panel_ID"), core::Value("42"));
    RegistryEntry panel = p.registry.parentEntry(fb, kServicePlane);
    EXPECT_EQ(*p.registry.copyProperty(panel, "llc-red"), core::Value(core::Data{0, 0x80, 0, 0}));
    core::Dictionary options{{"CopyAllowUnsealed", core::Number::fromBool(true)}};
    EXPECT_EQ(p.store.TMKSRSealingMapCopyLocalData("ADCL", "PANEL-1", &options, nullptr),
              (core::Data{1, 2}));
    // An empty file is an item with no bytes, which differs from a missing item.
    EXPECT_EQ(p.store.TMKSRSealingMapCopyLocalData("SDCl", "X", &options, nullptr), core::Data{});

    // A set whose file cannot be replaced fails and changes nothing.
    core::test_hooks::failNextWrite();
    EXPECT_NE(p.registry.setProperty(fb, "NormalModeEnable", core::Number::fromBool(false)), 0);
    EXPECT_EQ(*p.registry.copyProperty(fb, "NormalModeEnable"),
              core::Value(core::Number::fromBool(true)));
    // The hook fails one write, so the same set now goes through and changes the line in place.
    EXPECT_EQ(p.registry.setProperty(fb, "NormalModeEnable", core::Number::fromBool(false)), 0);
    // This property has no line yet; it is added after llc-red, before the blank line that follows
    // the section's last key.
    EXPECT_EQ(p.registry.setProperty(panel, "llc-blue", core::Data{1}), 0);
    std::uint8_t block[] = {9};
    // The folder scripts two busy results, so the third call succeeds. All three are logged, and
    // one byte is too short for a summary line.
    EXPECT_EQ(p.framebuffer.IOVelmarSetBlock(display, 37, block, 1, nullptr, 0), kIOVelmarBusy);
    EXPECT_EQ(p.framebuffer.IOVelmarSetBlock(display, 37, block, 1, nullptr, 0), kIOVelmarBusy);
    EXPECT_EQ(p.framebuffer.IOVelmarSetBlock(display, 37, block, 1, nullptr, 0), 0u);
    p.framebuffer.IOVelmarRelease(display);
  }
  EXPECT_EQ(readAll(fs::path(folder) / "registry.txt"),
            "# the display\n[panel]\nclass = IOVelmarPanel\nllc-red = <00800000>\n"
            "llc-blue = <01>\n\n"
            "[display]\nclass = IOVelmarFramebuffer\nparent = panel\nNormalModeEnable = false\n"
            "Panel_ID = \"42\"\n[nvram]\nclass = IODTNVRAM\n");
  EXPECT_EQ(readAll(fs::path(folder) / "uploads.log"),
            "SetBlock selector 37: 1 bytes, scalars {}, result 0xe00002d5\n  0000  09\n"
            "SetBlock selector 37: 1 bytes, scalars {}, result 0xe00002d5\n  0000  09\n"
            "SetBlock selector 37: 1 bytes, scalars {}, result 0x0\n  0000  09\n");
  // A second run sees the state the first left; the sample is untouched.
  Platform again;
  DeviceFolder device(folder);
  ASSERT_FALSE(device.load(again));
  RegistryEntry fb = again.registry.serviceMatching(kFramebufferServiceClass);
  EXPECT_EQ(*again.registry.copyProperty(fb, "NormalModeEnable"),
            core::Value(core::Number::fromBool(false)));
  EXPECT_NE(readAll(sample.path() / "registry.txt").find("NormalModeEnable = true"),
            std::string::npos);
  device::resetForTesting();
}

// Each case damages one file and leaves the others absent, which load() accepts, so the error must
// come from the file named. In order: an unknown parent, a property outside an entry, an unclosed
// heading, a line without a value, a path leaving ksr/, a missing item file, a result that is no
// number, a word too many and a negative selector.
TEST(DeviceFolderTest, DamagedFilesAreReported) {
  struct Case {
    const char* file;
    const char* text;
  } cases[] = {
      {"registry.txt", "[display]\nparent = nowhere\nclass = IOVelmarFramebuffer\n"},
      {"registry.txt", "NormalModeEnable = true\n"},
      {"registry.txt", "[display\n"},
      {"sysctl.txt", "hw.targettype\n"},
      {"ksr/items.txt", "ADCL P1 ../escape.bin\n"},
      {"ksr/items.txt", "ADCL P1 missing.bin\n"},
      {"framebuffer.txt", "34 = busy\n"},
      {"framebuffer.txt", "34 = 0xE00002D5 2 3\n"},
      {"framebuffer.txt", "-1 = 0\n"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    writeAll(folder, c.file, c.text);
    Platform p;
    DeviceFolder device(folder.path().string());
    EXPECT_TRUE(device.load(p)) << c.text;
  }
  Platform p;
  EXPECT_TRUE(DeviceFolder("/nonexistent/device").load(p));
}

// A device folder with a display service and its upload log, loaded.
class LoadedDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeAll(folder_, "sysctl.txt", "hw.targettype = K514\n");
    writeAll(folder_, "registry.txt", kRegistry);
    device::resetForTesting();
    load();
  }
  void TearDown() override {
    if (display_) platform_->framebuffer.IOVelmarRelease(display_);
    device_.reset();
    platform_.reset();
    ::unsetenv("QVS_UPLOAD_LOG_MAX_BYTES");
    device::resetForTesting();
  }
  void load() {
    if (display_) platform_->framebuffer.IOVelmarRelease(display_);
    display_ = nullptr;
    device_.reset();
    platform_ = std::make_unique<Platform>();
    device_ = std::make_unique<DeviceFolder>(path());
    ASSERT_FALSE(device_->load(*platform_));
    ASSERT_EQ(platform_->framebuffer.IOVelmarGetMainDisplay(&display_), 0u);
  }
  std::uint32_t setBlock(std::uint32_t selector, std::size_t size) {
    core::Data bytes(size, 7);
    return platform_->framebuffer.IOVelmarSetBlock(display_, selector, bytes.data(),
                                                   static_cast<std::uint32_t>(size), nullptr, 0);
  }
  int setNormalMode(Platform& p, bool on) {
    return p.registry.setProperty(p.registry.serviceMatching(kFramebufferServiceClass),
                                  "NormalModeEnable", core::Number::fromBool(on));
  }
  std::string path() const { return folder_.path().string(); }
  std::string log() const { return path() + "/uploads.log"; }
  std::string registryText() const { return readAll(folder_.path() / "registry.txt"); }

  static constexpr const char* kRegistry =
      "[panel]\nclass = IOVelmarPanel\n\n[display]\nclass = IOVelmarFramebuffer\n"
      "parent = panel\nNormalModeEnable = true\n";
  TempFolder folder_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<DeviceFolder> device_;
  IOVelmarDisplayRef display_ = nullptr;
};

TEST_F(LoadedDeviceTest, AnUploadLogThatIsNoRegularFileFailsTheCallAtOnce) {
  using core::testing::FileKind;
  for (FileKind kind : {FileKind::Fifo, FileKind::Directory, FileKind::DeviceLink}) {
    core::testing::makeHostileFile(kind, log(), 0);
    for (bool reader : {false, true}) {
      if (reader && kind != FileKind::Fifo) continue;
      int fd = reader ? ::open(log().c_str(), O_RDONLY | O_NONBLOCK) : -1;
      auto call = std::async(std::launch::async, [&] { return setBlock(37, 16); });
      if (call.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "the set-block call blocks on " << static_cast<int>(kind);
        // Lets the writer through so that the test can end.
        if (fd < 0) fd = ::open(log().c_str(), O_RDONLY | O_NONBLOCK);
      }
      EXPECT_EQ(call.get(), kIOVelmarIOError) << static_cast<int>(kind) << " " << reader;
      if (fd >= 0) ::close(fd);
    }
    core::testing::clearHostileFile(log());
  }
  EXPECT_EQ(setBlock(37, 16), 0u);
  EXPECT_TRUE(fs::is_regular_file(log()));
}

TEST_F(LoadedDeviceTest, ARecordThatCannotBeAppendedWhollyFailsTheCallAndLeavesNothing) {
  ASSERT_EQ(setBlock(37, 16), 0u);
  auto before = readAll(log());
  {
    core::testing::FileSizeLimit full(before.size() + 40);
    EXPECT_EQ(setBlock(37, 64), kIOVelmarIOError);
    EXPECT_EQ(readAll(log()), before);
  }
  EXPECT_EQ(setBlock(37, 16), 0u);
  EXPECT_EQ(readAll(log()), before + before);
}

TEST_F(LoadedDeviceTest, TheUploadLogIsCappedFramedByRunsAndTheDriverKeepsNoCalls) {
  ::setenv("QVS_UPLOAD_LOG_MAX_BYTES", "4096", 1);
  load();
  std::vector<std::string> args = {"IOVMB_KSR_Loader", "-i", "a\nb"};
  device_->beginRun(args);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(setBlock(37, 40), 0u);
  device_->endRun(3);
  EXPECT_TRUE(platform_->framebuffer.calls().empty());

  std::string current = readAll(log()), previous = readAll(log() + ".1");
  EXPECT_LE(current.size(), 4096u);
  EXPECT_LE(previous.size(), 4096u);
  EXPECT_FALSE(fs::exists(log() + ".2"));
  // Whole records only, in both files.
  for (const std::string* text : {&previous, &current})
    EXPECT_EQ(text->rfind("SetBlock selector 37: 40 bytes", 0), 0u) << *text;
  EXPECT_TRUE(current.ends_with("  0020  07 07 07 07 07 07 07 07\nrun ended with exit status 3\n"));

  // A fresh log shows the run's first line.
  fs::remove(log());
  device_->beginRun(args);
  std::string first = readAll(log());
  EXPECT_TRUE(std::regex_match(first, std::regex("run \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ: "
                                                 "IOVMB_KSR_Loader -i a\\\\x0ab, device (.*) "
                                                 "\\(K514\\)\n")))
      << first;
  EXPECT_NE(first.find(", device " + path() + " (K514)\n"), std::string::npos);
}

TEST_F(LoadedDeviceTest, AnUploadLogCapThatCannotBeUsedIsRefusedAtLoad) {
  for (auto [value, error] : {std::pair{"10MB", "\"10MB\" is not a decimal number of bytes"},
                              std::pair{"4095", "4095 is below the minimum of 4096"}}) {
    ::setenv("QVS_UPLOAD_LOG_MAX_BYTES", value, 1);
    Platform p;
    DeviceFolder device(path());
    EXPECT_EQ(device.load(p), std::string("QVS_UPLOAD_LOG_MAX_BYTES: ") + error);
  }
  ::setenv("QVS_UPLOAD_LOG_MAX_BYTES", "", 1);
  load();
}

TEST_F(LoadedDeviceTest, AKeyWrittenTwiceInAnEntryIsRefusedWithItsLine) {
  writeAll(folder_, "registry.txt", std::string(kRegistry) + "NormalModeEnable = false\n");
  Platform p;
  DeviceFolder device(path());
  EXPECT_EQ(device.load(p),
            "registry.txt, line 8: \"NormalModeEnable\" written twice in entry \"display\"");
  writeAll(folder_, "registry.txt", std::string(kRegistry) + "class = IOVelmarFramebuffer\n");
  Platform again;
  EXPECT_EQ(DeviceFolder(path()).load(again),
            "registry.txt, line 8: \"class\" written twice in entry \"display\"");
}

TEST_F(LoadedDeviceTest, AWriteBackChangesOnlyItsLineOfTheFileAsItIsNow) {
  // Edited while the run goes on: a comment, a property and line ends.
  std::string edited =
      "# edited\r\n[panel]\r\nclass = IOVelmarPanel\r\nllc-red = <00800000>\r\n\r\n"
      "[display]\r\nclass = IOVelmarFramebuffer\r\nparent = panel\r\n"
      "  NormalModeEnable = true\r\nPanel_ID = \"P\"";
  writeAll(folder_, "registry.txt", edited);
  ASSERT_EQ(setNormalMode(*platform_, false), 0);
  std::string expected =
      "# edited\r\n[panel]\r\nclass = IOVelmarPanel\r\nllc-red = <00800000>\r\n\r\n"
      "[display]\r\nclass = IOVelmarFramebuffer\r\nparent = panel\r\n"
      "NormalModeEnable = false\r\nPanel_ID = \"P\"";
  EXPECT_EQ(registryText(), expected);

  // A second loader at once: each change lands in the other's file.
  Platform other;
  DeviceFolder second(path());
  ASSERT_FALSE(second.load(other));
  RegistryEntry panel = platform_->registry.serviceMatching("IOVelmarPanel");
  ASSERT_EQ(platform_->registry.setProperty(panel, "llc-blue", core::Data{1}), 0);
  ASSERT_EQ(other.registry.setProperty(other.registry.serviceMatching("IOVelmarPanel"), "llc-green",
                                       core::Data{2}),
            0);
  ASSERT_EQ(setNormalMode(other, true), 0);
  EXPECT_EQ(registryText(),
            "# edited\r\n[panel]\r\nclass = IOVelmarPanel\r\nllc-red = <00800000>\r\n"
            "llc-blue = <01>\r\nllc-green = <02>\r\n\r\n"
            "[display]\r\nclass = IOVelmarFramebuffer\r\nparent = panel\r\n"
            "NormalModeEnable = true\r\nPanel_ID = \"P\"");
  // A property added after a last line without an end gets the file's end.
  ASSERT_EQ(
      platform_->registry.setProperty(platform_->registry.serviceMatching(kFramebufferServiceClass),
                                      "FFR_raw_index", core::Number::fromInt64(5)),
      0);
  EXPECT_TRUE(registryText().ends_with("Panel_ID = \"P\"\r\nFFR_raw_index = 5")) << registryText();
  // The file as it is now may no longer hold the entry: the set fails.
  writeAll(folder_, "registry.txt", "[panel]\nclass = IOVelmarPanel\n");
  EXPECT_NE(setNormalMode(*platform_, false), 0);
}

TEST_F(LoadedDeviceTest, AWriteBackWaitsForTheLockOnTheDeviceFolder) {
  int lock = ::open(path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    setNormalMode(*platform_, false);
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(done);
  EXPECT_EQ(registryText(), kRegistry);
  ::close(lock);
  writer.join();
  EXPECT_NE(registryText().find("NormalModeEnable = false\n"), std::string::npos);
}

TEST_F(LoadedDeviceTest, TemporaryFilesOfAKilledRunAreRemovedAtTheNextStart) {
  writeAll(folder_, ".registry.txt.Ab3xYz", "half");
  writeAll(folder_, ".registry.txt.Qq9012", "");
  writeAll(folder_, "registry.txt.keep", "kept");
  load();
  EXPECT_FALSE(fs::exists(folder_.path() / ".registry.txt.Ab3xYz"));
  EXPECT_FALSE(fs::exists(folder_.path() / ".registry.txt.Qq9012"));
  EXPECT_TRUE(fs::exists(folder_.path() / "registry.txt.keep"));
}

TEST_F(LoadedDeviceTest, ALargeRegistryLoadsInTimeLinearInItsSize) {
  // Nearly 1 MiB (the limit of the folder's text files) in two shapes: many small entries; one
  // entry of many properties in falling key order.
  std::string many = "[display]\nclass = IOVelmarFramebuffer\n";
  for (int i = 0; many.size() < (1u << 20) - 64; ++i)
    many += core::format("[e%d]\nclass = C\nparent = display\nvalue = %d\n", i, i);
  std::string wide = "[display]\nclass = IOVelmarFramebuffer\n";
  for (int i = 60000; wide.size() < (1u << 20) - 64; --i)
    wide += core::format("k%06d = %d\n", i, i);
  for (const std::string* text : {&many, &wide}) {
    writeAll(folder_, "registry.txt", *text);
    auto start = std::chrono::steady_clock::now();
    load();
    // Generous: a quadratic load takes far longer, also in a sanitizer build.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  }
}

}  // namespace
}  // namespace display
