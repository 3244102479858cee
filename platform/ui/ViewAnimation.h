#pragma once
// What View::animate() records, for tests and for the terminal presentation.
//
// The stand-in has no render server: an animation block runs at once and its
// final values apply immediately. The toolkit notes which animatable
// properties of which views the block changed, attaches one layer animation
// per change (keyed by the property, "opacity", "position", "bounds",
// "transform", "backgroundColor"), and runs the completion on the main run
// loop after delay + duration with finished = true.
//
// Interruption: when a later animation changes the same property of the same
// view before an earlier one has ended, its layer animation replaces the
// earlier one (the platform's replacement of an animation under a key that
// is in use), and so does removeAllAnimations() on the layer. An animation
// that loses any of its layer animations this way is interrupted: its
// completion runs on the next main-loop turn with finished = false, and not
// again when its time is up. A block that changes nothing (or only sets
// values the views already have) can be interrupted by nothing and finishes
// after its duration.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class View;

using ViewAnimationOptions = std::uint64_t;
inline constexpr ViewAnimationOptions ViewAnimationOptionLayoutSubviews = 1 << 0;
inline constexpr ViewAnimationOptions ViewAnimationOptionAllowUserInteraction = 1 << 1;
inline constexpr ViewAnimationOptions ViewAnimationOptionBeginFromCurrentState = 1 << 2;
inline constexpr ViewAnimationOptions ViewAnimationOptionRepeat = 1 << 3;
inline constexpr ViewAnimationOptions ViewAnimationOptionAutoreverse = 1 << 4;
inline constexpr ViewAnimationOptions ViewAnimationOptionCurveEaseInOut = 0 << 16;
inline constexpr ViewAnimationOptions ViewAnimationOptionCurveEaseIn = 1 << 16;
inline constexpr ViewAnimationOptions ViewAnimationOptionCurveEaseOut = 2 << 16;
inline constexpr ViewAnimationOptions ViewAnimationOptionCurveLinear = 3 << 16;

struct ViewAnimationRecord {
  enum class State { Running, Finished, Interrupted };

  struct Change {
    const View* view = nullptr;  // identity only; the view may be gone
    std::string keyPath;

    friend bool operator==(const Change&, const Change&) = default;
  };

  std::uint64_t id = 0;
  double duration = 0;
  double delay = 0;
  ViewAnimationOptions options = 0;
  std::optional<double> springDamping;
  std::optional<double> springVelocity;
  std::vector<Change> changes;
  State state = State::Running;

  bool changed(const View* view, const std::string& keyPath) const {
    for (const auto& c : changes) {
      if (c.view == view && c.keyPath == keyPath) return true;
    }
    return false;
  }
};

// The most recent view animations, oldest first (at most kMaxRecorded).
inline constexpr std::size_t kMaxRecordedAnimations = 256;
std::vector<std::shared_ptr<const ViewAnimationRecord>> recordedViewAnimations();
void clearRecordedViewAnimations();

}  // namespace ui
