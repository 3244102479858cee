/*
 * Lays out a view tree from the top down: for each view it solves the constraints of everything
 * beneath it, runs the layout callbacks, and then goes on to the children. Solver works by
 * substitution: it spreads known values through the equalities, settles one open axis from an
 * intrinsic size or the current frame, and repeats. Inequalities are then checked once, and the
 * results become frames. While solving, rectangles are in one shared space, that of convertPoint
 * with a null target, and not relative to the parent.
 */
#include "platform/ui/LayoutPass.h"

#include <array>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace ui {

namespace {

// Slack for rounding, so that 99.9999999999 still meets a lower bound of 100.
constexpr double kEpsilon = 1e-9;

enum Key { kStart = 0, kEnd = 1, kSize = 2, kCenter = 3 };

struct AxisRef {
  bool horizontal;
  Key key;
};

std::optional<AxisRef> axisOf(LayoutAttribute a) {
  switch (a) {
    case LayoutAttribute::Left:
    case LayoutAttribute::Leading:
      return AxisRef{true, kStart};
    case LayoutAttribute::Right:
    case LayoutAttribute::Trailing:
      return AxisRef{true, kEnd};
    case LayoutAttribute::Width:
      return AxisRef{true, kSize};
    case LayoutAttribute::CenterX:
      return AxisRef{true, kCenter};
    case LayoutAttribute::Top:
      return AxisRef{false, kStart};
    case LayoutAttribute::Bottom:
      return AxisRef{false, kEnd};
    case LayoutAttribute::Height:
      return AxisRef{false, kSize};
    case LayoutAttribute::CenterY:
      return AxisRef{false, kCenter};
    case LayoutAttribute::NotAnAttribute:
      break;
  }
  return std::nullopt;
}

double keyOf(const Rect& r, AxisRef a) {
  double start = a.horizontal ? r.origin.x : r.origin.y;
  double size = a.horizontal ? r.size.width : r.size.height;
  switch (a.key) {
    case kStart:
      return start;
    case kEnd:
      return start + size;
    case kSize:
      return size;
    case kCenter:
      return start + size / 2;
  }
  return 0;
}

// One axis of a view being solved: which of start, end, size and centre
// are known. Two of them fix the axis.
struct Axis {
  std::array<std::optional<double>, 4> v;
  bool resolved = false;
  bool sizeFromIntrinsic = false;

  int count() const {
    int n = 0;
    for (const auto& x : v) n += x.has_value() ? 1 : 0;
    return n;
  }

  // The first value wins: a known key, or any key of a resolved axis, is refused with false. An
  // axis thus takes two values at most, which lets the loop in propagate end, and on conflict the
  // constraint reached earlier holds.
  bool set(Key k, double value) {
    if (resolved || v[k].has_value()) return false;
    v[k] = value;
    if (count() >= 2) resolve();
    return true;
  }

  void resolve() {
    double start = 0, size = 0;
    if (v[kStart] && v[kEnd]) {
      start = *v[kStart];
      size = *v[kEnd] - start;
    } else if (v[kStart] && v[kSize]) {
      start = *v[kStart];
      size = *v[kSize];
    } else if (v[kStart] && v[kCenter]) {
      start = *v[kStart];
      size = 2 * (*v[kCenter] - start);
    } else if (v[kEnd] && v[kSize]) {
      size = *v[kSize];
      start = *v[kEnd] - size;
    } else if (v[kEnd] && v[kCenter]) {
      // End 110 and centre 60 give size 100 and start 10.
      size = 2 * (*v[kEnd] - *v[kCenter]);
      start = *v[kEnd] - size;
    } else if (v[kSize] && v[kCenter]) {
      size = *v[kSize];
      start = *v[kCenter] - size / 2;
    }
    // The size may be negative here, when the end lies before the start; writeBack raises it to 0.
    fix(start, size);
  }

  // Unlike set, this overwrites an axis that is already resolved, which clampInequalities relies
  // on.
  void fix(double start, double size) {
    v[kStart] = start;
    v[kSize] = size;
    v[kEnd] = start + size;
    v[kCenter] = start + size / 2;
    resolved = true;
  }

