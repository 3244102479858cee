#pragma once
// The application delegate: builds the app's only window at launch.

#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace qvs {

class AppDelegate : public ui::ApplicationDelegate {
 public:
  AppDelegate() = default;

  // The window with the navigation root around a new content shell.
  bool didFinishLaunchingWithOptions(ui::Application& application,
                                     const ui::LaunchOptions& options) override;

  // Nothing until launch finishes; then kept for the life of the process.
  const std::shared_ptr<ui::Window>& window() const { return window_; }

 private:
  std::shared_ptr<ui::Window> window_;
};

}  // namespace qvs
