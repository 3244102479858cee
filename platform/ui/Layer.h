#pragma once
// The layer behind every view: the properties the app sets on it (opacity,
// corners, border, shadow) and the animations attached to it.
//
// An animation stays attached for its active duration, measured on the main
// run loop's clock, and is then removed (unless it is endless or asked not
// to be removed). Adding an animation under a key that is in use replaces
// the earlier one; an animation added without a key is kept apart and does
// not show among animationKeys(). Animations are copied when they are added,
// as the platform does, so a later change to the caller's object changes
// nothing here.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace ui {

class Layer : public std::enable_shared_from_this<Layer> {
 public:
  // Told once when an animation leaves the layer: finished is true when it
  // ran its full time, false when it was replaced or removed before.
  using RemovalObserver = std::function<void(bool finished)>;

  Layer() = default;
  ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  float opacity() const { return opacity_; }
  void setOpacity(float v) { opacity_ = v; }
  CGFloat cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(CGFloat v) { cornerRadius_ = v; }
  CGFloat borderWidth() const { return borderWidth_; }
  void setBorderWidth(CGFloat v) { borderWidth_ = v; }
  const std::optional<Color>& borderColor() const { return borderColor_; }
  void setBorderColor(std::optional<Color> c) { borderColor_ = std::move(c); }
  const std::optional<Color>& shadowColor() const { return shadowColor_; }
  void setShadowColor(std::optional<Color> c) { shadowColor_ = std::move(c); }
  float shadowOpacity() const { return shadowOpacity_; }
  void setShadowOpacity(float v) { shadowOpacity_ = v; }
  CGFloat shadowRadius() const { return shadowRadius_; }
  void setShadowRadius(CGFloat v) { shadowRadius_ = v; }
  Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Size v) { shadowOffset_ = v; }
  bool masksToBounds() const { return masksToBounds_; }
  void setMasksToBounds(bool v) { masksToBounds_ = v; }

  void addAnimation(const std::shared_ptr<const Animation>& animation,
                    std::optional<std::string> key);
  void addAnimation(const std::shared_ptr<const Animation>& animation,
                    std::optional<std::string> key, RemovalObserver onRemoved);
  std::shared_ptr<const Animation> animationForKey(std::string_view key) const;
  // Keys of the attached keyed animations, in the order they were added.
  std::vector<std::string> animationKeys() const;
  // Every attached animation, keyed or not, in the order they were added.
  std::vector<std::shared_ptr<const Animation>> animations() const;
  void removeAnimationForKey(std::string_view key);
  void removeAllAnimations();

 private:
  struct Entry {
    std::uint64_t id = 0;
    std::optional<std::string> key;
    std::shared_ptr<const Animation> animation;
    RemovalObserver onRemoved;
    dispatch::DelayHandle end;
  };

  void finish(std::uint64_t id);
  // Takes the entries out first and tells their observers afterwards, so an
  // observer that touches the layer sees it already changed.
  void removeWhere(const std::function<bool(const Entry&)>& match);

  float opacity_ = 1;
  CGFloat cornerRadius_ = 0;
  CGFloat borderWidth_ = 0;
  std::optional<Color> borderColor_;
  std::optional<Color> shadowColor_;
  float shadowOpacity_ = 0;
  CGFloat shadowRadius_ = 3;
  Size shadowOffset_{0, -3};
  bool masksToBounds_ = false;
  std::vector<Entry> entries_;
  std::uint64_t nextId_ = 1;
};

}  // namespace ui
