/*
 * Builds an alert from a title, a message and a list of actions, and runs the action that is
 * chosen. A button's tap and a choice by title both end in tapAction, which works by index into
 * actions_. The view gets its buttons when it is loaded, so an action added later can be chosen by
 * index or title but has no button.
 */
#include "platform/ui/AlertController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace ui {

std::shared_ptr<AlertAction> AlertAction::actionWithTitle(std::optional<std::string> title,
                                                          AlertActionStyle style, Handler handler) {
  // make_shared needs a public constructor; the Passkey, which only AlertAction can create, still
  // keeps construction in this factory.
  return std::make_shared<AlertAction>(Passkey{}, std::move(title), style, std::move(handler));
}

std::shared_ptr<AlertController> AlertController::alertControllerWithTitle(
    std::optional<std::string> title, std::optional<std::string> message,
    AlertControllerStyle preferredStyle) {
  return std::make_shared<AlertController>(std::move(title), std::move(message), preferredStyle);
}

AlertController::AlertController(std::optional<std::string> title,
                                 std::optional<std::string> message,
                                 AlertControllerStyle preferredStyle)
    : message_(std::move(message)), preferredStyle_(preferredStyle) {
  setTitle(std::move(title));
  setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

void AlertController::addAction(std::shared_ptr<AlertAction> action) {
  // Null is dropped here because the other methods dereference every entry unchecked.
  if (action) actions_.push_back(std::move(action));
}

bool AlertController::tapAction(std::size_t index) {
  if (index >= actions_.size() || !actions_[index]->isEnabled()) return false;
  // The dismissal may release the last outside reference to the alert, so both the action and the
  // alert are held until the handler has returned.
  std::shared_ptr<AlertAction> action = actions_[index];
  std::shared_ptr<ViewController> keep = weak_from_this().lock();
  if (ViewController* presenter = presentingViewController()) {
    presenter->dismissViewControllerAnimated(true, nullptr);
  }
  if (action->handler()) action->handler()(*action);
  return true;
}

bool AlertController::tapActionWithTitle(const std::string& title) {
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    // The first match decides: if it is disabled the answer is false, even when a later action has
    // the same title.
    if (actions_[i]->title() == title) return tapAction(i);
  }
  return false;
}

// A box in the middle of the screen with the title, the message and one
// button per action, so that a generic rendering of the window shows it.
void AlertController::loadView() {
  Rect screen = Screen::mainScreen().bounds();
  auto root = std::make_shared<View>(screen);
  CGFloat width = std::min(270.0, screen.size.width);
  // The title and message take 100 and each button 44, so two actions make a box 188 high.
  CGFloat height = 100 + 44.0 * static_cast<CGFloat>(actions_.size());
  auto box = std::make_shared<View>(
      Rect{(screen.size.width - width) / 2, (screen.size.height - height) / 2, width, height});
  box->setBackgroundColor(Color::white());
  box->layer()->setCornerRadius(14);
  root->addSubview(box);
  auto titleLabel = std::make_shared<Label>(Rect{16, 16, width - 32, 24});
  titleLabel->setText(title());
  titleLabel->setTextAlignment(TextAlignment::Center);
  titleLabel->setFont(Font::systemFont(17, FontWeight::Semibold));
  box->addSubview(titleLabel);
  auto messageLabel = std::make_shared<Label>(Rect{16, 44, width - 32, 40});
  messageLabel->setText(message_);
  messageLabel->setTextAlignment(TextAlignment::Center);
  messageLabel->setNumberOfLines(0);
  box->addSubview(messageLabel);
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    auto button =
        std::make_shared<Button>(Rect{0, 100 + 44.0 * static_cast<CGFloat>(i), width, 44});
    button->setTitle(actions_[i]->title(), ControlStateNormal);
    // The alert owns its view and through it the button, so a strong reference here would form a
    // cycle and keep the alert alive.
    WeakRef<AlertController> self(this);
    button->addAction(
        [self, i](Control&) {
          if (AlertController* alert = self.get()) alert->tapAction(i);
        },
        ControlEventTouchUpInside);
    box->addSubview(button);
  }
  setView(root);
}

}  // namespace ui
