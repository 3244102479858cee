#include "platform/core/Date.h"

#include <unicode/calendar.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include <sys/stat.h>

namespace core {

namespace {

// A day beyond 0001-01-01 and 9999-12-31 either way, so that every zone's
// offset (and the Julian calendar's shift) still lands inside; the
// calendar's own era and year decide the rest.
constexpr double kEarliest = -62135596800.0 - 3 * 86400.0;
constexpr double kLatest = 253402300799.0 + 86400.0;
constexpr char16_t kNarrowNoBreakSpace = u'\u202F';

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::mutex& zoneMutex() {
  static std::mutex m;
  return m;
}

// What ICU reads the host zone from: TZ, and /etc/localtime (the link and
// the file it leads to) when TZ names no zone of its own.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified = 0;
  std::int64_t changed = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp stampOf(const struct stat& st) {
  auto nanoseconds = [](const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
  };
  return FileStamp{
      true, st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

struct HostZoneSource {
  std::optional<std::string> tz;
  FileStamp link;
  FileStamp target;
  friend bool operator==(const HostZoneSource&, const HostZoneSource&) = default;
};

HostZoneSource hostZoneSource() {
  HostZoneSource source;
  if (const char* tz = std::getenv("TZ")) source.tz = tz;
  struct stat st {};
  if (::lstat("/etc/localtime", &st) == 0) source.link = stampOf(st);
  if (::stat("/etc/localtime", &st) == 0) source.target = stampOf(st);
  return source;
}

// The host zone as ICU detects it. Detecting it reads and parses the zone's
// data, so the zone is kept while what it was detected from stays the same;
// `generation` tells one detected zone from the next.
struct HostZone {
  HostZoneSource source;
  std::unique_ptr<icu::TimeZone> zone;
  std::uint64_t generation = 0;
};

// Calls with the zone mutex held.
const HostZone& hostZone() {
  static HostZone* host = new HostZone();
  HostZoneSource source = hostZoneSource();
  if (!host->zone || !(source == host->source)) {
    host->zone.reset(icu::TimeZone::detectHostTimeZone());
    host->source = std::move(source);
    ++host->generation;
  }
  return *host;
}

// Which zone a calendar was last given: the host zone of a generation, or a
// fixed offset.
struct ZoneKey {
  bool autoupdating = false;
  int offset = 0;
  std::uint64_t generation = 0;
  friend bool operator==(const ZoneKey&, const ZoneKey&) = default;
};

// Gives the calendar the zone unless it has it already.
void setZone(icu::Calendar& calendar, std::optional<ZoneKey>& has, const TimeZone& zone) {
  if (!zone.isAutoupdating()) {
    ZoneKey key{false, zone.secondsFromGMT(), 0};
    if (has == key) return;
    // Named as the platform names a zone of a fixed offset ("GMT-0330"), so
    // that ICU writes the offset and not the name of some zone.
    int offset = zone.secondsFromGMT();
    int minutes = std::abs(offset) / 60;
    char id[32];
    std::snprintf(id, sizeof id, "GMT%c%02d%02d", offset < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    calendar.adoptTimeZone(new icu::SimpleTimeZone(
        offset * 1000, icu::UnicodeString(offset == 0 ? "GMT" : id, -1, US_INV)));
    has = key;
    return;
  }
  // ICU reads TZ (or /etc/localtime) through the C library's zone state,
  // which other threads may be changing with tzset().
  std::lock_guard<std::mutex> lock(zoneMutex());
  const HostZone& host = hostZone();
  ZoneKey key{true, 0, host.generation};
  if (has == key || !host.zone) return;
  calendar.setTimeZone(*host.zone);
  has = key;
}

icu::DateFormat::EStyle icuStyle(DateFormatterStyle style) {
  switch (style) {
    case DateFormatterStyle::Short:
      return icu::DateFormat::kShort;
    case DateFormatterStyle::Medium:
      return icu::DateFormat::kMedium;
    case DateFormatterStyle::Long:
      return icu::DateFormat::kLong;
    case DateFormatterStyle::Full:
      return icu::DateFormat::kFull;
    case DateFormatterStyle::None:
      break;
  }
  return icu::DateFormat::kNone;
}

// The locale's pattern of one style of the date part or the time part.
std::string stylePattern(DateFormatterStyle style, bool datePart, const Locale& locale) {
  if (style == DateFormatterStyle::None) return {};
  icu::Locale where(locale.identifier().c_str());
  std::unique_ptr<icu::DateFormat> format(
      datePart ? icu::DateFormat::createDateInstance(icuStyle(style), where)
               : icu::DateFormat::createTimeInstance(icuStyle(style), where));
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
  if (simple == nullptr) return {};
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  pattern.findAndReplace(icu::UnicodeString(kNarrowNoBreakSpace), icu::UnicodeString(u' '));
  return utf8(pattern);
}

// A formatter and a calendar of its own for one locale and pattern, made
// once per thread (making them reads the locale data).
struct IcuFormatter {
  std::unique_ptr<icu::SimpleDateFormat> format;
  std::unique_ptr<icu::Calendar> calendar;
  std::optional<ZoneKey> zone;  // the calendar's
  // The last text made: the text depends on nothing but the pattern, the
  // locale, the zone and the whole second, and reports come in bursts
  // within one second.
  struct Text {
    ZoneKey zone;
    double seconds = 0;
    std::string text;
  };
  std::optional<Text> last;
};

IcuFormatter* icuFormatter(const std::string& pattern, const Locale& locale) {
  thread_local std::map<std::pair<std::string, std::string>, IcuFormatter> cache;
  auto key = std::make_pair(locale.identifier(), pattern);
  auto it = cache.find(key);
  if (it != cache.end()) return &it->second;
  UErrorCode status = U_ZERO_ERROR;
  IcuFormatter made;
  made.format = std::make_unique<icu::SimpleDateFormat>(
      icu::UnicodeString::fromUTF8(pattern), icu::Locale(locale.identifier().c_str()), status);
  if (U_FAILURE(status)) return nullptr;
  made.calendar.reset(made.format->getCalendar()->clone());
  if (!made.calendar) return nullptr;
  return &cache.emplace(std::move(key), std::move(made)).first->second;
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
  std::string date = stylePattern(dateStyle_, true, locale_);
  std::string time = stylePattern(timeStyle_, false, locale_);
  if (date.empty() || time.empty()) {
    pattern_ = date.empty() ? time : date;
    return;
  }
  const char* glue = dateStyle_ == DateFormatterStyle::Short ? ", " : " 'at' ";
  pattern_ = date + glue + time;
}

std::optional<std::string> DateFormatter::stringFromDate(const Date& date) const {
  double seconds = std::floor(date.timeIntervalSince1970());
  if (!(seconds >= kEarliest && seconds <= kLatest)) return std::nullopt;  // also NaN
  IcuFormatter* formatter = icuFormatter(pattern_, locale_);
  if (formatter == nullptr) return std::nullopt;
  icu::Calendar& calendar = *formatter->calendar;
  setZone(calendar, formatter->zone, zone_);
  const std::optional<IcuFormatter::Text>& last = formatter->last;
  if (last && formatter->zone == last->zone && last->seconds == seconds) return last->text;
  UErrorCode status = U_ZERO_ERROR;
  calendar.setTime(seconds * 1000.0, status);
  std::int32_t era = calendar.get(UCAL_ERA, status);
  std::int32_t year = calendar.get(UCAL_YEAR, status);
  if (U_FAILURE(status) || era != 1 || year < 1 || year > 9999) return std::nullopt;
  icu::UnicodeString text;
  icu::FieldPosition position;
  formatter->format->format(calendar, text, position);
  if (!formatter->zone) return utf8(text);
  formatter->last = IcuFormatter::Text{*formatter->zone, seconds, utf8(text)};
  return formatter->last->text;
}

}  // namespace core
