#pragma once
// The flash of a tapped button: its layer's opacity goes down to 0.1 and back
// twice.

#include "platform/ui/View.h"

namespace metrics {

// Adds the pulse to the view's layer, under no key; the layer's own opacity
// stays as it is. Main thread only.
void pulseOpacity(ui::View& view);

}  // namespace metrics
