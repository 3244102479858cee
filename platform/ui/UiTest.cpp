// Views, layout, controllers, navigation, alerts, animations and the small
// platform services of the toolkit.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/TestHarness.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Device.h"
#include "platform/ui/Feedback.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TestSupport.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Resets the shared state on both sides of a test, so neither an earlier test nor a later one sees
// its leftovers. The harness member is built before the constructor's body and destroyed after the
// destructor's, so both resets run while it exists.
class UiTest : public ::testing::Test {
 protected:
  UiTest() { resetForTesting(); }
  ~UiTest() override { resetForTesting(); }

  dispatch::TestHarness harness;
};

// ---- labels ----

TEST_F(UiTest, LabelKeepsNoTextApartFromTheEmptyText) {
  Label label;
  // Text has three states to tell apart: none at the start, present but empty after setText(""),
  // and none again after nullopt.
  EXPECT_FALSE(label.text().has_value());
  label.setText("");
  ASSERT_TRUE(label.text().has_value());
  EXPECT_EQ(*label.text(), "");
  label.setText(std::nullopt);
  EXPECT_FALSE(label.text().has_value());
  // Attributed text also answers through text(), as its bare characters; setting plain text
  // afterwards drops the attributed text, so the two cannot disagree.
  label.setAttributedText(AttributedString("Pull to refresh"));
  EXPECT_EQ(label.text(), "Pull to refresh");
  label.setText("plain");
  EXPECT_FALSE(label.attributedText().has_value());
}

// ---- layout ----

// The content shell's layout: a bar pinned to the safe area's top with a
// fixed height, and a container filling the rest.
TEST_F(UiTest, ConstraintsPlaceViewsRelativeToSafeAreaAndSiblings) {
  auto root = std::make_shared<View>(Rect{0, 0, 390, 844});
  // The insets are top, left, bottom, right: 96 points are kept free above and 34 below.
  root->setAdditionalSafeAreaInsets({96, 0, 34, 0});
  auto bar = std::make_shared<View>();
  auto container = std::make_shared<View>();
  // The container goes in before the bar although its top hangs on the bar's bottom, so the layout
  // cannot simply place subviews in the order they were added.
  root->addSubview(container);
  root->addSubview(bar);
  // Without this, the views' empty starting frames would count as constraints of their own and
  // conflict with the ones below.
  for (auto* v : {bar.get(), container.get()})
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
  LayoutConstraint::activateConstraints({
      bar->topAnchor().constraintEqualToAnchor(root->safeAreaLayoutGuide().topAnchor()),
      bar->heightAnchor().constraintEqualToConstant(50),
      bar->widthAnchor().constraintEqualToAnchor(root->widthAnchor()),
      container->leftAnchor().constraintEqualToAnchor(root->leftAnchor()),
      container->rightAnchor().constraintEqualToAnchor(root->rightAnchor()),
      container->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()),
      container->topAnchor().constraintEqualToAnchor(bar->bottomAnchor()),
  });
  root->layoutIfNeeded();
  // The bar has no horizontal position: it keeps its frame's (0).
  EXPECT_EQ(bar->frame(), Rect(0, 96, 390, 50));
  // The top is 96 + 50 = 146 and the height 844 - 146 = 698. The bottom is tied to the root's
  // edge, not to its safe area, so the container reaches under the lower 34 points and still has
  // that inset, while the upper 96 lie wholly above it.
  EXPECT_EQ(container->frame(), Rect(0, 146, 390, 698));
  // A child of the container sees the safe area that is left.
  EXPECT_EQ(container->safeAreaInsets(), (EdgeInsets{0, 0, 34, 0}));
}

