#pragma once
// Private to platform/ui: the layout pass over a view's subtree and the
// constraint solver it runs (see View.h for the rules).

namespace ui {

class View;

struct LayoutPass {
  // Solves the constraints of root's subtree, calls layoutSubviews() on root,
  // then does the same for each subview, top-down.
  static void layoutSubtree(View& root);
  // Sets the frames of the constraint-laid-out views below root; root's own
  // frame stays as it is.
  static void solve(View& root);
};

}  // namespace ui
