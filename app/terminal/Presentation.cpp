#include "app/terminal/Presentation.h"

#include "app/terminal/KeyMap.h"
#include "app/terminal/ScreenLogSink.h"
#include "app/terminal/ScreenRenderer.h"
#include "platform/ui/DisplayPass.h"
#include "platform/ui/Window.h"

namespace qvs::terminal {

AppPresentation::AppPresentation(int inputFd, int outputFd, std::shared_ptr<ScreenLogSink> logSink)
    : TerminalPresentation(inputFd, outputFd),
      keys_(std::make_shared<KeyMap>()),
      logSink_(std::move(logSink)) {
  std::weak_ptr<KeyMap> keys = keys_;
  setFrameRenderer([keys](ui::Window& window, ui::Canvas& canvas) {
    auto map = keys.lock();
    if (!map) return;
    map->fitToFrame(window, canvas.height());
    ScreenRenderer::render(window, canvas, map->viewState(window));
  });
  setKeyHandler([keys](const ui::terminal::Key& key) {
    auto map = keys.lock();
    if (!map) return;
    if (ui::Window* window = ui::Window::keyWindow()) {
      map->handle(key, *window);
    } else if (key == ui::terminal::Key::character("q")) {
      if (ui::Application* app = ui::Application::sharedApplication()) app->terminate();
    }
    // A pass after every key, as the platform has one between two touches:
    // it draws the new selection (which changes no view) and completes the
    // navigation transition that the key began before the next key comes.
    ui::DisplayPass::run();
  });
}

AppPresentation::~AppPresentation() {
  stop();
}

std::optional<std::string> AppPresentation::start(ui::Application& application) {
  if (up_) return std::nullopt;
  if (auto error = TerminalPresentation::start(application)) return error;
  if (!logSink_) logSink_ = std::make_shared<ScreenLogSink>(logFilePath());
  logSink_->setScreenUp(true);
  // The sink stays installed after the screen is down, so that the log
  // lines of the rest of the run go to the same file.
  oslog::setSink(logSink_);
  up_ = true;
  return std::nullopt;
}

void AppPresentation::stop() {
  if (!up_) {
    TerminalPresentation::stop();
    return;
  }
  up_ = false;
  TerminalPresentation::stop();
  logSink_->setScreenUp(false);
}

std::shared_ptr<ui::Presentation> makePresentation() {
  return std::make_shared<AppPresentation>();
}

}  // namespace qvs::terminal