// A cell's layout: a separator 40 points narrower than the cell and
// centred, labels tied to it, and a label whose width comes from its text
// and is clamped by an inequality.
TEST_F(UiTest, ConstraintsUseMultipliersIntrinsicSizesAndInequalities) {
  auto cell = std::make_shared<View>(Rect{0, 0, 390, 60});
  auto content = std::make_shared<View>(Rect{0, 0, 390, 60});
  cell->addSubview(content);
  auto separator = std::make_shared<View>();
  auto left = std::make_shared<Label>();
  auto right = std::make_shared<Label>();
  left->setText(std::string(45, 'k'));  // 45 * 13 * 0.55 = 321.75 points wide
  left->setFont(Font::systemFont(13, FontWeight::Light));
  right->setText("12345");
  right->setFont(Font::systemFont(13, FontWeight::Light));
  // The labels are cast because a braced list in a range-for needs one element type.
  for (const auto& v : {separator, std::shared_ptr<View>(left), std::shared_ptr<View>(right)}) {
    content->addSubview(v);
    v->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
  // The separator is the anchor of the whole chain: its own place comes from the cell and the
  // content view, the left label hangs on it, and the right label hangs on both. The list names
  // the dependent views first, so the order of activation must not matter.
  LayoutConstraint::activateConstraints({
      left->bottomAnchor().constraintEqualToAnchor(separator->topAnchor(), -5),
      left->leftAnchor().constraintEqualToAnchor(separator->leftAnchor()),
      right->centerYAnchor().constraintEqualToAnchor(left->centerYAnchor()),
      right->rightAnchor().constraintEqualToAnchor(separator->rightAnchor()),
      right->leftAnchor().constraintGreaterThanOrEqualToSystemSpacingAfterAnchor(
          left->rightAnchor(), 1),
      separator->centerXAnchor().constraintEqualToAnchor(cell->centerXAnchor()),
      separator->heightAnchor().constraintEqualToConstant(1),
      separator->widthAnchor().constraintEqualToAnchor(cell->widthAnchor(), 1, -40),
      separator->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor(), -5),
  });
  cell->layoutIfNeeded();
  // The width is 390 * 1 - 40 = 350, which centred leaves 20 on each side. The bottom is 60 - 5 =
  // 55, so with a height of 1 the top is 54; the left label's bottom is then 54 - 5 = 49 and the
  // right label's right edge 20 + 350 = 370.
  EXPECT_EQ(separator->frame(), Rect(20, 54, 350, 1));
  EXPECT_DOUBLE_EQ(left->frame().minX(), 20);
  EXPECT_DOUBLE_EQ(left->frame().maxY(), 49);
  EXPECT_DOUBLE_EQ(right->frame().maxX(), 370);
  EXPECT_DOUBLE_EQ(right->frame().midY(), left->frame().midY());
  // 5 characters would be 35.75 points; the label may start no earlier
  // than 8 points after the left label, so it is squeezed.
  EXPECT_DOUBLE_EQ(right->frame().minX(), 20 + 321.75 + 8);
  // The right edge holds while the width gives way: 370 - 349.75 leaves 20.25 points of the 35.75
  // the text asks for. The required constraints win over the intrinsic width.
  EXPECT_DOUBLE_EQ(right->frame().maxX(), 370);
}

// What counts is whether both ends of a constraint are still in the same tree after the removal.
// The child's tie to the root crosses the cut and is deactivated; the one between the inner view
// and the child moves along with the removed subtree and stays active.
TEST_F(UiTest, RemovingAViewDropsTheConstraintsThatTieItToTheOldTree) {
  auto root = std::make_shared<View>(Rect{0, 0, 100, 100});
  auto child = std::make_shared<View>();
  auto inner = std::make_shared<View>();
  root->addSubview(child);
  child->addSubview(inner);
  auto outside = child->topAnchor().constraintEqualToAnchor(root->topAnchor(), 10);
  auto within = inner->topAnchor().constraintEqualToAnchor(child->topAnchor(), 5);
  LayoutConstraint::activateConstraints({outside, within});
  child->removeFromSuperview();
  EXPECT_FALSE(outside->isActive());
  EXPECT_TRUE(within->isActive());
}

// ---- controllers ----

