#include "tools/calibration_loader/Sources.h"

#include <optional>
#include <string>

#include "platform/core/DisplayText.h"
#include "platform/device/Zelvane.h"
#include "tools/calibration_loader/CommandLine.h"
#include "tools/calibration_loader/ConsoleStream.h"
#include "tools/calibration_loader/FileStream.h"
#include "tools/calibration_loader/MemoryStream.h"
#include "tools/calibration_loader/Properties.h"
#include "tools/calibration_loader/Tool.h"

namespace loader {

namespace {

// Shown in place of a path when the run has none (a device without a
// default source under --launchd_boot).
constexpr const char* kNoPath = "(no input path)";

// The driver IC key is answered by the chip ID alone. Any other key takes the panel identity, with
// the Panel_ID property of the display service as fallback; nothing is returned only after a
// warning.
std::optional<core::Value> item_identity(Tool& t, std::uint32_t key) {
  if (key == driver_ic_key) {
    auto id = ZLCopyAnswer("DisplayDriverICChipID");
    if (!id) t.print_warning("Failed to get DIC id");
    return id;
  }
  if (auto panel = ZLGetStringAnswer(kZLDisplayPanelIdentity)) return core::Value(*panel);
  auto panel = copy_property(t, t.run.service, "Panel_ID");
  if (!panel) t.print_warning("Failed to get panel_id");
  return panel;
}

// The store's item for the key, or nothing after the warning that names
// the failed step.
std::optional<core::Data> copy_store_item(Tool& t, std::uint32_t key) {
  display::FactoryStore& store = t.platform.store;
  auto identity = item_identity(t, key);
  if (!identity) return std::nullopt;
  auto instance = store.TMKSRCreateInstanceString(*identity);
  if (!instance) {
    t.print_warning("TMKSRCreateInstanceString failed");
    return std::nullopt;
  }
  auto options = t.platform.createMutableDictionary();
  if (!options) {
    t.print_warning("DictionaryCreateMutable failed");
    return std::nullopt;
  }
  options->insert_or_assign("CopyAllowUnsealed", core::Number::fromBool(true));
  const char* data_class = key == driver_ic_key ? "SDCl" : "ADCL";
  std::optional<core::Value> error;
  auto data = store.TMKSRSealingMapCopyLocalData(data_class, *instance, &*options, &error);
  if (!data) {
    t.print_warning("TMKSRDataCopy returned a null DataRef");
    return std::nullopt;
  }
  // An empty item counts as a failure, so open_store does not build a stream over zero bytes.
  if (data->empty()) {
    t.print_warning("KSR bundle is empty");
    return std::nullopt;
  }
  return data;
}

void open_store(Tool& t, std::uint32_t key) {
  t.print_info("fetching signed bundle from KSR");
  // The handler holds a reference to this Tool, so ~Tool removes it. The line goes through "%s" so
  // that a percent sign in it is not read as a format.
  t.platform.store.TMKSRLogSetHandler(
      [&t](const std::string& line) { t.print_warning("%s", line); });
  auto data = copy_store_item(t, key);
  if (!data) t.error_exit("ksr_open failed");
  // Moved into the pass before the pointers are taken: the stream reads these bytes in place, and
  // clear_pass drops the input before them.
  t.pass.store_data = std::move(data);
  const core::Data& bytes = *t.pass.store_data;
  t.pass.input = std::make_unique<memory_stream>(bytes.data(), bytes.data() + bytes.size());
}

void open_file(Tool& t) {
  if (!t.pass.path) return;
  const std::string& path = *t.pass.path;
  if (path == "-") {
    t.pass.input = std::make_unique<console_stream>(t.in);
    return;
  }
  // -i also reads a FIFO or pipe, as standard input; a match of the
  // calibration folder must be a regular file.
  auto input = t.run.source == source_file ? display::FileSystem::Input::fileOrStream
                                           : display::FileSystem::Input::regularFile;
  if (std::FILE* file = t.platform.files.openForReading(path, input)) {
    t.pass.input = std::make_unique<file_stream>(file);
    t.print_info("Processing %s", core::escapedText(path));
  }
}

}  // namespace

void open_input(Tool& t, std::uint32_t key) {
  if (t.run.source == source_store) {
    open_store(t, key);
  } else {
    open_file(t);
  }
  if (!t.pass.input)
    t.error_exit("Could not open input file '%s'",
                 t.pass.path ? core::escapedText(*t.pass.path) : kNoPath);
}

void find_folder_matches(Tool& t) {
  std::uint32_t index = get_int_property(t, t.run.service, "color-accuracy-index", 0);
  reread_target_type(t);
  std::string pattern = core::format("/System/Library/Display/%s/%d-*", t.run.device_type,
                                     static_cast<std::int32_t>(index));
  pattern.resize(std::min(pattern.size(), sizeof t.run.folder_pattern - 1));
  pattern.copy(t.run.folder_pattern, pattern.size());
  t.run.folder_pattern[pattern.size()] = '\0';
  auto matches = t.platform.files.glob(pattern);
  if (matches.code != 0)
    t.error_exit("No files matched '%s'", core::escapedText(t.run.folder_pattern));
  if (matches.paths.empty())
    t.error_exit("%s matched no files", core::escapedText(t.run.folder_pattern));
  t.run.folder_matches = std::move(matches.paths);
  t.run.folder_position = 0;
  t.run.input_path = t.run.folder_matches->front();
}

}  // namespace loader
