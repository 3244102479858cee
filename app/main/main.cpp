// The program: loads the logging framework (unless a setting leaves it
// out), checks the settings, hands control to the application loop with
// AppDelegate as its delegate and the terminal as the place the app is
// shown. The exit code is 2 after an "error: <variable>: <reason>" line for
// a setting that cannot be used, else the loop's result: 0, or 1 (after an
// "error: " line) when the terminal cannot show the app. The settings come
// first: they are wrong however the program is started.

#include <cstdio>
#include <memory>

#include "app/main/AppDelegate.h"
#include "app/main/SettingsCheck.h"
#include "platform/core/DisplayText.h"
#include "platform/ui/Application.h"
#include "platform/vantrel/Framework.h"

#ifdef QVS_HAVE_TERMINAL
#include "app/terminal/Presentation.h"
#endif

int main(int argc, char** argv) {
  // The logging framework is linked weakly: it may be missing.
  vantrel::loadFramework();
  if (std::optional<core::SettingProblem> problem = qvs::checkSettings()) {
    // A value may hold anything: it reaches the terminal escaped.
    std::fprintf(stderr, "%s\n", core::escapedText(problem->line()).c_str());
    return 2;
  }
#ifdef QVS_HAVE_TERMINAL
  std::shared_ptr<ui::Presentation> presentation = qvs::terminal::makePresentation();
#else
  std::shared_ptr<ui::Presentation> presentation;
#endif
  return ui::ApplicationMain(
      argc, argv, [] { return std::make_shared<qvs::AppDelegate>(); }, std::move(presentation));
}