struct Recorder : ViewController {
  // The initialisers read the parameters, not the members of the same name. The log is kept by
  // reference, so it must outlive the controller; the tests declare it first for that reason.
  Recorder(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
  void viewDidLoad() override { log.push_back(name + ".viewDidLoad"); }
  void viewWillAppear(bool) override { log.push_back(name + ".viewWillAppear"); }
  void viewDidAppear(bool) override { log.push_back(name + ".viewDidAppear"); }
  void viewWillDisappear(bool) override { log.push_back(name + ".viewWillDisappear"); }
  void viewDidDisappear(bool) override { log.push_back(name + ".viewDidDisappear"); }
  // A null parent means the controller is leaving its container, which the log writes as "nil".
  void willMoveToParentViewController(ViewController* p) override {
    log.push_back(name + (p ? ".willMoveTo(parent)" : ".willMoveTo(nil)"));
  }
  void didMoveToParentViewController(ViewController* p) override {
    log.push_back(name + (p ? ".didMoveTo(parent)" : ".didMoveTo(nil)"));
  }
  std::string name;
  // Shared by the recorders of a test, so that the entries of two controllers interleave in the
  // order in which the calls really came.
  std::vector<std::string>& log;
};

// Each transition is checked in two halves: what push or pop calls before it returns, and what
// follows once the main loop has run. Clearing the log between them shows on which side a callback
// falls.
TEST_F(UiTest, NavigationPushAndPopCallAppearanceInOrderAndThePoppedControllerLeaves) {
  std::vector<std::string> log;
  auto a = std::make_shared<Recorder>("A", log);
  auto nav = std::make_shared<NavigationController>(a);
  Window window;
  window.setRootViewController(nav);
  window.makeKeyAndVisible();
  harness.runUntilIdle();
  // The root controller gets its parent before its view is loaded, and appears only after that.
  EXPECT_THAT(log, ElementsAre("A.willMoveTo(parent)", "A.didMoveTo(parent)", "A.viewDidLoad",
                               "A.viewWillAppear", "A.viewDidAppear"));
  EXPECT_EQ(a->view()->superview(), nav->view().get());

  log.clear();
  auto b = std::make_shared<Recorder>("B", log);
  nav->pushViewController(b, true);
  // The stack changes at once, before the animated transition has ended; code that asks for the
  // top controller right after a push already gets the new one.
  EXPECT_EQ(nav->topViewController(), b.get());
  // B's didMoveTo is absent here: during a push it waits for the end of the transition, while
  // willMoveTo comes first of all, even before the view is loaded.
  EXPECT_THAT(log, ElementsAre("B.willMoveTo(parent)", "B.viewDidLoad", "A.viewWillDisappear",
                               "B.viewWillAppear"));
  log.clear();
  harness.runUntilIdle();
  // The outgoing controller is told first, then the incoming one, and the change of parent is
  // confirmed last.
  EXPECT_THAT(log, ElementsAre("A.viewDidDisappear", "B.viewDidAppear", "B.didMoveTo(parent)"));
  EXPECT_EQ(nav->navigationBar()->backButton()->isHidden(), false);

  log.clear();
  std::shared_ptr<ViewController> popped = nav->popViewControllerAnimated(true);
  EXPECT_EQ(popped, b);
  // The popped controller has left the stack already, although its link to the navigation
  // controller lasts until the transition ends.
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(b->navigationController(), nav.get());  // still, until the pop ends
  EXPECT_THAT(log, ElementsAre("B.willMoveTo(nil)", "B.viewWillDisappear", "A.viewWillAppear"));
  log.clear();
  harness.runUntilIdle();
  // Only now are the parent link and the view's place in the hierarchy given up, as the next two
  // checks show.
  EXPECT_THAT(log, ElementsAre("B.viewDidDisappear", "A.viewDidAppear", "B.didMoveTo(nil)"));
  EXPECT_EQ(b->parentViewController(), nullptr);
  EXPECT_EQ(b->view()->superview(), nullptr);
  // One record for the push and one for the pop; installing the root controller adds none. Index 1
  // is therefore the pop.
  ASSERT_EQ(nav->transitions().size(), 2u);
  EXPECT_TRUE(nav->transitions()[1].animated);
  EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr);  // the root stays
}

