/*
 * Checks the circle's geometry and the presenting and dismissing animations against a fake context
 * with a 300 x 400 container. A test puts views into the context, sets the mode and point, and
 * starts the transition; end values can be read at once, but the completion arrives only after the
 * harness has advanced its clock by the duration. The last test covers the path that ends without
 * an animation.
 */
#include "app/logging/CircularTransition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dispatch/TestHarness.h"
#include "platform/ui/TestSupport.h"
#include "platform/ui/ViewAnimation.h"

namespace qvs::logging {
namespace {

// A transition context with the views a test gives it; it records every
// completion.
class FakeContext : public ui::ViewControllerContextTransitioning {
 public:
  ui::View& containerView() override { return *container; }
  std::shared_ptr<ui::View> viewForKey(ui::TransitionContextViewKey key) override {
    // A key other than From yields the To view. Both stay null until a test sets them, which is
    // how a missing view is simulated.
    return key == ui::TransitionContextViewKey::From ? from : to;
  }
  bool isAnimated() const override { return true; }
  void completeTransition(bool didComplete) override { completions.push_back(didComplete); }

  std::shared_ptr<ui::View> container = std::make_shared<ui::View>(ui::Rect{{0, 0}, {300, 400}});
  std::shared_ptr<ui::View> from;
  std::shared_ptr<ui::View> to;
  // A list rather than a flag, so that a second completion of the same transition would fail the
  // comparison.
  std::vector<bool> completions;
};

class CircularTransitionTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the transition and its first circle already
  // exist when the UI state is reset.
  CircularTransitionTest() { ui::resetForTesting(); }
  ~CircularTransitionTest() override { ui::resetForTesting(); }

  dispatch::TestHarness harness;
  CircularTransition transition;
  FakeContext context;
};

TEST_F(CircularTransitionTest, TheCircleReachesTheFarthestCorner) {
  struct Case {
    ui::Point start;
    double side;
  };
  const double diagonal = 500;  // of a 300 x 400 view
  // From the centre the farthest corner is half a diagonal away, giving a side of 500; from a
  // corner it is a whole diagonal, giving 1000. The last case starts in the middle of the left
  // edge, where the two axes differ: 300 across and 200 down.
  for (const Case& c : std::vector<Case>{{{150, 200}, diagonal},
                                         {{0, 0}, 2 * diagonal},
                                         {{300, 400}, 2 * diagonal},
                                         {{0, 200}, 2 * std::sqrt(300.0 * 300 + 200.0 * 200)}}) {
    ui::Rect frame = CircularTransition::frameForCircle({150, 200}, {300, 400}, c.start);
    EXPECT_EQ(frame.origin, (ui::Point{0, 0}));
    EXPECT_DOUBLE_EQ(frame.width(), c.side);
    EXPECT_DOUBLE_EQ(frame.height(), c.side);
  }
}

TEST_F(CircularTransitionTest, PresentGrowsTheCircleAndTheViewFromThePoint) {
  context.to = std::make_shared<ui::View>(ui::Rect{{0, 0}, {300, 400}});
  transition.startingPoint = {150, 200};
  transition.circleColor = ui::Color::black();
  // Kept to show that presenting replaces the circle made by the constructor.
  auto first = transition.circle;
  EXPECT_DOUBLE_EQ(transition.transitionDuration(&context), 0.3);
  transition.animateTransition(context);

  ASSERT_EQ(context.container->subviews().size(), 2u);
  EXPECT_NE(transition.circle, first);
  // The circle has to be the lower of the two, or it would cover the view it accompanies.
  EXPECT_EQ(context.container->subviews()[0], transition.circle);
  EXPECT_EQ(context.container->subviews()[1], context.to);
  EXPECT_EQ(transition.circle->backgroundColor(), ui::Color::black());
  // Half of the side of 500 that a start in the middle of the view gives.
  EXPECT_DOUBLE_EQ(transition.circle->layer()->cornerRadius(), 250);
  EXPECT_EQ(transition.circle->center(), (ui::Point{150, 200}));
  // The block's end values apply at once; the animation ran for 0.3 s.
  EXPECT_EQ(transition.circle->transform(), ui::Transform::identity());
  EXPECT_EQ(context.to->alpha(), 1);
  EXPECT_EQ(context.to->center(), (ui::Point{150, 200}));
  EXPECT_DOUBLE_EQ(ui::recordedViewAnimations().back()->duration, 0.3);
  EXPECT_TRUE(context.completions.empty());
  harness.advance(dispatch::seconds(0.3));
  EXPECT_EQ(context.completions, std::vector<bool>{true});
}

TEST_F(CircularTransitionTest, DismissShrinksBothIntoThePointAndRemovesThem) {
  context.from = std::make_shared<ui::View>(ui::Rect{{0, 0}, {300, 400}});
  // No presentation has run here, so the test itself puts the circle into the container, below the
  // view, as a presentation would have left them.
  context.container->addSubview(transition.circle);
  context.container->addSubview(context.from);
  transition.transitionMode = CircularTransitionMode::dismiss;
  transition.startingPoint = {10, 20};
  transition.animateTransition(context);

  EXPECT_EQ(context.from->transform(), ui::Transform::makeScale(0.001, 0.001));
  EXPECT_EQ(context.from->alpha(), 0);
  EXPECT_EQ(transition.circle->center(), (ui::Point{10, 20}));
  harness.advance(dispatch::seconds(0.3));
  EXPECT_EQ(context.completions, std::vector<bool>{true});
  EXPECT_TRUE(context.container->subviews().empty());
  // The view is put back where it was for its next showing.
  EXPECT_EQ(context.from->center(), (ui::Point{150, 200}));
}

TEST_F(CircularTransitionTest, WithoutAViewForItsKeyTheTransitionEndsAtOnce) {
  for (auto mode : {CircularTransitionMode::present, CircularTransitionMode::dismiss,
                    CircularTransitionMode::pop}) {
    SCOPED_TRACE(static_cast<int>(mode));
    FakeContext empty;
    // The view of the other key does not count.
    (mode == CircularTransitionMode::dismiss ? empty.to : empty.from) =
        std::make_shared<ui::View>();
    transition.transitionMode = mode;
    transition.animateTransition(empty);
    // Completed with true and without advancing the clock: the transition must end even though
    // there was nothing to animate.
    EXPECT_EQ(empty.completions, std::vector<bool>{true});
    EXPECT_TRUE(empty.container->subviews().empty());
  }
}

}  // namespace
}  // namespace qvs::logging
