#pragma once
// The app's presentation in the terminal: the terminal presentation of the
// toolkit with this app's screen renderer (ScreenRenderer.h), its key map
// (KeyMap.h) and its log file (ScreenLogSink.h).
//
// A terminal that cannot show the app (standard input or output is no
// terminal) makes start() answer the error: ApplicationMain prints it as
// "error: ..." and the program ends with exit code 1 before anything is
// launched. While the screen is up every log line goes to the log file;
// quitting (q, or the first SIGINT/SIGTERM/SIGHUP) puts the terminal back.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Application.h"
#include "platform/ui/Terminal.h"

namespace qvs::terminal {

class KeyMap;
class ScreenLogSink;

class AppPresentation final : public ui::terminal::TerminalPresentation {
 public:
  // The log sink to install while the screen is up; nothing: a new one on
  // the file that the settings choose.
  explicit AppPresentation(int inputFd = 0, int outputFd = 1,
                           std::shared_ptr<ScreenLogSink> logSink = nullptr);
  ~AppPresentation() override;

  std::optional<std::string> start(ui::Application& application) override;
  void stop() override;

 private:
  std::shared_ptr<KeyMap> keys_;
  std::shared_ptr<ScreenLogSink> logSink_;
  bool up_ = false;
};

// The presentation of the program: the process's terminal on standard
// input and output.
std::shared_ptr<ui::Presentation> makePresentation();

}  // namespace qvs::terminal