TEST_F(UiTest, ChildContainmentCallbacksFollowThePlatform) {
  std::vector<std::string> log;
  auto parent = std::make_shared<ViewController>();
  Window window;
  window.setRootViewController(parent);
  window.makeKeyAndVisible();
  harness.runUntilIdle();

  auto child = std::make_shared<Recorder>("C", log);
  parent->addChildViewController(child);
  // Asking the child for its view loads it, and adding that view to a parent already on screen
  // starts the child's appearance.
  parent->view()->addSubview(child->view());
  // The caller must make this call itself: addChildViewController() sends only the "will" half,
  // since it cannot know when the view has been put in place.
  child->didMoveToParentViewController(parent.get());
  harness.runUntilIdle();
  // viewDidAppear comes after didMoveTo, which shows that it waits for the main loop instead of
  // being sent from within addSubview().
  EXPECT_THAT(log, ElementsAre("C.willMoveTo(parent)", "C.viewDidLoad", "C.viewWillAppear",
                               "C.didMoveTo(parent)", "C.viewDidAppear"));
  EXPECT_EQ(child->parentViewController(), parent.get());

  log.clear();
  // Leaving mirrors entering: here the caller sends the "will" half by hand, and
  // removeFromParentViewController() sends didMoveTo(nil).
  child->willMoveToParentViewController(nullptr);
  child->view()->removeFromSuperview();
  child->removeFromParentViewController();
  // The loop has not run since the removal, so both disappearance callbacks come from
  // removeFromSuperview() itself, unlike viewDidAppear on the way in.
  EXPECT_THAT(log, ElementsAre("C.willMoveTo(nil)", "C.viewWillDisappear", "C.viewDidDisappear",
                               "C.didMoveTo(nil)"));
  EXPECT_THAT(parent->childViewControllers(), IsEmpty());
}

TEST_F(UiTest, AlertActionDismissesAndRunsItsHandler) {
  auto screen = std::make_shared<ViewController>();
  Window window;
  window.setRootViewController(screen);
  window.makeKeyAndVisible();
  auto alert = AlertController::alertControllerWithTitle("", "Cell ID removed from your dashboard",
                                                         AlertControllerStyle::Alert);
  int tapped = 0;
  alert->addAction(AlertAction::actionWithTitle("Ok", AlertActionStyle::Default,
                                                [&](AlertAction&) { ++tapped; }));
  screen->presentViewController(alert, true);
  // Both ends of the link are set before the call returns; the appearance itself is complete only
  // after the loop has run.
  EXPECT_EQ(screen->presentedViewController(), alert);
  EXPECT_EQ(alert->presentingViewController(), screen.get());
  harness.runUntilIdle();
  EXPECT_EQ(alert->appearanceState(), AppearanceState::Appeared);

  // A controller that presents already refuses a second one.
  auto other = AlertController::alertControllerWithTitle("x", "y", AlertControllerStyle::Alert);
  // The refused call reports nothing, so the only sign of the refusal is that the first alert is
  // still the presented one.
  screen->presentViewController(other, false);
  EXPECT_EQ(screen->presentedViewController(), alert);

  // A title that no action has answers false and leaves the alert up, so the tap on "Ok" can still
  // find it.
  EXPECT_FALSE(alert->tapActionWithTitle("Cancel"));
  EXPECT_TRUE(alert->tapActionWithTitle("Ok"));
  // The handler has run and the presentation link is gone by the time the tap returns; the
  // disappearance and the removal from the window finish on the loop.
  EXPECT_EQ(tapped, 1);
  EXPECT_EQ(screen->presentedViewController(), nullptr);
  harness.runUntilIdle();
  EXPECT_EQ(alert->appearanceState(), AppearanceState::Disappeared);
  EXPECT_EQ(alert->view()->window(), nullptr);
}

// ---- animations ----

