#pragma once
// The app's settings (environment variables, see the README) checked
// before it starts: a value that cannot be used stops the program at once
// rather than running as if it were unset. Unset or empty values mean the
// defaults and always pass.

#include <optional>

#include "platform/core/Setting.h"

namespace qvs {

// The first setting that cannot be used, in this order: the device
// settings (a profile that is neither built in nor a readable profile
// file, a radio type or a device answer that does not read, a question
// that the device does not know), QVS_METRIC_FEED that cannot be read as a
// whole feed, QVS_DOCUMENTS_DIR and (while the logging framework is
// loaded) QVS_VANTREL_DIR that are not folders or cannot be made, and
// QVS_LOG_MAX_BYTES that is not a number of bytes or is below its minimum.
// Each is read by the reader that uses it, once; a feed that goes bad later
// is the baseband service's to log. The two folders are made when missing.
std::optional<core::SettingProblem> checkSettings();

}  // namespace qvs