  std::optional<Key> onlyKey() const {
    for (int k = 0; k < 4; ++k) {
      if (v[k]) return static_cast<Key>(k);
    }
    return std::nullopt;
  }
};

struct Node {
  Axis x, y;
  Axis& axis(bool horizontal) { return horizontal ? x : y; }
  bool resolved() const { return x.resolved && y.resolved; }
  Rect rect() const { return {*x.v[kStart], *y.v[kStart], *x.v[kSize], *y.v[kSize]}; }
};

View* topOf(View* v) {
  while (v->superview() != nullptr) v = v->superview();
  return v;
}

Rect frameChainRect(View* v) {
  Point o = v->convertPoint({0, 0}, nullptr);
  // convertPoint reports the bounds origin; the frame starts where the
  // bounds origin is drawn.
  o.x += v->bounds().origin.x;
  // With a bounds origin of 50, a view drawn at 100 has its point 0 at 50; adding 50 gives 100
  // again.
  o.y += v->bounds().origin.y;
  return {o, v->frame().size};
}

// Meant for a single run: it keeps raw pointers to views and constraints and caches rectangles of
// views it does not solve, so the tree must not change under it.
class Solver {
 public:
  explicit Solver(View& root) : root_(root), top_(topOf(&root)) {}

  void run() {
    collectViews(root_);
    collectConstraints();
    if (unknownOrder_.empty()) return;
    for (int guard = 0; guard < 10000; ++guard) {
      propagate();
      // Each successful fallback fixes one more axis, so the loop needs about two rounds per view
      // at most; the guard is an upper limit.
      if (!fallbackOnce()) break;
    }
    clampInequalities();
    writeBack();
  }

 private:
  void collectViews(View& v) {
    for (const auto& child : v.subviews()) {
      View* c = child.get();
      bool arranged = v.arrangesSubviews();
      // Views that keep their autoresizing frame, or whose parent arranges them, count as known;
      // their descendants are still searched. The root is never unknown: its own frame is an
      // input.
      if (!c->translatesAutoresizingMaskIntoConstraints() && !arranged) {
        unknown_.emplace(c, Node{});
        unknownOrder_.push_back(c);
      }
      inSubtree_.insert(c);
      collectViews(*c);
    }
  }

  void addConstraintsOf(View& v) {
    for (const auto& c : v.constraints()) {
      if (!c->isValid() || c->priority() < LayoutConstraint::kRequired) continue;
      if (topOf(c->firstItem()->owningView()) != top_) continue;
      if (c->secondItem() != nullptr && topOf(c->secondItem()->owningView()) != top_) continue;
      if (seen_.insert(c.get()).second) constraints_.push_back(c.get());
    }
  }

  void collectConstraints() {
    addConstraintsOf(root_);
    for (View* v : subtreeOrder()) addConstraintsOf(*v);
    // A constraint is kept by the view of its first item, so one that ties an ancestor's edge to a
    // view in this subtree is found by walking up.
    for (View* a = root_.superview(); a != nullptr; a = a->superview()) addConstraintsOf(*a);
  }

  std::vector<View*> subtreeOrder() {
    std::vector<View*> out;
    std::vector<View*> stack{&root_};
    while (!stack.empty()) {
      View* v = stack.back();
      stack.pop_back();
      if (v != &root_) out.push_back(v);
      const auto& subs = v->subviews();
      for (auto it = subs.rbegin(); it != subs.rend(); ++it) stack.push_back(it->get());
    }
    return out;
  }

  static bool isGuide(LayoutItem* item) {
    return static_cast<LayoutItem*>(item->owningView()) != item;
  }

  Node* unknownNode(LayoutItem* item) {
    if (isGuide(item)) return nullptr;
    auto it = unknown_.find(item->owningView());
    return it == unknown_.end() ? nullptr : &it->second;
  }

  std::optional<Rect> viewRect(View* v) {
    if (auto it = unknown_.find(v); it != unknown_.end()) {
      if (!it->second.resolved()) return std::nullopt;
      return it->second.rect();
    }
    if (auto it = known_.find(v); it != known_.end()) return it->second;
    std::optional<Rect> r;
    if (v == &root_ || inSubtree_.count(v) == 0) {
      r = frameChainRect(v);
    } else {
      View* parent = v->superview();
      auto pr = viewRect(parent);
      // Not cached, because the parent may be resolved in a later round.
      if (!pr) return std::nullopt;
      Point bo = parent->bounds().origin;
      // A parent at 100 with bounds origin 20 and a child frame at 30 give 110.
      r = Rect{pr->origin.x - bo.x + v->frame().origin.x, pr->origin.y - bo.y + v->frame().origin.y,
               v->frame().size.width, v->frame().size.height};
    }
    known_.emplace(v, *r);
    return r;
  }

