#pragma once
// The client side of the baseband manager: a manager handle per client,
// commands performed synchronously, and event handlers that run on the
// client's serial queue. The service behind it is simulated
// (BasebandService.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/baseband/Constants.h"
#include "platform/dispatch/SerialQueue.h"
#include "platform/ipc/Object.h"

namespace tbm::sim {
class BasebandService;
}

namespace tbm::client {

// Handed to a handler with every event. The service waits for no handler,
// so there is nothing to enter or leave.
class DispatchGroup {};

// The outcome of a call: code 0 is success, any other code a failure that
// the message describes.
struct Result {
  std::int32_t code = 0;
  std::string message;
};

using EventHandler = std::function<void(ipc::Object event, DispatchGroup group)>;

class Manager {
 public:
  struct State;
  explicit Manager(std::shared_ptr<State> state);
  ~Manager();
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;

  const std::string& clientName() const;

 private:
  friend class sim::BasebandService;
  friend Result PerformCommand(std::shared_ptr<Manager>, std::string, ipc::Object, ipc::Object*);
  friend Result RegisterEventHandler(std::shared_ptr<Manager>, std::string, EventHandler);
  friend Result EventsOff(std::shared_ptr<Manager>);
  friend Result EventsOn(std::shared_ptr<Manager>);

  std::shared_ptr<State> state_;
};

// A handle for the named client whose events run on queue; nothing when no
// queue is given. Events start switched off.
std::shared_ptr<Manager> CreateManager(std::string clientName,
                                       std::shared_ptr<dispatch::SerialQueue> queue);

// Performs a command with its dictionary and waits for the result. The
// response slot may be null; the service writes no response so far.
Result PerformCommand(std::shared_ptr<Manager> handle, std::string command, ipc::Object dictionary,
                      ipc::Object* response);

// Registers the handler of one event name; a second registration for the
// same name replaces the first. Handlers run on the handle's queue, one
// event at a time, in the order the service sent them, and only while
// events are on: an event that finds them off when it is sent or when its
// turn comes on the queue is dropped.
Result RegisterEventHandler(std::shared_ptr<Manager> handle, std::string event,
                            EventHandler handler);
Result EventsOff(std::shared_ptr<Manager> handle);
Result EventsOn(std::shared_ptr<Manager> handle);

}  // namespace tbm::client