TEST_F(UiTest, AnimationCompletesAfterItsDurationAndReportsInterruption) {
  auto bar = std::make_shared<View>(Rect{0, 0, 100, 3});
  std::vector<bool> first, second;
  // The leading numbers are the duration, the delay, the spring damping and the initial spring
  // velocity.
  View::animate(
      0.5, 0, 1, 1, ViewAnimationOptionCurveEaseOut,
      [&] {
        bar->setFrame({100, 0, 100, 3});
      },
      [&](bool finished) { first.push_back(finished); });
  EXPECT_EQ(bar->frame().origin.x, 100);  // final values apply at once
  // The two steps sit on either side of the end: at 0.499 s nothing may have been reported, and at
  // exactly 0.5 s the completion must have run.
  harness.advance(dispatch::seconds(0.499));
  EXPECT_THAT(first, IsEmpty());
  harness.advance(dispatch::seconds(0.001));
  EXPECT_THAT(first, ElementsAre(true));

  // A second animation of the same property cuts the first one short.
  first.clear();
  // Moves the bar back to 0, since the next animation has to change the same property from a
  // different value.
  View::animate(
      0.5, 0, 1, 1, ViewAnimationOptionCurveEaseOut,
      [&] {
        bar->setFrame({0, 0, 100, 3});
      },
      [&](bool finished) { first.push_back(finished); });
  harness.advance(dispatch::seconds(0.2));
  // Starts 0.2 s into the previous one, which still had 0.3 s to go, and moves the same view's
  // position again.
  View::animate(
      0.5, 0, 1, 1, ViewAnimationOptionCurveEaseOut,
      [&] {
        bar->setFrame({100, 0, 100, 3});
      },
      [&](bool finished) { second.push_back(finished); });
  harness.runUntilIdle();
  EXPECT_THAT(first, ElementsAre(false));
  harness.advance(dispatch::seconds(1));
  // Well past the time at which the first animation would have ended, its list still holds the
  // single false: an interrupted completion is not called a second time.
  EXPECT_THAT(first, ElementsAre(false));
  EXPECT_THAT(second, ElementsAre(true));

  auto records = recordedViewAnimations();
  // The records cover the whole test, in the order of the calls: index 0 ran to its end, index 1
  // was cut short and index 2 replaced it.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1]->state, ViewAnimationRecord::State::Interrupted);
  EXPECT_EQ(records[2]->options, ViewAnimationOptionCurveEaseOut);
  EXPECT_EQ(records[2]->springDamping, 1.0);
  // Only the frame's origin differed, and the record names that change "position", not "frame".
  EXPECT_TRUE(records[2]->changed(bar.get(), "position"));
}

TEST_F(UiTest, RemovingLayerAnimationsInterruptsAndUnchangedBlocksStillFinish) {
  auto view = std::make_shared<View>(Rect{0, 0, 10, 10});
  std::vector<bool> done;
  View::animate(
      0.5, [&] { view->setAlpha(0.5); }, [&](bool f) { done.push_back(f); });
  // Nothing replaces the animation here; taking it off the layer is enough to make its completion
  // report false.
  view->layer()->removeAllAnimations();
  harness.runUntilIdle();
  EXPECT_THAT(done, ElementsAre(false));

  done.clear();
  // The alpha is 0.5 already, because the interrupted animation had applied its final value at
  // once. The block therefore changes nothing, yet its completion must still report true.
  View::animate(
      0.5, [&] { view->setAlpha(0.5); }, [&](bool f) { done.push_back(f); });
  harness.advance(dispatch::seconds(0.5));
  EXPECT_THAT(done, ElementsAre(true));
}

// The menu bar's indicator: a constraint constant changed before the block,
// laid out inside it.
TEST_F(UiTest, LayoutInsideAnAnimationBlockIsAnimated) {
  auto menu = std::make_shared<View>(Rect{0, 0, 390, 50});
  auto indicator = std::make_shared<View>();
  menu->addSubview(indicator);
  indicator->setTranslatesAutoresizingMaskIntoConstraints(false);
  auto left = indicator->leftAnchor().constraintEqualToAnchor(menu->leftAnchor());
  LayoutConstraint::activateConstraints(
      {left, indicator->bottomAnchor().constraintEqualToAnchor(menu->bottomAnchor()),
       indicator->widthAnchor().constraintEqualToAnchor(menu->widthAnchor(), 0.5, 0),
       indicator->heightAnchor().constraintEqualToConstant(3)});
  menu->layoutIfNeeded();
  // The first layout runs outside a block and sets the starting point: width 390 * 0.5 = 195, and
  // top 50 - 3 = 47.
  EXPECT_EQ(indicator->frame(), Rect(0, 47, 195, 3));
  // The new constant alone does not move the frame; the layout inside the block does, and so the
  // move is recorded as that animation's change.
  left->setConstant(195);
  View::animate(
      0.5, 0, 1, 1, ViewAnimationOptionCurveEaseOut, [&] { menu->layoutIfNeeded(); }, nullptr);
  EXPECT_EQ(indicator->frame(), Rect(195, 47, 195, 3));
  EXPECT_TRUE(recordedViewAnimations().back()->changed(indicator.get(), "position"));
  // The size stays 195 by 3, so the layer carries no animation for it.
  EXPECT_EQ(indicator->layer()->animationKeys(), std::vector<std::string>{"position"});
}

