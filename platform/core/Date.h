#pragma once
// Dates, time zones and their texts.
//
// A Date is a point in time, in seconds since 1 January 1970 (universal
// time), fractions kept. The autoupdating current time zone is the one that
// TZ names (read again at each use; the C library's zone database under
// /usr/share/zoneinfo interprets it, and an unset TZ means /etc/localtime).
//
// DateFormatter writes texts in the en_US form whatever the locale:
// - patterns: y (yy: two digits, else at least as many digits as letters),
//   M/L (M, MM, MMM "Jan", MMMM "January", MMMMM "J"), d, H (0-23),
//   h (1-12), K (0-11), k (1-24), m, s, a ("AM"/"PM"), E (EEE "Fri", EEEE
//   "Friday", EEEEE "F"), z to zzz (short zone name), zzzz (long zone name);
//   text in single quotes is literal, '' is one quote; other letters and all
//   other characters are copied as they stand;
// - the short zone name is the zone database's abbreviation ("UTC", "GMT",
//   "CET", "PST"); where that abbreviation is numeric ("+03", "-0330") or
//   missing it is "GMT" with the offset: "GMT+3", "GMT-3:30", "GMT";
// - the long zone name is the name of well-known zones ("Coordinated
//   Universal Time", "Pacific Standard Time", "Central European Standard
//   Time") or else "GMT+03:00" ("GMT" for offset zero);
// - styles (date part, time part):
//     short   "1/2/70"                   "3:04 PM"
//     medium  "Jan 2, 1970"              "3:04:05 PM"
//     long    "January 2, 1970"          "3:04:05 PM PST"
//     full    "Friday, January 2, 1970"  "3:04:05 PM Pacific Standard Time"
//   joined by ", " when the date style is short and by " at " otherwise
//   ("Jan 2, 1970 at 3:04:05 PM"); a style of none leaves its part out.
//   Setting a style to anything but none replaces the pattern with the
//   styles' pattern; with both styles none the pattern stays.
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

// The calendar fields of one instant in one zone (proleptic Gregorian).
struct LocalTime {
  std::int64_t year = 1970;
  int month = 1;    // 1 to 12
  int day = 1;      // 1 to 31
  int hour = 0;     // 0 to 23
  int minute = 0;   // 0 to 59
  int second = 0;   // 0 to 59 (60 only where the zone data has a leap second)
  int weekday = 4;  // 0 = Sunday
  int secondsFromGMT = 0;
  bool isDaylightSavingTime = false;
  std::string abbreviation;  // as the zone data has it; may be numeric or empty
};

class TimeZone {
 public:
  // The zone that TZ names, read again whenever it is used.
  static TimeZone autoupdatingCurrent();
  // A zone at a fixed offset, without daylight saving time.
  static TimeZone forSecondsFromGMT(int seconds);
  static TimeZone gmt() { return forSecondsFromGMT(0); }

  // The fields of `date` in this zone, or nothing when the date is NaN,
  // infinite or beyond the years 1 to 9999.
  std::optional<LocalTime> localTime(const Date& date) const;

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
