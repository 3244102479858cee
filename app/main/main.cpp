// The program: loads the logging framework (unless a setting leaves it
// out), hands control to the application loop with AppDelegate as
// its delegate and the terminal as the place the app is shown. The loop's
// result is the exit code: 0, or 1 (after an "error: " line) when the
// terminal cannot show the app.

#include <memory>

#include "app/main/AppDelegate.h"
#include "platform/ui/Application.h"
#include "platform/vantrel/Framework.h"

#ifdef QVS_HAVE_TERMINAL
#include "app/terminal/Presentation.h"
#endif

int main(int argc, char** argv) {
  // The logging framework is linked weakly: it may be missing.
  vantrel::loadFramework();
#ifdef QVS_HAVE_TERMINAL
  std::shared_ptr<ui::Presentation> presentation = qvs::terminal::makePresentation();
#else
  std::shared_ptr<ui::Presentation> presentation;
#endif
  return ui::ApplicationMain(
      argc, argv, [] { return std::make_shared<qvs::AppDelegate>(); }, std::move(presentation));
}
