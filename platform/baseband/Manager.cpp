/*
 * Forwards client calls to the shared simulated service and brings its events back. CreateManager
 * builds a state and connects it to the service; commands then run in the caller's thread, while
 * send queues events on the handle's own queue. eventsOn is atomic and read without a lock,
 * whereas the handler map is touched only under the state's mutex.
 */
#include "platform/baseband/Manager.h"

#include <utility>

#include "platform/baseband/BasebandService.h"
#include "platform/baseband/ManagerState.h"

namespace tbm::client {

namespace {
Result noManager() {
  return {sim::kResultNoManager, "no manager"};
}
const Result kOK{sim::kResultSuccess, "OK"};
}  // namespace

Manager::Manager(std::shared_ptr<State> state) : state_(std::move(state)) {}
Manager::~Manager() = default;

const std::string& Manager::clientName() const {
  return state_->clientName;
}

// The block holds the state weakly, so a waiting event does not keep a dropped handle alive. It
// looks the handler up when it runs, so a registration made after the sending still counts.
void Manager::State::send(const std::shared_ptr<State>& self, std::string event,
                          ipc::Object object) {
  if (!self->eventsOn) return;
  std::weak_ptr<State> weak = self;
  self->queue->async([weak, event = std::move(event), object = std::move(object)] {
    auto state = weak.lock();
    if (!state || !state->eventsOn) return;
    EventHandler handler;
    {
      std::lock_guard lock(state->mutex);
      auto it = state->handlers.find(event);
      if (it == state->handlers.end()) return;
      // Copied, so that a registration made while the handler runs cannot destroy the function
      // being called.
      handler = it->second;
    }
    // Not under the lock: a handler may register handlers again.
    handler(object, DispatchGroup{});
  });
}

std::shared_ptr<Manager> CreateManager(std::string clientName,
                                       std::shared_ptr<dispatch::SerialQueue> queue) {
  if (!queue) return nullptr;
  auto state = std::make_shared<Manager::State>();
  state->clientName = std::move(clientName);
  state->queue = std::move(queue);
  sim::BasebandService::shared().connect(state);
  return std::make_shared<Manager>(std::move(state));
}

Result PerformCommand(std::shared_ptr<Manager> handle, std::string command, ipc::Object dictionary,
                      ipc::Object*) {
  if (!handle) return noManager();
  return sim::BasebandService::shared().perform(handle->state_, command, dictionary);
}

Result RegisterEventHandler(std::shared_ptr<Manager> handle, std::string event,
                            EventHandler handler) {
  if (!handle) return noManager();
  std::lock_guard lock(handle->state_->mutex);
  handle->state_->handlers.insert_or_assign(std::move(event), std::move(handler));
  return kOK;
}

Result EventsOff(std::shared_ptr<Manager> handle) {
  if (!handle) return noManager();
  handle->state_->eventsOn = false;
  return kOK;
}

Result EventsOn(std::shared_ptr<Manager> handle) {
  if (!handle) return noManager();
  handle->state_->eventsOn = true;
  return kOK;
}

}  // namespace tbm::client
