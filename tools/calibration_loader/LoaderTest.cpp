/*
 * Runs the tool in-process on simulated devices and compares exit codes, printed texts, normal
 * mode changes and displays left open. A test makes a TestDevice, adjusts its store, registry,
 * files or faults, and then calls run, which hands back the code and both output texts. Answers
 * given through setAnswerForTesting sit outside the TestDevice, so they are set or cleared after
 * it is made and before run. Many inputs are an empty container, which keeps the expected texts
 * down to the source messages and the closing line.
 */
#include <glob.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/device/DeviceSettings.h"
#include "platform/device/Zelvane.h"
#include "platform/display/TempFolder.h"
#include "tools/calibration_loader/CommandLine.h"
#include "tools/calibration_loader/DeviceTable.h"
#include "tools/calibration_loader/TestDevice.h"
#include "tools/calibration_loader/Tool.h"
#include "tools/calibration_loader/stream/StreamBuilder.h"

namespace loader {
namespace {

namespace fs = std::filesystem;
using calstream::code;
using calstream::StreamBuilder;
using testing::RunResult;
using testing::TestDevice;
using testing::usageText;
using TempFolder = display::testing::TempFolder;

// A container block without blocks inside it. A pass accepts it and has nothing to upload, so a
// successful run prints "All done" and no messages from the passes.
core::Data emptyContainer() {
  return StreamBuilder().block(code("ADCL"), calstream::kVersion1).data();
}

// Every way out leaves the display released.
void expectReleased(const TestDevice& d) {
  // Zero also holds for a run that ended before it connected, so the check suits early failures
  // too.
  EXPECT_EQ(d.platform.framebuffer.openDisplays(), 0);
}

TEST(CommandLineTest, UsageTextAndExitTwo) {
  // {"-F", "-F"} shows that the same source given twice still counts as two, {"-n"} that an option
  // without a source is not enough, {"-f"} that case matters and {"-Fn"} that short options cannot
  // be joined.
  std::vector<std::vector<std::string>> cases = {
      {},           {"-i"},  {"-F", "--fs"}, {"-i", "a", "-F"}, {"-i", "a", "-i", "b"},
      {"-F", "-F"}, {"-n"},  {"-x", "-F"},   {"-F", "-i"},      {"-F", "--pdc_bin"},
      {"-f"},       {"-Fn"},
  };
  for (const auto& args : cases) {
    TestDevice d;
    RunResult r = d.run(args);
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(r.code, 2) << shown;
    EXPECT_EQ(r.err, usageText("IOVMB_KSR_Loader")) << shown;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_TRUE(d.modeChanges().empty());
    expectReleased(d);
  }
}

TEST(CommandLineTest, UsageComesBeforeTheDeviceIsRead) {
  // Neither the unknown device's warning nor its failing setting shows.
  TestDevice unknown("X999");
  EXPECT_EQ(unknown.run({"-x", "-F"}).err, usageText("IOVMB_KSR_Loader"));
  TestDevice noType;
  // A run that got as far as read_device_type would now end with exit 1 and "Could not determine
  // device type", so exit 2 proves that the words are judged first.
  noType.platform.system.remove("hw.targettype");
  RunResult r = noType.run({"-F", "--fs"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, usageText("IOVMB_KSR_Loader"));
  // A refused value met first is still its error.
  EXPECT_EQ(TestDevice().run({"--pdc_bin", "0", "-x"}).err, "error: pdc bin must be positive.\n");
}

TEST(CommandLineTest, BinOverridesMustBePositiveFiniteNumbers) {
  // Text that is no number gets the same message as zero or a negative value. 1e40 is beyond the
  // range of a single-precision float and is refused like inf. 65536 is finite, but in 16.16 it
  // would need 65536 * 65536 = 2^32, one more than 32 bits can hold, so it has a message of its
  // own.
  struct Case {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--pdc_bin", "0", "-F"}, "error: pdc bin must be positive.\n"},
      {{"--pdc_bin", "-2.5", "-F"}, "error: pdc bin must be positive.\n"},
      {{"--pdc_bin", "nan", "-F"}, "error: pdc bin must be positive.\n"},
      {{"--pdc_bin", "abc", "-F"}, "error: pdc bin must be positive.\n"},
      {{"--latleak_bin", "-1", "-F"}, "error: lateral leakage bin must be positive.\n"},
      {{"--latleak_bin", "inf", "-F"}, "error: lateral leakage bin must be positive.\n"},
      {{"--latleak_bin", "1e40", "-F"}, "error: lateral leakage bin must be positive.\n"},
      {{"--latleak_bin", "65536", "-F"}, "error: lateral leakage bin must be below 65536.\n"},
  };
  for (const auto& c : cases) {
    TestDevice d;
    RunResult r = d.run(c.args);
    EXPECT_EQ(r.code, 1) << c.args[1];
    EXPECT_EQ(r.err, c.error) << c.args[1];
    expectReleased(d);
  }
}

TEST(CommandLineTest, OptionsSetTheRunState) {
  TestDevice d;
  std::istringstream in;
  std::ostringstream out, err;
  Tool t(d.platform, in, out, err);
  // The program name stands first, as in a real run. The blank and the plus sign in " +1.25" are
  // accepted in front of a number.
  std::vector<std::string> args = {
      "tool", "-n", "-C", "--pdc_bin", " +1.25", "-i", "cal.bin", "--latleak_bin", "50.5"};
  read_device_type(t);
  parse_options(t, args);
  EXPECT_EQ(t.run.source, source_file);
  EXPECT_EQ(t.run.input_path, "cal.bin");
  // The flag is a permission, so -n shows as a cleared bit and not as a set one.
  EXPECT_FALSE(t.run.has(mode_change_allowed));
  EXPECT_FALSE(t.run.has(skip_cdfd));
  // 1.25 has an exact binary form, so comparing floats for equality is sound here.
  EXPECT_EQ(t.run.pdc_bin_override, 1.25f);
  // 50.5 * 65536 = 3309568, or 0x328000: 0x32 is the whole part 50 and 0x8000 the half.
  EXPECT_EQ(t.run.latleak_bin_override, static_cast<std::uint32_t>(50.5 * 65536));
  EXPECT_EQ(err.str(), "");
}

TEST(DeviceTableTest, RowsAndTheUnknownDevice) {
  // Pins the number of rows, so adding or dropping a device means changing this line too.
  EXPECT_EQ(device_table().size(), 28u);
  struct Case {
    const char* model;
    std::uint32_t source;
    std::uint32_t keys;
  } cases[] = {{"K514", source_store, panel_key},      {"W856", source_store, panel_key},
               {"K739q", source_store, panel_key},     {"K949", source_store, panel_key},
               {"P587", source_folder, panel_key},     {"P35", source_folder, panel_key},
               {"R691m", source_store, driver_ic_key}, {"R692v", source_store, driver_ic_key}};
  for (const auto& c : cases) {
    const device_entry* row = find_device(c.model);
    ASSERT_NE(row, nullptr) << c.model;
    EXPECT_EQ(row->default_source, c.source) << c.model;
    EXPECT_EQ(row->data_keys, c.keys) << c.model;
  }
  // The whole text has to match: a prefix, a trailing blank and a lower-case letter each find no
  // row.
  EXPECT_EQ(find_device("K51"), nullptr);
  EXPECT_EQ(find_device("K514 "), nullptr);
  EXPECT_EQ(find_device("k514"), nullptr);

  // An unknown type is a warning and not an error. With -F naming the source, the run goes on and
  // reads the ADCL item under the panel identity.
  TestDevice unknown("Z999");
  unknown.platform.store.putItem("ADCL", "PANEL-1", emptyContainer());
  RunResult r = unknown.run({"-F"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err,
            "warning: Device Z999 unknown\n"
            "info: fetching signed bundle from KSR\n");
  EXPECT_EQ(r.out, "All done\n");

  // --launchd_boot leaves the choice of source to the device's row. Without a row no source is
  // chosen, and the run ends at the input file error with a placeholder for the path.
  TestDevice boot("Z999");
  r = boot.run({"--launchd_boot"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "warning: Device Z999 unknown\n"
            "error: Could not open input file '(no input path)'\n");
  expectReleased(boot);
}

TEST(DeviceTableTest, DriverIcDevicesReadTheSdclItem) {
  TestDevice d("R691m");
  // The id bytes become the item's name in upper-case hexadecimal, two digits a byte: 0x0a, 0x1b
  // gives "0A1B".
  device::setAnswerForTesting("DisplayDriverICChipID", core::Data{0x0a, 0x1b});
  d.platform.store.putItem("SDCl", "0A1B", emptyContainer());
  RunResult r = d.run({"--launchd_boot"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "All done\n");

  // No chip id is set after this device is made, and the expected warning shows that the one given
  // for the first device no longer stands.
  TestDevice missing("R691m");
  r = missing.run({"-F"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "info: fetching signed bundle from KSR\n"
            "warning: Failed to get DIC id\n"
            "error: ksr_open failed\n");
}

TEST(StartUpTest, DeviceTypeAndDisplayFailures) {
  TestDevice noType;
  noType.platform.system.remove("hw.targettype");
  RunResult r = noType.run({"-F"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "error: Could not determine device type\n");

  TestDevice noDisplay;
  noDisplay.platform.framebuffer.faults.connectResult = 0xE00002C0;
  r = noDisplay.run({"-F"});
  EXPECT_EQ(r.err, "error: Failed to connect to IOVMB: 0xe00002c0\n");
  EXPECT_EQ(r.code, 1);

  TestDevice noHandle;
  // The connect call reports success here but hands out no display, which is the second half of
  // the test in connect_display; hence the 0x0.
  noHandle.platform.framebuffer.faults.noHandle = true;
  r = noHandle.run({"-F"});
  EXPECT_EQ(r.err, "error: Failed to connect to IOVMB: 0x0\n");

  TestDevice noService;
  noService.platform.framebuffer.setService(display::kNoEntry);
  r = noService.run({"-F"});
  EXPECT_EQ(r.err, "error: Failed to get IOVMB service\n");
  // The display was already open when the service lookup failed, so this shows that the way out
  // closes it.
  expectReleased(noService);
}

TEST(BootArgumentTest, OnlyTheExactNameWithValueOneForcesNormalMode) {
  // A row forces normal mode when some word has the exact name and a value that reads as 1. Digits
  // end at the first other character, so 1abc reads as 1. A doubled "=" before the value is passed
  // over, while one after it spoils the word. 4294967297 is 2^32 + 1 and would pass for 1 if it
  // were cut to 32 bits. In the last row, the word with 2 does not stop the search for a later
  // match.
  struct Case {
    const char* bootArgs;
    bool forces;
  } cases[] = {
      {"iovmb_force_normal_mode=1", true},
      {"iovmb_force_normal_mode=0x1", true},
      {"debug=0x14e  serial=3 iovmb_force_normal_mode=1", true},
      {"iovmb_force_normal_mode=1abc", true},
      {"iovmb_force_normal_mode==1", true},
      {"iovmb_force_normal_mode=2", false},
      {"iovmb_force_normal_mode", false},
      {"iovmb_force_normal_mode=", false},
      {"iovmb_force_normal_mode=yes", false},
      {"iovmb_force_normal_mode=0x", false},
      {"iovmb_force_normal_mode=0X1", false},  // only "0x" is the hexadecimal prefix
      {"iovmb_force_normal_mode=0X", false},
      {"iovmb_force_normal_mode_x=1", false},
      {"xiovmb_force_normal_mode=1", false},
      {"iovmb_force_normal_mode=1=1", false},
      {"iovmb_force_normal_mode=4294967297", false},
      {"iovmb_force_normal_mode=2 iovmb_force_normal_mode=1", true},
  };
  for (const auto& c : cases) {
    TestDevice d;
    d.setBootArgs(c.bootArgs);
    d.platform.store.putItem("ADCL", "PANEL-1", StreamBuilder().u32(1).data());  // cut short
    RunResult r = d.run({"-F"});
    // The exit code comes from the short stream in each row and says nothing about the boot
    // argument; the message checked below does.
    EXPECT_EQ(r.code, 1);
    std::string found = "info: found boot-arg: iovmb_force_normal_mode=1\n";
    // The message has to stand at position 0, because the boot argument is read before the source
    // prints anything. Comparing with c.forces checks its absence in the other rows as well.
    EXPECT_EQ(r.err.find(found) == 0, c.forces) << c.bootArgs << "\n" << r.err;
  }
  // Without NVRAM, a master port or a text, nothing happens and nothing is printed.
  TestDevice noPort;
  noPort.setBootArgs("iovmb_force_normal_mode=1");
  noPort.platform.registry.faults.noMasterPort = true;
  noPort.setPanelItem(emptyContainer());
  EXPECT_EQ(noPort.run({"-F"}).err, "info: fetching signed bundle from KSR\n");
  TestDevice data;
  // The property is present here, but as raw bytes and not as a string, so its content is not
  // looked at as boot arguments.
  data.platform.registry.putProperty(data.nvram, "boot-args", core::Data{'1'});
  data.setPanelItem(emptyContainer());
  EXPECT_EQ(data.run({"-F"}).err, "info: fetching signed bundle from KSR\n");
}

TEST(NormalModeTest, SwitchedOffForTheUploadsAndOnAtTheEnd) {
  TestDevice d;
  // No item is set, so the run reads the one a TestDevice starts with. It may print more than the
  // closing line, hence ends_with below.
  RunResult r = d.run({"-F"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(r.out.ends_with("All done\n")) << r.out;
  EXPECT_EQ(d.modeChanges(), (std::vector<bool>{false, true}));

  // With the boot argument the clean-up finds normal mode on and leaves it.
  TestDevice forced;
  forced.setBootArgs("iovmb_force_normal_mode=1");
  forced.setPanelItem(emptyContainer());
  r = forced.run({"-F"});
  EXPECT_EQ(r.code, 0);
  // The whole text is compared: had the clean-up switched the mode, "info: forcing normal mode"
  // would follow, as it does after the failing run further down.
  EXPECT_EQ(r.err,
            "info: found boot-arg: iovmb_force_normal_mode=1\n"
            "info: fetching signed bundle from KSR\n");
  EXPECT_EQ(forced.modeChanges(), (std::vector<bool>{false, true}));

  // Out of normal mode at the start: switched on at the end all the same.
  TestDevice off;
  off.setNormalMode(false);
  EXPECT_EQ(off.run({"-F"}).code, 0);
  // A single entry, because there was no normal mode to leave before the uploads.
  EXPECT_EQ(off.modeChanges(), (std::vector<bool>{true}));
}

TEST(NormalModeTest, MinusNNeverChangesTheMode) {
  TestDevice on;
  // The uploads need the display out of normal mode and -n forbids the switch, so the run is
  // refused. The refusal comes after the source has been opened, as the order of the two messages
  // shows.
  RunResult r = on.run({"-n", "-F"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "info: fetching signed bundle from KSR\n"
            "error: Cannot use -n in normal mode, please switch to auto mode\n");
  EXPECT_TRUE(on.normalMode());
  EXPECT_TRUE(on.modeChanges().empty());

  TestDevice off;
  off.setNormalMode(false);
  // -n outranks the boot argument: the run succeeds and the mode stays off.
  off.setBootArgs("iovmb_force_normal_mode=1");
  r = off.run({"-n", "-F"});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(off.modeChanges().empty());
}

// Two calibration files; the second is cut short, so the run fails after
// the first pass took the display out of normal mode.
struct FailingSecondPass {
  // Declared before the device, so that the folder still exists while the device is destroyed;
  // members go in reverse order.
  TempFolder folder;
  TestDevice d{"P587"};
  FailingSecondPass() {
    d.platform.files.setDeviceRoot(folder.path().string());
    folder.write("System/Library/Display/P587/0-a", emptyContainer());
    // Two bytes cannot fill a block header, so the pass that reads this file ends with "Unexpected
    // EOF on input".
    folder.write("System/Library/Display/P587/0-b", StreamBuilder().u16(7).data());
    // The directory's order decides; this one puts the broken file last.
    d.platform.files.faults.glob = display::FileSystem::GlobResult{
        0, {"/System/Library/Display/P587/0-a", "/System/Library/Display/P587/0-b"}};
  }
};

TEST(NormalModeTest, AfterAFatalErrorOnlyTheBootArgumentRestoresIt) {
  {
    FailingSecondPass f;
    RunResult r = f.d.run({"--fs"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("error: Unexpected EOF on input\n"), std::string::npos) << r.err;
    // The return to normal mode follows the last pass, which this run does not complete, so the
    // switch made by the first pass stands.
    EXPECT_FALSE(f.d.normalMode());
  }
  {
    FailingSecondPass f;
    f.d.setBootArgs("iovmb_force_normal_mode=1");
    RunResult r = f.d.run({"--fs"});
    EXPECT_EQ(r.code, 1);
    // The forcing message comes after the error because the clean-up runs on the way out.
    std::string tail = "error: Unexpected EOF on input\ninfo: forcing normal mode\n";
    // Stops the test if the text is too short; the unsigned subtraction below would otherwise wrap
    // round and substr would throw.
    ASSERT_GE(r.err.size(), tail.size());
    EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail) << r.err;
    EXPECT_TRUE(f.d.normalMode());
    EXPECT_EQ(f.d.modeChanges(), (std::vector<bool>{false, true}));
  }
  {
    FailingSecondPass f;
    f.d.setBootArgs("iovmb_force_normal_mode=1");
    // -n is refused in normal mode, so the display has to start out of it for the run to reach the
    // second file. The clean-up then leaves the mode alone in spite of the boot argument.
    f.d.setNormalMode(false);
    EXPECT_EQ(f.d.run({"-n", "--fs"}).code, 1);
    EXPECT_FALSE(f.d.normalMode());
  }
}

TEST(CleanUpTest, AnErrorInsideTheCleanUpEndsTheRunWithoutASecondCleanUp) {
  TestDevice d;
  d.setBootArgs("iovmb_force_normal_mode=1");
  d.platform.store.putItem("ADCL", "PANEL-1", StreamBuilder().u8(1).data());
  // A text cannot be read as on or off, so the clean-up fails when it looks at the mode. The
  // one-byte stream ends the pass before the mode is looked at, which puts the EOF error first. A
  // second clean-up would repeat the last line.
  d.platform.registry.putProperty(d.service, "NormalModeEnable", core::Value("on"));
  RunResult r = d.run({"-F"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "info: found boot-arg: iovmb_force_normal_mode=1\n"
            "info: fetching signed bundle from KSR\n"
            "error: Unexpected EOF on input\n"
            "error: can't read property 'NormalModeEnable'\n");
  expectReleased(d);
}

TEST(CleanUpTest, SetFailuresAreErrors) {
  TestDevice d;
  // The failing write is the switch ahead of the uploads. Without the boot argument the clean-up
  // does not try another, so the error appears once.
  d.platform.registry.faults.failingSets.insert("NormalModeEnable");
  RunResult r = d.run({"-F"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "info: fetching signed bundle from KSR\n"
            "error: can't set property 'NormalModeEnable'\n");
  expectReleased(d);
}

TEST(SourcesTest, StoreFailuresNameTheStepThenEndTheRun) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the rows capture nothing and get their device as
    // an argument.
    void (*setUp)(TestDevice&);
    const char* warnings;
  } cases[] = {
      {"no panel identity", [](TestDevice&) { device::resetForTesting(); },
       "warning: can't read property 'Panel_ID'\nwarning: Failed to get panel_id\n"},
      {"instance string", [](TestDevice& d) { d.platform.store.faults.instanceString = true; },
       "warning: instance string: out of memory\nwarning: TMKSRCreateInstanceString failed\n"},
      {"options", [](TestDevice& d) { d.platform.failDictionaryCreate = true; },
       "warning: DictionaryCreateMutable failed\n"},
      {"no item",
       [](TestDevice&) { device::setAnswerForTesting(kZLDisplayPanelIdentity, core::Value("P2")); },
       "warning: copy local data: no item ADCL/P2\n"
       "warning: TMKSRDataCopy returned a null DataRef\n"},
      {"empty item", [](TestDevice& d) { d.setPanelItem({}); }, "warning: KSR bundle is empty\n"},
  };
  for (const auto& c : cases) {
    TestDevice d;
    // Has to follow the construction, which gives the device its panel identity; a reset made
    // earlier would be undone.
    c.setUp(d);
    RunResult r = d.run({"-F"});
    EXPECT_EQ(r.code, 1) << c.name;
    // The warnings name the step that failed, while the lines around them are the same for each
    // row.
    EXPECT_EQ(r.err, std::string("info: fetching signed bundle from KSR\n") + c.warnings +
                         "error: ksr_open failed\n")
        << c.name;
    EXPECT_TRUE(d.modeChanges().empty());
    expectReleased(d);
  }
}

TEST(SourcesTest, PanelIdentityFallsBackToTheRegistry) {
  TestDevice d;
  // Drops the panel identity set with the device, which leaves the registry property as its
  // source. "PANEL-1" is the name the item is stored under, so a successful run shows that the
  // fallback gave the right key.
  device::resetForTesting();
  d.platform.registry.putProperty(d.service, "Panel_ID", core::Value("PANEL-1"));
  RunResult r = d.run({"-F"});
  EXPECT_EQ(r.code, 0) << r.err;
}

TEST(SourcesTest, FilesAndStandardInput) {
  TempFolder folder;
  std::string path = folder.write("cal.bin", emptyContainer());
  TestDevice d;
  RunResult r = d.run({"-i", path});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "info: Processing " + path + "\n");

  TestDevice missing;
  r = missing.run({"-i", (folder.path() / "none.bin").string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "error: Could not open input file '" + (folder.path() / "none.bin").string() + "'\n");

  TestDevice console;
  // The reference keeps the returned container alive to the end of the test, and both iterators
  // come from this one object. Calling emptyContainer() once for begin and once for end would pair
  // iterators of two different buffers.
  const core::Data& bytes = emptyContainer();
  r = console.run({"-i", "-"}, std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(r.code, 0);
  // Standard input has no path to show, so the "Processing" line is absent.
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "All done\n");

  TestDevice cut;
  r = cut.run({"-i", "-"}, std::string(bytes.begin(), bytes.end() - 1));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "error: Unexpected EOF on input\n");
}

TEST(SourcesTest, FolderRunsOnePassPerMatch) {
  TempFolder folder;
  TestDevice d("P587");
  d.platform.files.setDeviceRoot(folder.path().string());
  // The index selects the files whose names start with "2-"; the tests that leave it alone search
  // for "0-*". The dash is part of the pattern, which keeps "20-y" out.
  d.platform.registry.putProperty(d.service, "color-accuracy-index", core::Number::fromInt64(2));
  for (const char* name : {"2-a", "2-b", "2-c", "1-x", "20-y"})
    folder.write(std::string("System/Library/Display/P587/") + name, emptyContainer());
  RunResult r = d.run({"--launchd_boot"});
  EXPECT_EQ(r.code, 0) << r.err;
  std::vector<std::string> lines;
  std::istringstream err(r.err);
  for (std::string line; std::getline(err, line);) lines.push_back(line);
  // The matches come in the directory's order, which the test does not control, so the lines are
  // sorted before they are compared.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"info: Processing /System/Library/Display/P587/2-a",
                                             "info: Processing /System/Library/Display/P587/2-b",
                                             "info: Processing /System/Library/Display/P587/2-c"}));
  EXPECT_EQ(r.out, "All done\n");
  // Three passes share one pair of changes: off before the first uploads and on after the last
  // pass.
  EXPECT_EQ(d.modeChanges(), (std::vector<bool>{false, true}));
}

TEST(SourcesTest, FolderErrors) {
  TempFolder folder;
  TestDevice none("P587");
  none.platform.files.setDeviceRoot(folder.path().string());
  RunResult r = none.run({"--fs"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "error: No files matched '/System/Library/Display/P587/0-*'\n");

  TestDevice retype("P587");
  // The type is read twice, once at start-up and once for the folder. Counting from 0, failing
  // from call 1 lets the first read pass, so the message speaks of the target type and not the
  // device type.
  retype.platform.system.faults.failFromCall = 1;
  r = retype.run({"--fs"});
  EXPECT_EQ(r.err, "error: Could not determine target type\n");

  TestDevice empty("P587");
  // The search reports success but lists nothing, a case apart from "no match" with a message of
  // its own.
  empty.platform.files.faults.glob = display::FileSystem::GlobResult{0, {}};
  r = empty.run({"--fs"});
  EXPECT_EQ(r.err, "error: /System/Library/Display/P587/0-* matched no files\n");

  // The pattern keeps at most 127 bytes.
  std::string longType(120, 'K');
  TestDevice longName(longType);
  longName.platform.files.faults.glob = display::FileSystem::GlobResult{GLOB_NOMATCH, {}};
  r = longName.run({"--fs"});
  // The folder prefix has 24 characters, so with 120 letters the path comes to 144 before "/0-*"
  // is added. The cut at 127 keeps 103 of the letters and loses the wildcard part.
  std::string pattern = ("/System/Library/Display/" + longType).substr(0, 127);
  EXPECT_EQ(r.err, "warning: Device " + longType + " unknown\nerror: No files matched '" + pattern +
                       "'\n");
  expectReleased(longName);
}

}  // namespace
}  // namespace loader
