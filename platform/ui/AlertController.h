#pragma once
// Alerts and action sheets. A user's choice comes through tapAction(): the
// alert is dismissed from its presenter and then the action's handler runs.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace ui {

enum class AlertControllerStyle { ActionSheet = 0, Alert = 1 };
enum class AlertActionStyle { Default = 0, Cancel = 1, Destructive = 2 };

class AlertAction {
 public:
  using Handler = std::function<void(AlertAction&)>;

  static std::shared_ptr<AlertAction> actionWithTitle(std::optional<std::string> title,
                                                      AlertActionStyle style,
                                                      Handler handler = nullptr);

  const std::optional<std::string>& title() const { return title_; }
  AlertActionStyle style() const { return style_; }
  const Handler& handler() const { return handler_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

  struct Passkey {
   private:
    friend class AlertAction;
    Passkey() = default;
  };
  AlertAction(Passkey, std::optional<std::string> title, AlertActionStyle style, Handler handler)
      : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

 private:
  std::optional<std::string> title_;
  AlertActionStyle style_;
  Handler handler_;
  bool enabled_ = true;
};

class AlertController : public ViewController {
 public:
  static std::shared_ptr<AlertController> alertControllerWithTitle(
      std::optional<std::string> title, std::optional<std::string> message,
      AlertControllerStyle preferredStyle);

  AlertController(std::optional<std::string> title, std::optional<std::string> message,
                  AlertControllerStyle preferredStyle);

  const std::optional<std::string>& message() const { return message_; }
  void setMessage(std::optional<std::string> message) { message_ = std::move(message); }
  AlertControllerStyle preferredStyle() const { return preferredStyle_; }
  void addAction(std::shared_ptr<AlertAction> action);
  const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }

  // The user chooses the action at that index (or with that title):
  // dismissal, then the handler. Answers false for no such enabled action.
  bool tapAction(std::size_t index);
  bool tapActionWithTitle(const std::string& title);

  void loadView() override;

 private:
  std::optional<std::string> message_;
  AlertControllerStyle preferredStyle_;
  std::vector<std::shared_ptr<AlertAction>> actions_;
};

}  // namespace ui
