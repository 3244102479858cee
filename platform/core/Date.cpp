#include "platform/core/Date.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string_view>

namespace core {

namespace {

// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z, widened by a day so that
// every zone's offset still lands in range; the year check does the rest.
constexpr double kEarliest = -62135596800.0 - 86400.0;
constexpr double kLatest = 253402300799.0 + 86400.0;
constexpr std::int64_t kSecondsPerDay = 86400;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

LocalTime fixedOffsetTime(std::int64_t seconds, int offset) {
  std::int64_t local = seconds + offset;
  std::int64_t days = floorDiv(local, kSecondsPerDay);
  std::int64_t rest = local - days * kSecondsPerDay;
  // Days to civil date, proleptic Gregorian (era-based, exact for negatives).
  std::int64_t z = days + 719468;
  std::int64_t era = floorDiv(z, 146097);
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  LocalTime t;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = yoe + era * 400 + (t.month <= 2 ? 1 : 0);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  std::int64_t weekday = (days + 4) % 7;  // 1 January 1970 was a Thursday
  t.weekday = static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
  t.secondsFromGMT = offset;
  return t;
}

std::mutex& zoneMutex() {
  static std::mutex m;
  return m;
}

std::optional<LocalTime> currentZoneTime(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  LocalTime out;
  {
    // tzset() reads TZ again; the zone text it hands out lives in the C
    // library's state, so it is copied before another tzset() can free it.
    std::lock_guard<std::mutex> lock(zoneMutex());
    tzset();
    if (localtime_r(&t, &tm) == nullptr) return std::nullopt;
    out.abbreviation = tm.tm_zone != nullptr ? tm.tm_zone : "";
  }
  out.year = static_cast<std::int64_t>(tm.tm_year) + 1900;
  out.month = tm.tm_mon + 1;
  out.day = tm.tm_mday;
  out.hour = tm.tm_hour;
  out.minute = tm.tm_min;
  out.second = tm.tm_sec;
  out.weekday = tm.tm_wday;
  out.secondsFromGMT = static_cast<int>(tm.tm_gmtoff);
  out.isDaylightSavingTime = tm.tm_isdst > 0;
  return out;
}

// "GMT", "GMT+3", "GMT-3:30".
std::string shortGMTName(int offset) {
  if (offset == 0) return "GMT";
  int minutes = std::abs(offset) / 60;
  char buf[24];
  if (minutes % 60 == 0) {
    std::snprintf(buf, sizeof buf, "GMT%c%d", offset < 0 ? '-' : '+', minutes / 60);
  } else {
    std::snprintf(buf, sizeof buf, "GMT%c%d:%02d", offset < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
  }
  return buf;
}

// "GMT", "GMT+03:00".
std::string longGMTName(int offset) {
  if (offset == 0) return "GMT";
  int minutes = std::abs(offset) / 60;
  char buf[24];
  std::snprintf(buf, sizeof buf, "GMT%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return buf;
}

std::string shortZoneName(const LocalTime& t) {
  const std::string& a = t.abbreviation;
  bool numeric = a.empty() || a[0] == '+' || a[0] == '-' || (a[0] >= '0' && a[0] <= '9');
  return numeric ? shortGMTName(t.secondsFromGMT) : a;
}

struct ZoneName {
  std::string_view abbreviation;
  int offsetMinutes;
  std::string_view name;
};

// Abbreviations are not unique ("CST", "IST"), so the offset picks the zone.
constexpr ZoneName kZoneNames[] = {
    {"UTC", 0, "Coordinated Universal Time"},
    {"GMT", 0, "Greenwich Mean Time"},
    {"WET", 0, "Western European Standard Time"},
    {"WEST", 60, "Western European Summer Time"},
    {"BST", 60, "British Summer Time"},
    {"IST", 60, "Irish Standard Time"},
    {"CET", 60, "Central European Standard Time"},
    {"CEST", 120, "Central European Summer Time"},
    {"WAT", 60, "West Africa Standard Time"},
    {"EET", 120, "Eastern European Standard Time"},
    {"EEST", 180, "Eastern European Summer Time"},
    {"CAT", 120, "Central Africa Time"},
    {"SAST", 120, "South Africa Standard Time"},
    {"IST", 120, "Israel Standard Time"},
    {"IDT", 180, "Israel Daylight Time"},
    {"MSK", 180, "Moscow Standard Time"},
    {"EAT", 180, "East Africa Time"},
    {"PKT", 300, "Pakistan Standard Time"},
    {"IST", 330, "India Standard Time"},
    {"WIB", 420, "Western Indonesia Time"},
    {"CST", 480, "China Standard Time"},
    {"HKT", 480, "Hong Kong Standard Time"},
    {"PST", 480, "Philippine Standard Time"},
    {"AWST", 480, "Australian Western Standard Time"},
    {"JST", 540, "Japan Standard Time"},
    {"KST", 540, "Korean Standard Time"},
    {"ACST", 570, "Australian Central Standard Time"},
    {"ACDT", 630, "Australian Central Daylight Time"},
    {"AEST", 600, "Australian Eastern Standard Time"},
    {"AEDT", 660, "Australian Eastern Daylight Time"},
    {"NZST", 720, "New Zealand Standard Time"},
    {"NZDT", 780, "New Zealand Daylight Time"},
    {"NST", -210, "Newfoundland Standard Time"},
    {"NDT", -150, "Newfoundland Daylight Time"},
    {"AST", -240, "Atlantic Standard Time"},
    {"ADT", -180, "Atlantic Daylight Time"},
    {"EST", -300, "Eastern Standard Time"},
    {"EDT", -240, "Eastern Daylight Time"},
    {"CST", -360, "Central Standard Time"},
    {"CDT", -300, "Central Daylight Time"},
    {"MST", -420, "Mountain Standard Time"},
    {"MDT", -360, "Mountain Daylight Time"},
    {"PST", -480, "Pacific Standard Time"},
    {"PDT", -420, "Pacific Daylight Time"},
    {"AKST", -540, "Alaska Standard Time"},
    {"AKDT", -480, "Alaska Daylight Time"},
    {"HST", -600, "Hawaii-Aleutian Standard Time"},
};

std::string longZoneName(const LocalTime& t) {
  for (const ZoneName& z : kZoneNames) {
    if (z.abbreviation == t.abbreviation && z.offsetMinutes * 60 == t.secondsFromGMT)
      return std::string(z.name);
  }
  return longGMTName(t.secondsFromGMT);
}

constexpr std::string_view kMonths[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
constexpr std::string_view kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};

void appendNumber(std::string& out, std::int64_t value, int minDigits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*lld", minDigits, static_cast<long long>(value));
  out += buf;
}

void appendName(std::string& out, std::string_view name, int count) {
  if (count == 3) {
    out += name.substr(0, 3);
  } else if (count == 5) {
    out += name.substr(0, 1);
  } else if (count == 6) {
    out += name.substr(0, 2);
  } else {
    out += name;
  }
}

void appendField(std::string& out, char letter, int count, const LocalTime& t) {
  switch (letter) {
    case 'y':
      if (count == 2) {
        appendNumber(out, t.year % 100, 2);
      } else {
        appendNumber(out, t.year, count);
      }
      return;
    case 'M':
    case 'L':
      if (count <= 2) {
        appendNumber(out, t.month, count);
      } else {
        appendName(out, kMonths[t.month - 1], count == 3 ? 3 : count == 4 ? 4 : 5);
      }
      return;
    case 'd':
      appendNumber(out, t.day, count);
      return;
    case 'E':
      appendName(out, kWeekdays[t.weekday], count <= 3 ? 3 : count);
      return;
    case 'a':
      out += t.hour < 12 ? "AM" : "PM";
      return;
    case 'H':
      appendNumber(out, t.hour, count);
      return;
    case 'h':
      appendNumber(out, t.hour % 12 == 0 ? 12 : t.hour % 12, count);
      return;
    case 'K':
      appendNumber(out, t.hour % 12, count);
      return;
    case 'k':
      appendNumber(out, t.hour == 0 ? 24 : t.hour, count);
      return;
    case 'm':
      appendNumber(out, t.minute, count);
      return;
    case 's':
      appendNumber(out, t.second, count);
      return;
    case 'z':
      out += count <= 3 ? shortZoneName(t) : longZoneName(t);
      return;
    default:
      out.append(static_cast<std::size_t>(count), letter);
  }
}

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string formatPattern(std::string_view pattern, const LocalTime& t) {
  std::string out;
  std::size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c == '\'') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
        out += '\'';
        i += 2;
        continue;
      }
      // Quoted text up to the closing quote; '' inside it is one quote.
      ++i;
      while (i < pattern.size()) {
        if (pattern[i] == '\'') {
          if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
            out += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out += pattern[i++];
      }
      continue;
    }
    if (!isLetter(c)) {
      out += c;
      ++i;
      continue;
    }
    std::size_t run = i;
    while (run < pattern.size() && pattern[run] == c) ++run;
    int count = static_cast<int>(std::min<std::size_t>(run - i, 16));
    appendField(out, c, count, t);
    i = run;
  }
  return out;
}

std::string_view datePattern(DateFormatterStyle style) {
  switch (style) {
    case DateFormatterStyle::Short:
      return "M/d/yy";
    case DateFormatterStyle::Medium:
      return "MMM d, y";
    case DateFormatterStyle::Long:
      return "MMMM d, y";
    case DateFormatterStyle::Full:
      return "EEEE, MMMM d, y";
    case DateFormatterStyle::None:
      break;
  }
  return {};
}

std::string_view timePattern(DateFormatterStyle style) {
  switch (style) {
    case DateFormatterStyle::Short:
      return "h:mm a";
    case DateFormatterStyle::Medium:
      return "h:mm:ss a";
    case DateFormatterStyle::Long:
      return "h:mm:ss a z";
    case DateFormatterStyle::Full:
      return "h:mm:ss a zzzz";
    case DateFormatterStyle::None:
      break;
  }
  return {};
}

}  // namespace

