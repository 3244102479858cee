/*
 * Creates the app's loggers on first use and gives them all one subsystem. The first logger asked
 * for triggers the lookup of the bundle identifier; the result is stored for the whole process, so
 * later loggers reuse it.
 */
#include "app/metrics/Loggers.h"

#include "platform/core/Bundle.h"
#include "platform/dispatch/Once.h"

namespace metrics {

std::string logSubsystemFor(const std::optional<std::string>& bundleIdentifier) {
  // An empty identifier counts as absent, so the subsystem is not left blank.
  if (bundleIdentifier && !bundleIdentifier->empty()) return *bundleIdentifier;
  return kFallbackLogSubsystem;
}

const std::string& logSubsystem() {
  static dispatch::OnceFlag flag;
  static std::string subsystem;
  // The string is filled inside the once block, so concurrent first callers get the reference only
  // after the assignment is complete.
  dispatch::once(flag,
                 [] { subsystem = logSubsystemFor(core::Bundle::main().bundleIdentifier()); });
  return subsystem;
}

namespace {

oslog::Logger makeLogger(const char* category) {
  return oslog::Logger{logSubsystem(), category};
}

}  // namespace

// Function-local statics give each logger its once-only creation.
const oslog::Logger& appUILog() {
  static const oslog::Logger logger = makeLogger("app-ui");
  return logger;
}

const oslog::Logger& metricLog() {
  static const oslog::Logger logger = makeLogger("metric-related");
  return logger;
}

const oslog::Logger& vantrelLog() {
  static const oslog::Logger logger{logSubsystem(), "vantrel"};
  return logger;
}

const oslog::Logger& generalLog() {
  static const oslog::Logger logger = makeLogger("general");
  return logger;
}

const oslog::Logger& dashboardLog() {
  static const oslog::Logger logger = makeLogger("dashboard");
  return logger;
}

}  // namespace metrics
