#pragma once
// The app's unified-logging loggers: one per category, all under the
// subsystem logSubsystem(). Each is made once, on first use, from any thread.

#include <optional>
#include <string>

#include "platform/log/Logger.h"

namespace metrics {

// The subsystem used when the main bundle has no identifier.
inline constexpr const char* kFallbackLogSubsystem = "QVSInternal-4";

// The main bundle's identifier, else "QVSInternal-4"; read once.
const std::string& logSubsystem();
// The rule of logSubsystem for a given identifier.
std::string logSubsystemFor(const std::optional<std::string>& bundleIdentifier);

const oslog::Logger& appUILog();      // "app-ui"
const oslog::Logger& metricLog();     // "metric-related"
const oslog::Logger& vantrelLog();    // "vantrel"
const oslog::Logger& generalLog();    // "general"
const oslog::Logger& dashboardLog();  // "dashboard"

}  // namespace metrics
