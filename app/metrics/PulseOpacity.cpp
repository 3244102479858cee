/*
 * Builds one opacity animation and attaches it to the view's layer.
 */
#include "app/metrics/PulseOpacity.h"

#include <optional>

#include "platform/ui/Animation.h"

namespace metrics {

void pulseOpacity(ui::View& view) {
  std::shared_ptr<ui::BasicAnimation> pulse = ui::BasicAnimation::animationWithKeyPath("opacity");
  pulse->fromValue = 1.0;
  pulse->toValue = 0.1;
  pulse->duration = 0.2;
  pulse->timingFunction = ui::MediaTimingFunctionName::EaseInEaseOut;
  // The way back takes another 0.2 s, so two cycles last 2 × 0.4 = 0.8 s.
  pulse->autoreverses = true;
  pulse->repeatCount = 2;
  view.layer()->addAnimation(pulse, std::nullopt);
}

}  // namespace metrics
