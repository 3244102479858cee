#pragma once
// Time as the run loop and the app read it. Scheduling uses monotonic time,
// texts use wall time; a program reads both from the system, tests from a
// ManualClock that moves only when the test says so.

#include <chrono>
#include <cstdint>

namespace dispatch {

using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

// An interval in seconds as the platform writes them (5.0, 0.3), to the
// nearest nanosecond.
Duration seconds(double s);

class Clock {
 public:
  virtual ~Clock() = default;

  // Monotonic time, for ordering and waiting.
  virtual TimePoint now() const = 0;
  // Wall-clock time in milliseconds since 1 January 1970 (universal time).
  virtual std::int64_t wallMilliseconds() const = 0;
  // Whole seconds since 1970, fraction cut off.
  std::int64_t wallSeconds() const { return wallMilliseconds() / 1000; }

  // A manual clock never moves by itself, so a run loop on it must not wait
  // for time to pass.
  virtual bool isManual() const { return false; }
};

class SystemClock final : public Clock {
 public:
  TimePoint now() const override;
  std::int64_t wallMilliseconds() const override;
};

}  // namespace dispatch
