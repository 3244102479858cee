#pragma once
// The display pass: the toolkit's stand-in for the platform's layout and
// drawing at the end of a main-loop turn.
//
// Changing a view marks it (setNeedsLayout, setNeedsDisplay, reloadData);
// the first mark schedules one pass on the main run loop, which runs after
// the task that is running now. A pass lays out every marked view from the
// top of its tree (constraints, then layoutSubviews, which is where table
// and collection views ask their data source for the cells they show), then
// tells the observers (the terminal presentation redraws), then runs the
// tasks that wait for it (appearance callbacks, presentation completions).
// Nothing in a pass happens synchronously inside the call that marked.

#include <cstdint>
#include <functional>

namespace ui {

class View;

class DisplayPass {
 public:
  using ObserverId = std::uint64_t;

  static void setNeedsLayout(View& view);
  static void setNeedsDisplay();
  // Runs a pass now, whether or not one is due.
  static void run();
  // Runs once, at the end of the next pass (and schedules one).
  static void afterNextPass(std::function<void()> task);
  static ObserverId addObserver(std::function<void()> observer);
  static void removeObserver(ObserverId id);
  static bool isScheduled();
  // Forgets marks, waiting tasks and observers.
  static void resetForTesting();
};

}  // namespace ui
