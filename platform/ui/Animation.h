#pragma once
// Layer animations: a basic animation of one property between two values,
// and a transition (a fade between the old and the new contents of a
// layer). They are descriptions only: the stand-in renders final states, so
// an animation matters for how long it is attached to its layer and for what
// the code that added it asked for.

#include <memory>
#include <optional>
#include <string>

namespace ui {

enum class MediaTimingFunctionName { Default, Linear, EaseIn, EaseOut, EaseInEaseOut };
enum class FillMode { Removed, Forwards, Backwards, Both };

class Animation {
 public:
  // The platform's length of an animation whose duration is left at 0.
  static constexpr double kDefaultDuration = 0.25;

  virtual ~Animation() = default;
  virtual std::shared_ptr<Animation> clone() const = 0;

  double duration = 0;
  MediaTimingFunctionName timingFunction = MediaTimingFunctionName::Default;
  FillMode fillMode = FillMode::Removed;
  bool removedOnCompletion = true;
  bool autoreverses = false;
  // 0 plays once; a fraction plays part of the last cycle; infinity never
  // ends.
  double repeatCount = 0;
  // Offset from the moment the animation is added, in seconds.
  double beginTime = 0;

  // How long the animation stays attached: begin time, every cycle, both
  // directions when it reverses.
  double activeDuration() const;
  bool isEndless() const;
};

class BasicAnimation : public Animation {
 public:
  static std::shared_ptr<BasicAnimation> animationWithKeyPath(std::string keyPath);
  std::shared_ptr<Animation> clone() const override;

  std::string keyPath;
  std::optional<double> fromValue;
  std::optional<double> toValue;
};

enum class TransitionType { Fade, MoveIn, Push, Reveal };
enum class TransitionSubtype { FromRight, FromLeft, FromTop, FromBottom };

class Transition : public Animation {
 public:
  static std::shared_ptr<Transition> animation();
  std::shared_ptr<Animation> clone() const override;

  TransitionType type = TransitionType::Fade;
  std::optional<TransitionSubtype> subtype;
};

}  // namespace ui
