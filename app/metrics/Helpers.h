#pragma once
// Small routines and values that the processor and the screens share:
// layout constants, the character at an offset, and the date texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Date.h"
#include "platform/core/Value.h"

namespace metrics {

// Layout constants, in points.
inline constexpr double dashboardRowHeight = 80.0;
inline constexpr double logRowHeight = 60.0;
inline constexpr double dashboardHeaderHeight = 15.0;

// The pattern of metric times: month/day/four-digit year, 24-hour time and
// the zone's short name.
inline constexpr const char* kMetricDatePattern = "MM/dd/yyyy HH:mm:ss zzz";

// The user-perceived character (grapheme cluster) at offset from the start
// of text. Callers pass offsets inside the text; any other offset gives "".
std::string characterAt(std::string_view text, std::int64_t offset);

// The date in the current time zone, in the current locale's form of style
// for both its date and its time part. With the style none the text is
// "yyyy-MM-dd HH:mm:ss". "" for a date beyond the calendar.
std::string styledDateString(const core::Date& date, core::DateFormatterStyle style);

// The date in the current time zone as "MM/dd/yyyy HH:mm:ss zzz"; "" for a
// date beyond the calendar.
std::string currentDateString(const core::Date& date);

// A number taken as milliseconds since 1970, as "MM/dd/yyyy HH:mm:ss zzz" in
// the current time zone. Nothing for a value that is not a number, or for a
// number too large (or not finite) to be a date.
std::optional<std::string> millisecondsDateString(const core::Value& value);
// The same for a value that may be absent (absent: nothing).
std::optional<std::string> millisecondsDateString(const core::Value* value);

}  // namespace metrics
