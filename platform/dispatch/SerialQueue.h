#pragma once
// A serial queue: tasks run one at a time in the order they were posted.
//
// Modes:
//   Mode::Thread   - a worker thread of its own runs the tasks (programs).
//   Mode::MainLoop - each task is posted to RunLoop::main() as it comes, so
//                    a whole scenario runs on one thread, in a repeatable
//                    order, driven by the test's clock.
// A queue keeps the mode it was made with. SerialQueue(label) takes
// defaultMode(): Thread, unless a test set MainLoop with setDefaultMode()
// (TestHarness does so for its lifetime). A MainLoop queue looks up the main
// loop at each post, so a queue made once per process follows the loop of
// whichever test is running.

#include <functional>
#include <memory>
#include <string>

namespace dispatch {

class SerialQueue {
 public:
  enum class Mode { Thread, MainLoop };
  using Task = std::function<void()>;

  explicit SerialQueue(std::string label);
  SerialQueue(std::string label, Mode mode);
  // Runs the tasks already posted, then ends the worker.
  ~SerialQueue();
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  const std::string& label() const { return label_; }
  Mode mode() const { return mode_; }

  // Safe from any thread.
  void async(Task task);

  static Mode defaultMode();
  static void setDefaultMode(Mode mode);

 private:
  struct Worker;

  std::string label_;
  Mode mode_;
  std::shared_ptr<Worker> worker_;  // Thread mode only
};

}  // namespace dispatch