TEST_F(UiTest, LayerKeepsKeyedAndUnkeyedAnimationsForTheirActiveDuration) {
  auto keepLayer = std::make_shared<Layer>();
  Layer& layer = *keepLayer;
  auto pulse = BasicAnimation::animationWithKeyPath("opacity");
  pulse->fromValue = 1;
  pulse->toValue = 0.1;
  pulse->duration = 0.2;
  pulse->autoreverses = true;
  pulse->repeatCount = 2;
  keepLayer->addAnimation(pulse, std::nullopt);
  auto fade = Transition::animation();
  fade->duration = 0.5;
  keepLayer->addAnimation(fade, "TableViewReloadDataAnimationKey");
  pulse->toValue = 0.9;  // the layer keeps its own copy

  // animationKeys() lists only what was added under a key, so the pulse shows up solely in
  // animations(), where it comes first because it was added first.
  EXPECT_EQ(layer.animationKeys(), std::vector<std::string>{"TableViewReloadDataAnimationKey"});
  ASSERT_EQ(layer.animations().size(), 2u);
  auto kept = std::dynamic_pointer_cast<const BasicAnimation>(layer.animations()[0]);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->toValue, 0.1);
  // An animation affects what is shown, not the layer's own value: opacity stays 1 although the
  // pulse runs towards 0.1.
  EXPECT_EQ(layer.opacity(), 1.0f);

  // Same key: the new transition replaces the old one.
  auto again = Transition::animation();
  again->duration = 0.5;
  // From here the times add up from the start: at 0.4 s the second transition takes over the key
  // and will end at 0.9 s, whereas the first would have ended at 0.5 s.
  harness.advance(dispatch::seconds(0.4));
  keepLayer->addAnimation(again, "TableViewReloadDataAnimationKey");
  harness.advance(dispatch::seconds(0.2));
  // At 0.6 s the replaced transition's time is over, so finding the key shows that its end did not
  // take the newer one away with it.
  EXPECT_NE(layer.animationForKey("TableViewReloadDataAnimationKey"), nullptr);
  EXPECT_EQ(layer.animations().size(), 2u);  // 0.6 s: the pulse runs 0.8 s
  harness.advance(dispatch::seconds(0.2));
  // At 0.8 s the pulse is done: 0.2 s forward and 0.2 s back, twice. The transition has 0.1 s
  // left.
  EXPECT_EQ(layer.animations().size(), 1u);
  harness.advance(dispatch::seconds(0.1));
  EXPECT_EQ(layer.animationForKey("TableViewReloadDataAnimationKey"), nullptr);
  EXPECT_THAT(layer.animations(), IsEmpty());
}

// ---- controls, services ----

struct Target : Responder {
  void fire() { ++fired; }
  // Takes the sender with its own type and reads its state during the call, which shows what a
  // handler sees while the event is being sent.
  void withSender(RefreshControl& sender) { refreshing = sender.isRefreshing(); }
  int fired = 0;
  bool refreshing = false;
};

TEST_F(UiTest, ControlsSendTheirEventsToLiveTargetsOnly) {
  auto button = std::make_shared<Control>();
  auto target = std::make_unique<Target>();
  std::vector<std::string> events;
  button->addTarget(target.get(), &Target::fire, ControlEventTouchDown);
  button->addAction([&](Control&) { events.push_back("up"); }, ControlEventTouchUpInside);
  // One simulated tap sends both the touch-down and the touch-up-inside event, reaching the method
  // target and the closure alike.
  button->simulateTap();
  EXPECT_EQ(target->fired, 1);
  EXPECT_THAT(events, ElementsAre("up"));
  target.reset();
  button->simulateTap();  // the gone target is not called
  // The entry of the destroyed target is dropped as well as skipped, so dead targets do not pile
  // up in the control.
  EXPECT_EQ(button->actionCount(ControlEventTouchDown), 0u);

  auto refresh = std::make_shared<RefreshControl>();
  Target t;
  refresh->addTarget(&t, &Target::withSender, ControlEventValueChanged);
  refresh->beginRefreshing();  // programmatic: nothing is sent
  EXPECT_FALSE(t.refreshing);
  // Needed before the pull, because simulatePull() refuses while a refresh is under way.
  refresh->endRefreshing();
  EXPECT_TRUE(refresh->simulatePull());
  // The control is marked as refreshing before it sends the event, so the handler reads true.
  EXPECT_TRUE(t.refreshing);
  EXPECT_FALSE(refresh->simulatePull());  // already refreshing
}

