/*
 * Runs pulseOpacity on a new view, checks the settings of the attached animation, then moves the
 * harness's time forward until it is gone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "app/metrics/PulseOpacity.h"
#include "platform/dispatch/TestHarness.h"
#include "platform/ui/Animation.h"

namespace {

TEST(PulseOpacityTest, FlashesTheLayerTwiceWithoutChangingIt) {
  dispatch::TestHarness harness;
  auto view = std::make_shared<ui::View>();
  metrics::pulseOpacity(*view);

  auto attached = view->layer()->animations();
  ASSERT_EQ(attached.size(), 1u);
  // An animation added without a key is listed by animations() but not here.
  EXPECT_THAT(view->layer()->animationKeys(), testing::IsEmpty());
  auto pulse = std::dynamic_pointer_cast<const ui::BasicAnimation>(attached[0]);
  ASSERT_NE(pulse, nullptr);
  EXPECT_EQ(pulse->keyPath, "opacity");
  EXPECT_EQ(pulse->fromValue, 1.0);
  EXPECT_EQ(pulse->toValue, 0.1);
  EXPECT_EQ(pulse->duration, 0.2);
  EXPECT_EQ(pulse->timingFunction, ui::MediaTimingFunctionName::EaseInEaseOut);
  EXPECT_TRUE(pulse->autoreverses);
  EXPECT_EQ(pulse->repeatCount, 2);
  // The layer's own value stays at 1.0 while the pulse is attached.
  EXPECT_EQ(view->layer()->opacity(), 1.0f);

  // Two cycles down and back up: 0.8 s, then it is gone.
  harness.advance(std::chrono::milliseconds(790));
  // At 790 ms the pulse still has 10 ms to run; the next step reaches 810 ms, just past its end.
  EXPECT_EQ(view->layer()->animations().size(), 1u);
  harness.advance(std::chrono::milliseconds(20));
  EXPECT_THAT(view->layer()->animations(), testing::IsEmpty());
}

}  // namespace
