/*
 * Wraps the platform's text and date routines for the processor and the screens. The date
 * functions each set up a formatter of their own, so no state is shared between calls. Results
 * that may be missing become "" in the first three public functions, while the millisecond ones
 * pass the absence on to the caller.
 */
#include "app/metrics/Helpers.h"

#include "platform/core/Text.h"

namespace metrics {

namespace {

std::string textOf(const core::DateFormatter& formatter, const core::Date& date) {
  return formatter.stringFromDate(date).value_or(std::string());
}

}  // namespace

std::string characterAt(std::string_view text, std::int64_t offset) {
  return core::characterAt(text, offset).value_or(std::string());
}

std::string styledDateString(const core::Date& date, core::DateFormatterStyle style) {
  core::DateFormatter formatter;
  formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
  formatter.setTimeZone(core::TimeZone::autoupdatingCurrent());
  // The style goes to both parts. With the style none the pattern set above still decides the
  // text; otherwise the style's own form does.
  formatter.setDateStyle(style);
  formatter.setTimeStyle(style);
  return textOf(formatter, date);
}

std::string currentDateString(const core::Date& date) {
  core::DateFormatter formatter;
  formatter.setTimeZone(core::TimeZone::autoupdatingCurrent());
  formatter.setLocale(core::Locale::current());
  formatter.setDateFormat(kMetricDatePattern);
  return textOf(formatter, date);
}

std::optional<std::string> millisecondsDateString(const core::Value& value) {
  const core::Number* number = value.number();
  // Only numbers are converted: the text "1500" gives nothing, while a boolean true counts as 1
  // millisecond.
  if (number == nullptr) return std::nullopt;
  core::DateFormatter formatter;
  formatter.setDateFormat(kMetricDatePattern);
  formatter.setTimeZone(core::TimeZone::autoupdatingCurrent());
  // A number beyond the calendar (or NaN) has no text rather than a wrong one.
  return formatter.stringFromDate(core::Date::fromMillisecondsSince1970(number->doubleValue()));
}

std::optional<std::string> millisecondsDateString(const core::Value* value) {
  if (value == nullptr) return std::nullopt;
  return millisecondsDateString(*value);
}

}  // namespace metrics
