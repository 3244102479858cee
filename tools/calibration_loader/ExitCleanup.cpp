/*
 * Winds up a run: restores normal mode where the flags ask for it, then gives up the display, the
 * folder matches and the parser.
 */
#include "tools/calibration_loader/ExitCleanup.h"

#include "tools/calibration_loader/ParserHost.h"
#include "tools/calibration_loader/Properties.h"
#include "tools/calibration_loader/Tool.h"

namespace loader {

void exit_cleanup(Tool& t) {
  // Set before the other steps; usage tests it to avoid a second cleanup.
  t.run.cleanup_done = true;
  if (t.run.has(force_normal_mode) && t.run.has(mode_change_allowed) && t.run.display &&
      t.run.service != display::kNoEntry) {
    // Written only when the property does not already read as true.
    if (!get_bool_property(t, t.run.service, "NormalModeEnable")) {
      t.print_info("forcing normal mode");
      set_bool_property(t, t.run.service, "NormalModeEnable", true);
    }
  }
  if (t.run.display) t.platform.framebuffer.IOVelmarRelease(t.run.display);
  t.run.display = nullptr;
  t.run.folder_matches.reset();
  free_parser(t);
}

}  // namespace loader
