#pragma once
// Controls with target-action. A target is held weakly: an action whose
// target has gone is dropped and never sent. Actions run in the order they
// were added. sendActionsForControlEvents() is the platform's own way to
// send; simulateTap() is what a user's tap sends (tests, the terminal).

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

using ControlEvents = std::uint64_t;
inline constexpr ControlEvents ControlEventTouchDown = 1 << 0;
inline constexpr ControlEvents ControlEventTouchDownRepeat = 1 << 1;
inline constexpr ControlEvents ControlEventTouchDragInside = 1 << 2;
inline constexpr ControlEvents ControlEventTouchDragOutside = 1 << 3;
inline constexpr ControlEvents ControlEventTouchUpInside = 1 << 6;
inline constexpr ControlEvents ControlEventTouchUpOutside = 1 << 7;
inline constexpr ControlEvents ControlEventTouchCancel = 1 << 8;
inline constexpr ControlEvents ControlEventValueChanged = 1 << 12;
inline constexpr ControlEvents ControlEventPrimaryActionTriggered = 1 << 13;
inline constexpr ControlEvents ControlEventAllEvents = 0xFFFFFFFF;

using ControlState = std::uint64_t;
inline constexpr ControlState ControlStateNormal = 0;
inline constexpr ControlState ControlStateHighlighted = 1 << 0;
inline constexpr ControlState ControlStateDisabled = 1 << 1;
inline constexpr ControlState ControlStateSelected = 1 << 2;

class Control : public View {
 public:
  using Action = std::function<void(Control& sender)>;

  explicit Control(Rect frame = {});

  // target->action() for the events.
  template <class T, class U>
  void addTarget(T* target, void (U::*action)(), ControlEvents events) {
    static_assert(std::is_base_of_v<U, T>);
    addEntry(target, target->lifetimeToken(), events,
             [target, action](Control&) { (static_cast<U*>(target)->*action)(); });
  }
  // target->action(sender) for the events; a sender of another class than
  // the action takes is not sent.
  template <class T, class U, class S>
  void addTarget(T* target, void (U::*action)(S&), ControlEvents events) {
    static_assert(std::is_base_of_v<U, T> && std::is_base_of_v<Control, S>);
    addEntry(target, target->lifetimeToken(), events, [target, action](Control& sender) {
      if (auto* s = dynamic_cast<S*>(&sender)) (static_cast<U*>(target)->*action)(*s);
    });
  }
  // A block with no target; it lives as long as the control.
  void addAction(Action action, ControlEvents events);
  // Removes the target's actions for any of the events.
  void removeTarget(const void* target, ControlEvents events);
  // How many live actions answer any of the events.
  std::size_t actionCount(ControlEvents events) const;

  void sendActionsForControlEvents(ControlEvents events);
  void simulateTap();

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  ControlState state() const;

 private:
  struct Entry {
    const void* target = nullptr;
    bool hasTarget = false;
    std::weak_ptr<const void> token;
    ControlEvents events = 0;
    Action action;
  };

  void addEntry(const void* target, std::weak_ptr<const void> token, ControlEvents events,
                Action action);

  std::vector<Entry> entries_;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace ui
