/*
 * Both generators append to one process-wide log through record(), which drops the oldest entry
 * once 1024 are held.
 */
#include "platform/ui/Feedback.h"

namespace ui {

namespace {

std::vector<FeedbackEvent>& log() {
  static std::vector<FeedbackEvent> events;
  return events;
}

// A long session keeps only the latest signals.
constexpr std::size_t kMaxRecorded = 1024;

void record(FeedbackEvent e) {
  auto& events = log();
  if (events.size() >= kMaxRecorded) events.erase(events.begin());
  events.push_back(e);
}

}  // namespace

void SelectionFeedbackGenerator::selectionChanged() {
  record({FeedbackEvent::Kind::SelectionChanged, std::nullopt});
}

void ImpactFeedbackGenerator::impactOccurred() {
  record({FeedbackEvent::Kind::Impact, style_});
}

// The reference is to the live log, so later signals and clearing change what the caller sees.
const std::vector<FeedbackEvent>& recordedFeedback() {
  return log();
}

void clearRecordedFeedback() {
  log().clear();
}

}  // namespace ui
