/*
 * Turns titles, colours and images kept per state into what the label and the image view show.
 * Each setter stores its value and calls refresh(), which looks up the values for the current
 * state() and copies them into the two subviews; the state overrides do so once the base class has
 * taken the new flag. Sizing and layout read the subviews, not the maps, so they rely on refresh()
 * having run.
 */
#include "platform/ui/Button.h"

#include <algorithm>

namespace ui {

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) {
  auto button = std::make_shared<Button>();
  button->type_ = type;
  return button;
}

Button::Button(Rect frame)
    : Control(frame),
      titleLabel_(std::make_shared<Label>()),
      imageView_(std::make_shared<ImageView>()) {
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setFont(Font::systemFont(15));
  addSubview(imageView_);
  addSubview(titleLabel_);
}

void Button::setTitle(std::optional<std::string> title, ControlState state) {
  titles_[state] = std::move(title);
  refresh();
}

std::optional<std::string> Button::titleForState(ControlState state) const {
  // The outer optional tells whether an entry was found, the inner one whether that entry holds a
  // title.
  auto t = lookup(titles_, state);
  return t ? *t : std::nullopt;
}

void Button::setAttributedTitle(std::optional<AttributedString> title, ControlState state) {
  attributedTitles_[state] = std::move(title);
  refresh();
}

std::optional<AttributedString> Button::attributedTitleForState(ControlState state) const {
  auto t = lookup(attributedTitles_, state);
  return t ? *t : std::nullopt;
}

void Button::setTitleColor(std::optional<Color> color, ControlState state) {
  titleColors_[state] = std::move(color);
  refresh();
}

std::optional<Color> Button::titleColorForState(ControlState state) const {
  auto c = lookup(titleColors_, state);
  return c ? *c : std::nullopt;
}

void Button::setImage(std::shared_ptr<Image> image, ControlState state) {
  images_[state] = std::move(image);
  refresh();
}

std::shared_ptr<Image> Button::imageForState(ControlState state) const {
  auto i = lookup(images_, state);
  return i ? *i : nullptr;
}

std::optional<std::string> Button::currentTitle() const {
  // The attributed lookup includes its fallback to the normal state, so an attributed title for
  // normal wins over a plain title set for the current state. refresh() keeps the same precedence.
  if (auto a = attributedTitleForState(state())) return a->string();
  return titleForState(state());
}

void Button::setEnabled(bool enabled) {
  // The base call comes first, because refresh() reads state() and has to see the new flag.
  Control::setEnabled(enabled);
  refresh();
}

void Button::setSelected(bool selected) {
  Control::setSelected(selected);
  refresh();
}

void Button::setHighlighted(bool highlighted) {
  Control::setHighlighted(highlighted);
  refresh();
}

void Button::refresh() {
  if (auto a = attributedTitleForState(state())) {
    titleLabel_->setAttributedText(*a);
  } else {
    titleLabel_->setText(titleForState(state()));
  }
  titleLabel_->setTextColor(titleColorForState(state()));
  imageView_->setImage(currentImage());
  invalidateIntrinsicContentSize();
}

Size Button::intrinsicContentSize() const {
  Size title = titleLabel_->intrinsicContentSize();
  Size image = imageView_->image() ? imageView_->image()->size() : Size{0, 0};
  // Widths add up and 22 is the least height: a 40 x 18 title with a 16 x 16 image gives 56 x 22.
  return {title.width + image.width, std::max({title.height, image.height, 22.0})};
}

void Button::layoutSubviews() {
  Rect b = bounds();
  titleLabel_->setFrame({0, 0, b.size.width, b.size.height});
  Size image = imageView_->image() ? imageView_->image()->size() : Size{0, 0};
  // The image keeps its own size and is centred over the label, which fills the bounds: 20 x 10 in
  // a 100 x 30 button goes to (40, 10).
  imageView_->setFrame({(b.size.width - image.width) / 2, (b.size.height - image.height) / 2,
                        image.width, image.height});
}

}  // namespace ui
