#pragma once
// The application object, its delegate and the program's entry into the
// main run loop.
//
// ApplicationMain() makes the shared application and its delegate, starts
// the presentation (the terminal, in the program) and runs the launch
// (didFinishLaunchingWithOptions, then applicationDidBecomeActive) as the
// main loop's first task, and runs the main loop until terminate(). terminate() posts
// the application-will-terminate notification, tells the delegate, stops
// the presentation and stops the loop; ApplicationMain then returns the
// exit code (0, or 1 when the presentation could not start).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Value.h"
#include "platform/ui/Responder.h"

namespace ui {

class Application;
class Window;

using LaunchOptions = core::Dictionary;

class ApplicationDelegate : public virtual Referenceable {
 public:
  ~ApplicationDelegate() override = default;
  virtual bool didFinishLaunchingWithOptions(Application&, const LaunchOptions&) { return true; }
  virtual void applicationWillResignActive(Application&) {}
  virtual void applicationDidEnterBackground(Application&) {}
  virtual void applicationWillEnterForeground(Application&) {}
  virtual void applicationDidBecomeActive(Application&) {}
  virtual void applicationWillTerminate(Application&) {}
};

// Shows the application somewhere (the terminal) while the loop runs.
class Presentation {
 public:
  virtual ~Presentation() = default;
  // An error text when it cannot start.
  virtual std::optional<std::string> start(Application& application) = 0;
  virtual void stop() = 0;
};

using ApplicationDelegateFactory = std::function<std::shared_ptr<ApplicationDelegate>()>;

class Application : public Responder {
 public:
  // The running application, or nothing before ApplicationMain (or
  // launchForTesting) made it.
  static Application* sharedApplication();

  ApplicationDelegate* delegate() const { return delegate_.get(); }
  Window* keyWindow() const;
  bool isTerminating() const { return terminating_; }
  int exitCode() const { return exitCode_; }
  // The code ApplicationMain returns (a presentation ended by a signal sets
  // 128 + its number).
  void setExitCode(int code) { exitCode_ = code; }

  void terminate();

  // For tests: makes the shared application with a delegate from the
  // factory and runs the launch at once (no run loop, no presentation).
  static std::shared_ptr<ApplicationDelegate> launchForTesting(
      const ApplicationDelegateFactory& factory, const LaunchOptions& options = {});
  static void resetForTesting();

  struct Passkey {
   private:
    friend class Application;
    friend int ApplicationMain(int, char**, const ApplicationDelegateFactory&,
                               std::shared_ptr<Presentation>);
    Passkey() = default;
  };
  explicit Application(Passkey) {}

 private:
  friend int ApplicationMain(int, char**, const ApplicationDelegateFactory&,
                             std::shared_ptr<Presentation>);
  void launch(const LaunchOptions& options);

  std::shared_ptr<ApplicationDelegate> delegate_;
  std::shared_ptr<Presentation> presentation_;
  bool terminating_ = false;
  int exitCode_ = 0;
};

int ApplicationMain(int argc, char** argv, const ApplicationDelegateFactory& delegateFactory,
                    std::shared_ptr<Presentation> presentation = nullptr);

}  // namespace ui
