/*
 * Declares a control that stores its content per control state and shows it through two subviews.
 * Values go in through the setters, are resolved by lookup() for a given state and reach the
 * subviews through refresh(). A new way to change a map or the state has to call refresh() as
 * well, or the subviews keep the old content.
 */
#pragma once
// A button: titles, attributed titles, title colours and images per control
// state (a state without its own falls back to the normal state's), a title
// label for the font, and an image view.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {

enum class ButtonType { Custom = 0, System = 1, DetailDisclosure = 2, Close = 7 };

class Button : public Control {
 public:
  static std::shared_ptr<Button> buttonWithType(ButtonType type);
  explicit Button(Rect frame = {});

  ButtonType buttonType() const { return type_; }

  void setTitle(std::optional<std::string> title, ControlState state);
  std::optional<std::string> titleForState(ControlState state) const;
  void setAttributedTitle(std::optional<AttributedString> title, ControlState state);
  std::optional<AttributedString> attributedTitleForState(ControlState state) const;
  void setTitleColor(std::optional<Color> color, ControlState state);
  std::optional<Color> titleColorForState(ControlState state) const;
  void setImage(std::shared_ptr<Image> image, ControlState state);
  std::shared_ptr<Image> imageForState(ControlState state) const;

  // The title shown now: the attributed title's text, else the title.
  std::optional<std::string> currentTitle() const;
  std::shared_ptr<Image> currentImage() const { return imageForState(state()); }

  // refresh() overwrites the label's text and colour, so lasting changes to those go through the
  // setters above. It sets no font, which is why the font is chosen on the label itself.
  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

  void setEnabled(bool enabled) override;
  void setSelected(bool selected) override;
  void setHighlighted(bool highlighted) override;
  Size intrinsicContentSize() const override;
  void layoutSubviews() override;

 private:
  // Tries the exact state, then normal. An entry that holds nothing still counts as found: after
  // setTitle(std::nullopt, s) the state s has no title, even when normal has one. The result is
  // empty when neither state has an entry.
  template <class T>
  static std::optional<T> lookup(const std::map<ControlState, T>& m, ControlState state) {
    if (auto it = m.find(state); it != m.end()) return it->second;
    if (auto it = m.find(ControlStateNormal); it != m.end()) return it->second;
    return std::nullopt;
  }
  void refresh();

  ButtonType type_ = ButtonType::Custom;
  std::map<ControlState, std::optional<std::string>> titles_;
  std::map<ControlState, std::optional<AttributedString>> attributedTitles_;
  std::map<ControlState, std::optional<Color>> titleColors_;
  // A null image is an entry too, and keeps the normal state's image from being used for that
  // state.
  std::map<ControlState, std::shared_ptr<Image>> images_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> imageView_;
};

}  // namespace ui
