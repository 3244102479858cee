#pragma once
// Private to platform/baseband: what a manager handle holds. The service
// keeps it weakly, so a handle that goes away stops getting events even if
// some are still waiting on its queue.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/baseband/Manager.h"

namespace tbm::client {

struct Manager::State {
  std::string clientName;
  std::shared_ptr<dispatch::SerialQueue> queue;
  std::atomic<bool> eventsOn{false};
  std::mutex mutex;
  std::map<std::string, EventHandler, std::less<>> handlers;

  // Sends one event: it runs the handler registered for its name when its
  // turn comes on the queue.
  static void send(const std::shared_ptr<State>& self, std::string event, ipc::Object object);
};

}  // namespace tbm::client
