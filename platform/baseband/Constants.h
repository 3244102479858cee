#pragma once
// Command, event and key names of the baseband manager. Each constant's text
// is its own name, so a dictionary key read back by its literal text
// ("kKeyMetricID") is the same key.

namespace tbm {

inline constexpr const char* kCommandAddConfiguration = "kCommandAddConfiguration";
inline constexpr const char* kCommandClearConfiguration = "kCommandClearConfiguration";
inline constexpr const char* kCommandQueryMetric = "kCommandQueryMetric";

inline constexpr const char* kEventTrigger = "kEventTrigger";
inline constexpr const char* kEventMetric = "kEventMetric";

inline constexpr const char* kKeyAppID = "kKeyAppID";
inline constexpr const char* kKeyPayload = "kKeyPayload";
inline constexpr const char* kKeyPayloadType = "kKeyPayloadType";
inline constexpr const char* kKeyTriggerRef = "kKeyTriggerRef";
inline constexpr const char* kKeyTriggerType = "kKeyTriggerType";
inline constexpr const char* kKeyTriggerID = "kKeyTriggerID";
inline constexpr const char* kKeyProfileID = "kKeyProfileID";
inline constexpr const char* kKeyMetricID = "kKeyMetricID";

}  // namespace tbm