Date Date::now() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  return Date(std::chrono::duration<double>(since).count());
}

TimeZone TimeZone::autoupdatingCurrent() {
  return TimeZone();
}

TimeZone TimeZone::forSecondsFromGMT(int seconds) {
  TimeZone z;
  z.current_ = false;
  z.offset_ = seconds;
  return z;
}

std::optional<LocalTime> TimeZone::localTime(const Date& date) const {
  double whole = std::floor(date.timeIntervalSince1970());
  if (!(whole >= kEarliest && whole <= kLatest)) return std::nullopt;  // also NaN
  auto seconds = static_cast<std::int64_t>(whole);
  std::optional<LocalTime> t;
  if (current_) {
    t = currentZoneTime(seconds);
  } else {
    t = fixedOffsetTime(seconds, offset_);
  }
  if (!t || t->year < 1 || t->year > 9999) return std::nullopt;
  return t;
}

Locale Locale::current() {
  return Locale("en_US");
}

DateFormatter::DateFormatter()
    : zone_(TimeZone::autoupdatingCurrent()), locale_(Locale::current()) {}

void DateFormatter::setDateStyle(DateFormatterStyle style) {
  dateStyle_ = style;
  applyStyles();
}

void DateFormatter::setTimeStyle(DateFormatterStyle style) {
  timeStyle_ = style;
  applyStyles();
}

void DateFormatter::applyStyles() {
  if (dateStyle_ == DateFormatterStyle::None && timeStyle_ == DateFormatterStyle::None) return;
  std::string_view date = datePattern(dateStyle_);
  std::string_view time = timePattern(timeStyle_);
  if (date.empty() || time.empty()) {
    pattern_ = std::string(date.empty() ? time : date);
    return;
  }
  std::string_view glue = dateStyle_ == DateFormatterStyle::Short ? ", " : " 'at' ";
  pattern_ = std::string(date) + std::string(glue) + std::string(time);
}

std::optional<std::string> DateFormatter::stringFromDate(const Date& date) const {
  std::optional<LocalTime> t = zone_.localTime(date);
  if (!t) return std::nullopt;
  return formatPattern(pattern_, *t);
}

}  // namespace core
