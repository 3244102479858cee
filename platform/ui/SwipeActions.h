/*
 * Describes swipe actions as shared objects: a configuration holds an ordered list of actions, and
 * each action carries its look and the handler to run. Nothing here runs a handler; whoever
 * performs the action calls it with the action, a source view and a completion that reports the
 * outcome.
 */
#pragma once
// The actions a table row offers when swiped.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"

namespace ui {

// A declaration is enough, as views are passed by reference here.
class View;

enum class ContextualActionStyle { Normal, Destructive };

class ContextualAction {
 public:
  // The handler must call the completion with whether the action was done.
  using CompletionHandler = std::function<void(bool actionPerformed)>;
  using Handler =
      std::function<void(ContextualAction& action, View& sourceView, CompletionHandler completion)>;

  static std::shared_ptr<ContextualAction> contextualActionWithStyle(
      ContextualActionStyle style, std::optional<std::string> title, Handler handler);

  ContextualActionStyle style() const { return style_; }
  const std::optional<std::string>& title() const { return title_; }
  // May be empty, so test it before calling; calling an empty std::function throws.
  const Handler& handler() const { return handler_; }
  const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<Color> color) { backgroundColor_ = std::move(color); }

  // make_shared needs a public constructor, and this argument steers callers to the factory
  // instead, so that actions are owned by shared pointers from the start.
  struct Passkey {
   private:
    friend class ContextualAction;
    Passkey() = default;
  };
  ContextualAction(Passkey, ContextualActionStyle style, std::optional<std::string> title,
                   Handler handler)
      : style_(style), title_(std::move(title)), handler_(std::move(handler)) {}

 private:
  ContextualActionStyle style_;
  std::optional<std::string> title_;
  Handler handler_;
  std::optional<Color> backgroundColor_;
};

class SwipeActionsConfiguration {
 public:
  // The order is kept, and it gives the action index that TableView::performTrailingSwipeAction()
  // takes.
  static std::shared_ptr<SwipeActionsConfiguration> configurationWithActions(
      std::vector<std::shared_ptr<ContextualAction>> actions) {
    auto c = std::make_shared<SwipeActionsConfiguration>();
    c->actions_ = std::move(actions);
    return c;
  }

  const std::vector<std::shared_ptr<ContextualAction>>& actions() const { return actions_; }
  bool performsFirstActionWithFullSwipe() const { return fullSwipe_; }
  void setPerformsFirstActionWithFullSwipe(bool v) { fullSwipe_ = v; }

 private:
  std::vector<std::shared_ptr<ContextualAction>> actions_;
  bool fullSwipe_ = true;
};

// Defined in a header, so it must be inline for several source files to include it.
inline std::shared_ptr<ContextualAction> ContextualAction::contextualActionWithStyle(
    ContextualActionStyle style, std::optional<std::string> title, Handler handler) {
  return std::make_shared<ContextualAction>(Passkey{}, style, std::move(title), std::move(handler));
}

}  // namespace ui
