/*
 * Each input is read once per requested data key, the panel key before the driver IC key, and
 * every such pass ends by clearing its own state. Within a pass the blocks are read and validated
 * before the display's mode is touched and the tables are uploaded. Normal mode is switched on,
 * where changing it is allowed, only after the last input.
 */
#include "tools/calibration_loader/Pass.h"

#include "tools/calibration_loader/BlockWalk.h"
#include "tools/calibration_loader/ExitCleanup.h"
#include "tools/calibration_loader/PassSteps.h"
#include "tools/calibration_loader/Properties.h"
#include "tools/calibration_loader/Sources.h"
#include "tools/calibration_loader/Tool.h"

namespace loader {

namespace {

constexpr const char* kNormalMode = "NormalModeEnable";

// Takes the display out of normal mode before the uploads, or refuses to
// under -n.
void leave_normal_mode(Tool& t) {
  if (!get_bool_property(t, t.run.service, kNormalMode)) return;
  if (!t.run.has(mode_change_allowed))
    t.error_exit("Cannot use -n in normal mode, please switch to auto mode");
  set_bool_property(t, t.run.service, kNormalMode, false);
}

void run_pass(Tool& t, std::uint32_t key) {
  t.run.data_keys = key;
  t.pass.path = t.run.input_path;
  open_input(t, key);
  read_blocks(t);
  validate_tables(t);
  leave_normal_mode(t);
  upload_tables(t);
  t.clear_pass();
}

void run_input(Tool& t, std::uint32_t keys) {
  for (std::uint32_t key : {panel_key, driver_ic_key})
    if (keys & key) run_pass(t, key);
  // run_pass narrows data_keys to its single key, so the full mask is put back afterwards.
  t.run.data_keys = keys;
}

}  // namespace

void run_passes(Tool& t) {
  std::uint32_t keys = t.run.data_keys;
  if (t.run.folder_matches) {
    const auto& matches = *t.run.folder_matches;
    for (std::size_t i = 0; i < matches.size(); ++i) {
      t.run.folder_position = static_cast<std::uint32_t>(i);
      t.run.input_path = matches[i];
      run_input(t, keys);
    }
  } else {
    run_input(t, keys);
  }
  t.print_output("All done\n");
  if (t.run.has(mode_change_allowed)) set_bool_property(t, t.run.service, kNormalMode, true);
  exit_cleanup(t);
}

}  // namespace loader