TEST_F(UiTest, DeviceVersionClassLookupAndFeedback) {
  // This is the version the fixture's reset leaves behind, which the comparisons rely on: 14.4
  // reaches 14 and 13 but not 14.5.
  EXPECT_EQ(Device::current().systemVersion(), "14.4");
  EXPECT_TRUE(Device::current().isSystemVersionAtLeast(14));
  EXPECT_TRUE(Device::current().isSystemVersionAtLeast(13));
  EXPECT_FALSE(Device::current().isSystemVersionAtLeast(14, 5));
  // A major version of 13 fails against 14 whatever its minor number: 13.7 is still too old.
  Device::current().setSystemVersion("13.7");
  EXPECT_FALSE(Device::current().isSystemVersionAtLeast(14));

  // A class is unknown until it is registered; this first lookup also depends on the reset having
  // emptied the registry.
  EXPECT_EQ(classNamed("Vantrel"), nullptr);
  registerRuntimeClass("Vantrel");
  ASSERT_NE(classNamed("Vantrel"), nullptr);
  EXPECT_EQ(classNamed("Vantrel")->name, "Vantrel");

  SelectionFeedbackGenerator().selectionChanged();
  ImpactFeedbackGenerator(ImpactFeedbackStyle::Medium).impactOccurred();
  // The events outlast the temporary generators and keep the order of the calls; a selection
  // change carries no impact style.
  EXPECT_THAT(recordedFeedback(),
              ElementsAre(FeedbackEvent{FeedbackEvent::Kind::SelectionChanged, std::nullopt},
                          FeedbackEvent{FeedbackEvent::Kind::Impact, ImpactFeedbackStyle::Medium}));
}

struct Launcher : ApplicationDelegate {
  // Terminates from within the launch callback, so that ApplicationMain() comes back instead of
  // leaving the test in the main loop.
  bool didFinishLaunchingWithOptions(Application& app, const LaunchOptions&) override {
    launched = true;
    app.terminate();
    return true;
  }
  void applicationWillTerminate(Application&) override { told = true; }
  bool launched = false;
  bool told = false;
};

struct FailingPresentation : Presentation {
  // A returned text means that the start failed; nullopt would mean success.
  std::optional<std::string> start(Application&) override { return "no terminal"; }
  void stop() override {}
};

TEST_F(UiTest, ApplicationMainLaunchesAndTerminateEndsTheLoop) {
  auto delegate = std::make_shared<Launcher>();
  int notified = 0;
  auto token = NotificationCenter::defaultCenter().addObserverForName(
      ApplicationWillTerminateNotification, nullptr, [&](const Notification&) { ++notified; });
  // The factory hands over a delegate the test also holds, so its flags can be read after the loop
  // has ended.
  EXPECT_EQ(ApplicationMain(0, nullptr, [&] { return delegate; }), 0);
  EXPECT_TRUE(delegate->launched);
  EXPECT_TRUE(delegate->told);
  // Termination is announced twice over, to the delegate and to observers of the notification, and
  // the observer must hear it exactly once.
  EXPECT_EQ(notified, 1);
  NotificationCenter::defaultCenter().removeObserver(token);
  EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(ApplicationWillTerminateNotification),
            0u);

  // A presentation that cannot start ends the program before the launch.
  auto second = std::make_shared<Launcher>();
  // The failed start becomes exit code 1, and the delegate's launch callback is never reached.
  EXPECT_EQ(ApplicationMain(
                0, nullptr, [&] { return second; }, std::make_shared<FailingPresentation>()),
            1);
  EXPECT_FALSE(second->launched);
}

}  // namespace
}  // namespace ui
