#pragma once
// Notifications by name, delivered synchronously on the posting thread to
// every observer registered for that name (and, when an observer names
// one, for that sender).

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ui {

inline const std::string ApplicationWillTerminateNotification =
    "ApplicationWillTerminateNotification";

struct Notification {
  std::string name;
  const void* object = nullptr;
};

class NotificationCenter {
 public:
  using Block = std::function<void(const Notification&)>;
  // Names one observation; removeObserver() ends it.
  using ObserverToken = std::shared_ptr<const void>;

  static NotificationCenter& defaultCenter();

  // object: only notifications of that sender (nullptr: any sender).
  ObserverToken addObserverForName(std::string name, const void* object, Block block);
  void removeObserver(const ObserverToken& token);
  void postNotificationName(const std::string& name, const void* object = nullptr);
  std::size_t observerCount(const std::string& name) const;

  void resetForTesting();

 private:
  struct Observer {
    std::string name;
    const void* object;
    std::shared_ptr<Block> block;
    ObserverToken token;
  };

  mutable std::mutex mutex_;
  std::vector<Observer> observers_;
};

}  // namespace ui
