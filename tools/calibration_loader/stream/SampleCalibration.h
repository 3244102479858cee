#pragma once
// The calibration stream of the sample device (its factory data store item
// and its calibration folder file), written by the calgen tool.

#include "platform/core/Value.h"

namespace calstream {

core::Data sampleCalibration();

}  // namespace calstream
