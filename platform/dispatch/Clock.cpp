/*
 * Converts seconds to nanosecond durations and reads the system's steady and wall clocks.
 */
#include "platform/dispatch/Clock.h"

#include <cmath>

namespace dispatch {

Duration seconds(double s) {
  // Rounding absorbs floating-point error: 0.3 becomes 300000000 ns even if the product falls
  // slightly short.
  return Duration(static_cast<Duration::rep>(std::llround(s * 1e9)));
}

TimePoint SystemClock::now() const {
  return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

std::int64_t SystemClock::wallMilliseconds() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace dispatch
