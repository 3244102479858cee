/*
 * Keeps a list of observers under a mutex and calls those whose name and object match a posted
 * notification. Posting copies the matching blocks under the lock and runs them on the posting
 * thread after releasing it. A block may therefore post, add or remove observers itself.
 */
#include "platform/ui/NotificationCenter.h"

#include <algorithm>

namespace ui {

NotificationCenter& NotificationCenter::defaultCenter() {
  // Never destroyed: observers that end their observation from their own
  // destructors may be destroyed at exit after any other static.
  static NotificationCenter* center = new NotificationCenter;
  return *center;
}

NotificationCenter::ObserverToken NotificationCenter::addObserverForName(std::string name,
                                                                         const void* object,
                                                                         Block block) {
  // The address of a fresh allocation is the identity, so two registrations with equal arguments
  // still get different tokens.
  auto token = std::make_shared<const char>('\0');
  std::lock_guard lock(mutex_);
  observers_.push_back({std::move(name), object, std::make_shared<Block>(std::move(block)), token});
  return token;
}

void NotificationCenter::removeObserver(const ObserverToken& token) {
  std::vector<Observer> removed;
  {
    std::lock_guard lock(mutex_);
    for (auto it = observers_.begin(); it != observers_.end();) {
      if (it->token == token) {
        removed.push_back(std::move(*it));
        it = observers_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // The blocks (and what they hold) go outside the lock.
}

void NotificationCenter::postNotificationName(const std::string& name, const void* object) {
  std::vector<std::shared_ptr<Block>> blocks;
  {
    std::lock_guard lock(mutex_);
    for (const auto& o : observers_) {
      // An observer registered with a null object hears the name from every sender.
      if (o.name == name && (o.object == nullptr || o.object == object)) blocks.push_back(o.block);
    }
  }
  Notification n{name, object};
  // Runs from the copy: a block removed after the copy was made is still called this time.
  for (const auto& b : blocks) {
    if (*b) (*b)(n);
  }
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(observers_.begin(), observers_.end(),
                                                [&](const Observer& o) { return o.name == name; }));
}

void NotificationCenter::resetForTesting() {
  // Declared before the lock, so it is destroyed after the unlock and the blocks die outside it.
  std::vector<Observer> removed;
  std::lock_guard lock(mutex_);
  removed.swap(observers_);
}

}  // namespace ui
