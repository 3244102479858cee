/*
 * Runs tasks in posting order, either by forwarding them to the main run loop or on a thread of
 * the queue's own. In thread mode async() fills a deque that the worker empties, and the
 * destructor lets it finish what is left. The mode is fixed at construction, so a new default
 * affects only queues built later with it.
 */
#include "platform/dispatch/SerialQueue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/dispatch/RunLoop.h"

namespace dispatch {

namespace {
std::atomic<SerialQueue::Mode> gDefaultMode{SerialQueue::Mode::Thread};
}

// Shared with the thread, so that a queue whose last owner is one of its own
// tasks can go away while the thread finishes.
struct SerialQueue::Worker {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Task> tasks;
  bool closing = false;
  std::thread thread;

  static void loop(const std::shared_ptr<Worker>& self) {
    for (;;) {
      Task task;
      {
        std::unique_lock lock(self->mutex);
        self->wake.wait(lock, [&] { return self->closing || !self->tasks.empty(); });
        // closing alone does not end the thread; tasks still queued run first.
        if (self->tasks.empty()) return;
        task = std::move(self->tasks.front());
        self->tasks.pop_front();
      }
      // Runs without the mutex, so a task may post to its own queue.
      task();
    }
  }
};

SerialQueue::SerialQueue(std::string label) : SerialQueue(std::move(label), defaultMode()) {}

SerialQueue::SerialQueue(std::string label, Mode mode) : label_(std::move(label)), mode_(mode) {
  if (mode_ == Mode::Thread) {
    worker_ = std::make_shared<Worker>();
    // The thread's own shared_ptr keeps the Worker alive after the queue is gone.
    worker_->thread = std::thread([worker = worker_] { Worker::loop(worker); });
  }
}

SerialQueue::~SerialQueue() {
  // In main-loop mode there is no thread to end, and tasks already posted stay with the loop.
  if (!worker_) return;
  {
    std::lock_guard lock(worker_->mutex);
    worker_->closing = true;
  }
  worker_->wake.notify_one();
  // A thread cannot join itself, so when one of the queue's tasks destroys it the thread is
  // detached instead.
  if (worker_->thread.get_id() == std::this_thread::get_id()) {
    worker_->thread.detach();
  } else {
    worker_->thread.join();
  }
}

void SerialQueue::async(Task task) {
  if (mode_ == Mode::MainLoop) {
    // Looked up on each call, so tasks go to whichever main loop is installed at that moment.
    RunLoop::main().async(std::move(task));
    return;
  }
  {
    std::lock_guard lock(worker_->mutex);
    worker_->tasks.push_back(std::move(task));
  }
  worker_->wake.notify_one();
}

SerialQueue::Mode SerialQueue::defaultMode() {
  return gDefaultMode.load();
}

void SerialQueue::setDefaultMode(Mode mode) {
  gDefaultMode.store(mode);
}

}  // namespace dispatch