  // The parent's safe area, cut to this view, less the view's own additional insets. A parent area
  // from 40 to 800 and a view from 0 to 300 give 40 to 300; an additional top inset of 10 makes it
  // 50 to 300.
  std::optional<Rect> safeRect(View* v) {
    auto r = viewRect(v);
    if (!r) return std::nullopt;
    Rect s = *r;
    if (View* parent = v->superview()) {
      auto ps = safeRect(parent);
      if (!ps) return std::nullopt;
      double x0 = std::clamp(ps->minX(), s.minX(), s.maxX());
      double x1 = std::clamp(ps->maxX(), x0, s.maxX());
      double y0 = std::clamp(ps->minY(), s.minY(), s.maxY());
      double y1 = std::clamp(ps->maxY(), y0, s.maxY());
      s = {x0, y0, x1 - x0, y1 - y0};
    }
    const EdgeInsets& add = v->additionalSafeAreaInsets();
    s = s.inset(add);
    s.size.width = std::max(0.0, s.size.width);
    s.size.height = std::max(0.0, s.size.height);
    return s;
  }

  std::optional<double> value(LayoutItem* item, LayoutAttribute attribute) {
    auto a = axisOf(attribute);
    if (!a) return std::nullopt;
    // An unknown view can give one value, such as its width, while its others are still open; a
    // known one needs its whole rectangle.
    if (Node* n = unknownNode(item)) return n->axis(a->horizontal).v[a->key];
    std::optional<Rect> r =
        isGuide(item) ? safeRect(item->owningView()) : viewRect(item->owningView());
    if (!r) return std::nullopt;
    return keyOf(*r, *a);
  }

  bool assign(LayoutItem* item, LayoutAttribute attribute, double v) {
    auto a = axisOf(attribute);
    Node* n = a ? unknownNode(item) : nullptr;
    // Guides and views with known frames are never changed, and NaN or infinity would spread to
    // dependent values. False also tells propagate that nothing changed.
    if (n == nullptr || !std::isfinite(v)) return false;
    return n->axis(a->horizontal).set(a->key, v);
  }

  void propagate() {
    bool changed = true;
    while (changed) {
      changed = false;
      for (LayoutConstraint* c : constraints_) {
        if (c->relation() != LayoutRelation::Equal) continue;
        LayoutItem* first = c->firstItem();
        LayoutItem* second = c->secondItem();
        if (second == nullptr) {
          if (!value(first, c->firstAttribute())) {
            changed |= assign(first, c->firstAttribute(), c->constant());
          }
          continue;
        }
        auto v1 = value(first, c->firstAttribute());
        auto v2 = value(second, c->secondAttribute());
        if (v2 && !v1) {
          changed |= assign(first, c->firstAttribute(), c->multiplier() * *v2 + c->constant());
        } else if (v1 && !v2 && c->multiplier() != 0) {
          // Works the equation backwards: with first = 2 * second + 10 and first at 110, second is
          // 50. A multiplier of 0 has no such inverse.
          changed |= assign(second, c->secondAttribute(), (*v1 - c->constant()) / c->multiplier());
        }
      }
    }
  }

  // Settles one open axis of the first view (in tree order) that has one,
  // from its intrinsic size or its current frame; answers false when every
  // axis is fixed.
  bool fallbackOnce() {
    for (View* v : unknownOrder_) {
      Node& n = unknown_[v];
      for (bool horizontal : {true, false}) {
        Axis& axis = n.axis(horizontal);
        if (axis.resolved) continue;
        Size intrinsic = v->intrinsicContentSize();
        double natural = horizontal ? intrinsic.width : intrinsic.height;
        double current = horizontal ? v->frame().size.width : v->frame().size.height;
        auto only = axis.onlyKey();
        // A negative intrinsic size counts as none. With the end known at 300 and a natural width
        // of 80, the start becomes 220.
        if (only && *only != kSize && natural >= 0) {
          axis.set(kSize, natural);
          axis.sizeFromIntrinsic = true;
        } else if (only && *only != kSize) {
          axis.set(kSize, current);
        } else {
          if (!only) {
            axis.set(kSize, natural >= 0 ? natural : current);
            axis.sizeFromIntrinsic = natural >= 0;
          }
          // Parents come before their children in unknownOrder_, so the parent's rectangle is
          // settled by now and can turn the current frame origin into the shared space.
          auto parent = viewRect(v->superview());
          double origin = parent
                              ? (horizontal ? parent->origin.x - v->superview()->bounds().origin.x
                                            : parent->origin.y - v->superview()->bounds().origin.y)
                              : 0;
          axis.set(kStart, origin + (horizontal ? v->frame().origin.x : v->frame().origin.y));
        }
        // One axis per call, so that propagate can derive others from it before anything more is
        // taken from a current frame.
        return true;
      }
    }
    return false;
  }

