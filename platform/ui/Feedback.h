#pragma once
// Haptic feedback. The stand-in has no motor: each signal is recorded, in
// order, for tests (and the terminal may ring its bell).

#include <optional>
#include <vector>

namespace ui {

enum class ImpactFeedbackStyle { Light, Medium, Heavy, Soft, Rigid };

struct FeedbackEvent {
  enum class Kind { SelectionChanged, Impact };
  Kind kind;
  std::optional<ImpactFeedbackStyle> style;  // impacts only

  friend bool operator==(const FeedbackEvent&, const FeedbackEvent&) = default;
};

class SelectionFeedbackGenerator {
 public:
  void prepare() {}
  void selectionChanged();
};

class ImpactFeedbackGenerator {
 public:
  explicit ImpactFeedbackGenerator(ImpactFeedbackStyle style = ImpactFeedbackStyle::Medium)
      : style_(style) {}
  ImpactFeedbackStyle style() const { return style_; }
  void prepare() {}
  void impactOccurred();

 private:
  ImpactFeedbackStyle style_;
};

const std::vector<FeedbackEvent>& recordedFeedback();
void clearRecordedFeedback();

}  // namespace ui
