/*
 * Holds the one shared application and drives its life from launch to exit. Both ApplicationMain()
 * and launchForTesting() fill the shared slot before they call the delegate factory, so the
 * factory and the delegate can already reach sharedApplication(). In ApplicationMain() a task on
 * the main loop starts the presentation and then calls launch(); terminate() stops the loop, which
 * lets ApplicationMain() return exitCode_.
 */
#include "platform/ui/Application.h"

#include <cstdio>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

std::shared_ptr<Application>& sharedSlot() {
  static std::shared_ptr<Application> app;
  return app;
}

}  // namespace

Application* Application::sharedApplication() {
  return sharedSlot().get();
}

Window* Application::keyWindow() const {
  return Window::keyWindow();
}

void Application::launch(const LaunchOptions& options) {
  if (!delegate_) return;
  delegate_->didFinishLaunchingWithOptions(*this, options);
  delegate_->applicationDidBecomeActive(*this);
}

void Application::terminate() {
  // The flag is set before anyone is told, so an observer or a delegate that calls terminate()
  // again returns here at once.
  if (terminating_) return;
  terminating_ = true;
  NotificationCenter::defaultCenter().postNotificationName(ApplicationWillTerminateNotification,
                                                           this);
  if (delegate_) delegate_->applicationWillTerminate(*this);
  if (presentation_) presentation_->stop();
  dispatch::RunLoop::main().stop();
}

std::shared_ptr<ApplicationDelegate> Application::launchForTesting(
    const ApplicationDelegateFactory& factory, const LaunchOptions& options) {
  auto app = std::make_shared<Application>(Passkey{});
  sharedSlot() = app;
  app->delegate_ = factory ? factory() : nullptr;
  app->launch(options);
  return app->delegate_;
}

void Application::resetForTesting() {
  sharedSlot().reset();
}

int ApplicationMain(int, char**, const ApplicationDelegateFactory& delegateFactory,
                    std::shared_ptr<Presentation> presentation) {
  auto app = std::make_shared<Application>(Application::Passkey{});
  sharedSlot() = app;
  app->delegate_ = delegateFactory ? delegateFactory() : nullptr;
  app->presentation_ = std::move(presentation);
  // The presentation starts first, so that a terminal that cannot show the
  // app ends the program before anything is launched.
  dispatch::RunLoop::main().async([app] {
    if (app->presentation_) {
      if (auto error = app->presentation_->start(*app)) {
        std::fprintf(stderr, "error: %s\n", error->c_str());
        // Dropped before terminate(), so that stop() is not called on a presentation that failed
        // to start.
        app->presentation_.reset();
        app->exitCode_ = 1;
        app->terminate();
        return;
      }
    }
    app->launch({});
  });
  dispatch::RunLoop::main().run();
  // The local pointer still owns the application here, even if the shared slot was reset while the
  // loop ran.
  return app->exitCode_;
}

}  // namespace ui
