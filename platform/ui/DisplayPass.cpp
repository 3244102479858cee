/*
 * Collects marked views, observers and one-off tasks in one shared State and serves them in a
 * pass. Marking or queueing calls schedule(), which keeps at most one delayed call pending; run()
 * then does layout, observers and tasks in that order. While running is set, schedule() does
 * nothing and a nested run() returns, so run() itself schedules a further pass at its end if marks
 * or tasks are left.
 */
#include "platform/ui/DisplayPass.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/View.h"

namespace ui {

namespace {

struct State {
  std::vector<WeakRef<View>> marked;
  std::vector<std::function<void()>> waiting;
  std::vector<std::pair<DisplayPass::ObserverId, std::function<void()>>> observers;
  DisplayPass::ObserverId nextObserver = 1;
  dispatch::DelayHandle pending;
  bool running = false;
};

State& state() {
  static State s;
  return s;
}

void schedule() {
  State& s = state();
  if (s.running || s.pending.isPending()) return;
  s.pending =
      dispatch::RunLoop::main().after(dispatch::Duration::zero(), [] { DisplayPass::run(); });
}

void layoutMarked(State& s) {
  // Layout may mark views again (a layoutSubviews that changes a
  // constraint); a few rounds settle it, anything left waits for the next
  // pass.
  for (int round = 0; round < 8 && !s.marked.empty(); ++round) {
    auto marked = std::exchange(s.marked, {});
    std::vector<WeakRef<View>> roots;
    for (const auto& ref : marked) {
      View* v = ref.get();
      if (v == nullptr) continue;
      while (v->superview() != nullptr) v = v->superview();
      if (std::none_of(roots.begin(), roots.end(), [v](const auto& r) { return r.is(v); })) {
        roots.emplace_back(v);
      }
    }
    for (const auto& ref : roots) {
      View* v = ref.get();
      if (v == nullptr) continue;
      // Layout code may drop the last reference to the root, so it is held while it is laid out.
      std::shared_ptr<View> keep = v->weak_from_this().lock();
      v->layoutIfNeeded();
    }
  }
}

}  // namespace

void DisplayPass::setNeedsLayout(View& view) {
  State& s = state();
  // Only a repeat of the latest mark is dropped: A, A, B, A is stored as A, B, A. The search for
  // roots removes the other duplicates.
  if (s.marked.empty() || !s.marked.back().is(&view)) s.marked.emplace_back(&view);
  schedule();
}

void DisplayPass::setNeedsDisplay() {
  schedule();
}

void DisplayPass::run() {
  State& s = state();
  if (s.running) return;
  s.running = true;
  s.pending.cancel();
  layoutMarked(s);
  // A copy, because an observer may add or remove observers while the loop runs.
  auto observers = s.observers;
  for (auto& [id, observer] : observers) observer();
  // Taking the list first leaves tasks queued by these tasks for the next pass.
  auto waiting = std::exchange(s.waiting, {});
  for (auto& task : waiting) task();
  s.running = false;
  if (!s.marked.empty() || !s.waiting.empty()) schedule();
}

void DisplayPass::afterNextPass(std::function<void()> task) {
  state().waiting.push_back(std::move(task));
  schedule();
}

DisplayPass::ObserverId DisplayPass::addObserver(std::function<void()> observer) {
  State& s = state();
  ObserverId id = s.nextObserver++;
  s.observers.emplace_back(id, std::move(observer));
  return id;
}

void DisplayPass::removeObserver(ObserverId id) {
  auto& list = state().observers;
  list.erase(
      std::remove_if(list.begin(), list.end(), [id](const auto& p) { return p.first == id; }),
      list.end());
}

bool DisplayPass::isScheduled() {
  return state().pending.isPending();
}

void DisplayPass::resetForTesting() {
  State& s = state();
  s.pending.cancel();
  s.marked.clear();
  s.waiting.clear();
  s.observers.clear();
  // nextObserver keeps counting, so an id from before the reset cannot remove a later observer.
  s.running = false;
}

}  // namespace ui