  void clampInequalities() {
    for (LayoutConstraint* c : constraints_) {
      if (c->relation() == LayoutRelation::Equal) continue;
      Node* n = unknownNode(c->firstItem());
      auto a = axisOf(c->firstAttribute());
      // Only the view of the first item is adjusted, so nothing happens when that item is a guide
      // or a known view.
      if (n == nullptr || !a) continue;
      auto v1 = value(c->firstItem(), c->firstAttribute());
      std::optional<double> bound = c->constant();
      if (c->secondItem() != nullptr) {
        auto v2 = value(c->secondItem(), c->secondAttribute());
        bound = v2 ? std::optional<double>(c->multiplier() * *v2 + c->constant()) : std::nullopt;
      }
      if (!v1 || !bound) continue;
      bool violated = c->relation() == LayoutRelation::GreaterThanOrEqual ? *v1 < *bound - kEpsilon
                                                                          : *v1 > *bound + kEpsilon;
      if (!violated) continue;
      Axis& axis = n->axis(a->horizontal);
      double start = *axis.v[kStart], end = *axis.v[kEnd], size = *axis.v[kSize];
      switch (a->key) {
        case kStart:
          // Moving the start keeps the end: 5 to 105 with a lower bound of 16 becomes 16 to 105,
          // size 89.
          axis.fix(*bound, std::max(0.0, end - *bound));
          break;
        case kEnd:
          axis.fix(start, std::max(0.0, *bound - start));
          break;
        case kSize:
          axis.fix(start, std::max(0.0, *bound));
          break;
        case kCenter:
          axis.fix(*bound - size / 2, size);
          break;
      }
    }
  }

  void writeBack() {
    for (View* v : subtreeOrder()) {
      auto it = unknown_.find(v);
      if (it == unknown_.end() || !it->second.resolved()) continue;
      Rect r = it->second.rect();
      View* parent = v->superview();
      auto pr = viewRect(parent);
      if (!pr) continue;
      Point bo = parent->bounds().origin;
      // The reverse of viewRect: 110 in the shared space, less the parent's 100, plus its bounds
      // origin 20, gives a frame origin of 30.
      v->setFrame({r.origin.x - pr->origin.x + bo.x, r.origin.y - pr->origin.y + bo.y,
                   std::max(0.0, r.size.width), std::max(0.0, r.size.height)});
    }
  }

  View& root_;
  View* top_;
  std::unordered_map<View*, Node> unknown_;
  std::vector<View*> unknownOrder_;
  std::unordered_set<View*> inSubtree_;
  std::unordered_map<View*, Rect> known_;
  std::unordered_set<LayoutConstraint*> seen_;
  std::vector<LayoutConstraint*> constraints_;
};

}  // namespace

void LayoutPass::solve(View& root) {
  Solver(root).run();
}

void LayoutPass::layoutSubtree(View& root) {
  // A view whose layoutSubviews keeps changing its constraints gets a few
  // rounds per pass, not an endless loop.
  for (int round = 0; round < 4; ++round) {
    // Cleared before the callbacks, so that a request they make is still visible at the end of the
    // round and starts another.
    root.needsLayout_ = false;
    ViewController* vc = root.viewController();
    if (vc != nullptr) vc->viewWillLayoutSubviews();
    solve(root);
    root.layoutSubviews();
    if (vc != nullptr) vc->viewDidLayoutSubviews();
    if (!root.needsLayout_) break;
  }
  root.needsLayout_ = false;
  // A copy, because laying out a child may add or remove subviews of this view during the loop.
  auto children = root.subviews_;
  for (const auto& child : children) layoutSubtree(*child);
  root.subtreeNeedsLayout_ = false;
}

}  // namespace ui
