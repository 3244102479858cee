/*
 * Keeps one list of actions, each with an event mask, and runs the matching ones when events are
 * sent. Entries with a target also carry a weak token that tells whether the target still lives;
 * counting and sending both skip entries whose token has expired. The setters for enabled,
 * selected and highlighted each store a flag and ask for a redraw, and state() combines the flags
 * into one mask.
 */
#include "platform/ui/Control.h"

#include <algorithm>

namespace ui {

Control::Control(Rect frame) : View(frame) {}

void Control::addEntry(const void* target, std::weak_ptr<const void> token, ControlEvents events,
                       Action action) {
  entries_.push_back({target, true, std::move(token), events, std::move(action)});
}

void Control::addAction(Action action, ControlEvents events) {
  // A default weak token counts as expired, so hasTarget is what keeps a block from being purged
  // as a dead target.
  entries_.push_back({nullptr, false, {}, events, std::move(action)});
}

void Control::removeTarget(const void* target, ControlEvents events) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const Entry& e) {
                                  return e.hasTarget && e.target == target &&
                                         (e.events & events) != 0;
                                }),
                 entries_.end());
}

std::size_t Control::actionCount(ControlEvents events) const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return (e.events & events) != 0 && (!e.hasTarget || !e.token.expired());
      }));
}

void Control::sendActionsForControlEvents(ControlEvents events) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [](const Entry& e) { return e.hasTarget && e.token.expired(); }),
                 entries_.end());
  // An action may add or remove actions, or drop the last reference to a
  // target; each one is checked again right before it runs.
  std::vector<Entry> snapshot = entries_;
  // An action may release the control itself; this holds it until the loop ends, if a shared
  // pointer owns it.
  std::shared_ptr<View> keep = weak_from_this().lock();
  for (auto& e : snapshot) {
    if ((e.events & events) == 0) continue;
    if (e.hasTarget && e.token.expired()) continue;
    e.action(*this);
  }
}

void Control::simulateTap() {
  if (!enabled_ || isHidden() || !isUserInteractionEnabled()) return;
  setHighlighted(true);
  sendActionsForControlEvents(ControlEventTouchDown);
  setHighlighted(false);
  // Both events go in one mask, so an action added for these two runs once here, not twice.
  sendActionsForControlEvents(ControlEventTouchUpInside | ControlEventPrimaryActionTriggered);
}

void Control::setEnabled(bool enabled) {
  enabled_ = enabled;
  setNeedsDisplay();
}

void Control::setSelected(bool selected) {
  selected_ = selected;
  setNeedsDisplay();
}

void Control::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  setNeedsDisplay();
}

ControlState Control::state() const {
  ControlState s = ControlStateNormal;
  if (highlighted_) s |= ControlStateHighlighted;
  if (!enabled_) s |= ControlStateDisabled;
  if (selected_) s |= ControlStateSelected;
  return s;
}

}  // namespace ui
