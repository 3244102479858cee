#pragma once
// Dates, time zones and their texts.
//
// A Date is a point in time, in seconds since 1 January 1970 (universal
// time), fractions kept. The autoupdating current time zone is the one that
// TZ names (read again at each use; an unset TZ means /etc/localtime), with
// ICU's zone data.
//
// DateFormatter writes its texts with ICU's date formatter in the locale's
// form (the current locale is en_US): patterns as ICU reads them (text in
// single quotes is literal, '' is one quote); "z" to "zzz" is the short zone
// name of the locale ("PST", "UTC", and "GMT+1" where en_US has no short
// name, as for Central Europe), "zzzz" the long one ("Pacific Standard
// Time"). The calendar is ICU's Gregorian one, Julian before its start in
// October 1582.
// The styles take the locale's date and time forms, en_US:
//     short   "1/2/70"                   "3:04 PM"
//     medium  "Jan 2, 1970"              "3:04:05 PM"
//     long    "January 2, 1970"          "3:04:05 PM PST"
//     full    "Friday, January 2, 1970"  "3:04:05 PM Pacific Standard Time"
//   joined by ", " when the date style is short and by " at " otherwise
//   ("Jan 2, 1970 at 3:04:05 PM"), with a plain blank before AM and PM, as
//   the platform's version 14 writes them (later locale data joins the
//   medium style with ", " and puts a narrow no-break space before AM/PM);
//   a style of none leaves its part out. Setting a style to anything but
//   none replaces the pattern with the styles' pattern; with both styles
//   none the pattern stays.
// Seconds are shown whole: a fraction is cut toward the past, also before
// 1970. Dates outside the years 1 to 9999 of the zone (and NaN or infinite
// ones) have no text.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace core {

class Date {
 public:
  constexpr Date() = default;  // 1 January 1970, 00:00:00 UTC
  static Date now();
  static constexpr Date fromTimeIntervalSince1970(double seconds) { return Date(seconds); }
  static constexpr Date fromMillisecondsSince1970(double milliseconds) {
    return Date(milliseconds / 1000.0);
  }

  constexpr double timeIntervalSince1970() const { return seconds_; }

  friend constexpr auto operator<=>(const Date&, const Date&) = default;

 private:
  explicit constexpr Date(double seconds) : seconds_(seconds) {}

  double seconds_ = 0;
};

class TimeZone {
 public:
  // The zone that TZ names, read again whenever it is used.
  static TimeZone autoupdatingCurrent();
  // A zone at a fixed offset, without daylight saving time.
  static TimeZone forSecondsFromGMT(int seconds);
  static TimeZone gmt() { return forSecondsFromGMT(0); }

  bool isAutoupdating() const { return current_; }
  int secondsFromGMT() const { return offset_; }

 private:
  TimeZone() = default;

  bool current_ = true;
  int offset_ = 0;
};

class Locale {
 public:
  explicit Locale(std::string identifier) : identifier_(std::move(identifier)) {}
  static Locale current();  // "en_US"
  const std::string& identifier() const { return identifier_; }

 private:
  std::string identifier_;
};

enum class DateFormatterStyle : std::uint8_t { None, Short, Medium, Long, Full };

class DateFormatter {
 public:
  // No pattern, both styles none, the autoupdating current zone and the
  // current locale.
  DateFormatter();

  void setDateFormat(std::string pattern) { pattern_ = std::move(pattern); }
  const std::string& dateFormat() const { return pattern_; }
  void setDateStyle(DateFormatterStyle style);
  DateFormatterStyle dateStyle() const { return dateStyle_; }
  void setTimeStyle(DateFormatterStyle style);
  DateFormatterStyle timeStyle() const { return timeStyle_; }
  void setTimeZone(const TimeZone& zone) { zone_ = zone; }
  const TimeZone& timeZone() const { return zone_; }
  void setLocale(const Locale& locale) { locale_ = locale; }
  const Locale& locale() const { return locale_; }

  // The date as text, or nothing for a date outside the calendar's range.
  std::optional<std::string> stringFromDate(const Date& date) const;

 private:
  void applyStyles();

  std::string pattern_;
  DateFormatterStyle dateStyle_ = DateFormatterStyle::None;
  DateFormatterStyle timeStyle_ = DateFormatterStyle::None;
  TimeZone zone_;
  Locale locale_;
};

}  // namespace core
