/*
 * Checks the texts DateFormatter makes against fixed strings: zone names and offsets, whole
 * seconds, the ends of the calendar, the styles and quoted patterns. The fixture's text helpers
 * build a new formatter for each call, while the tests of zone changes keep one formatter alive to
 * see that it follows TZ. TZ belongs to the whole process, so tests that rely on the current zone
 * set it through zone() first, and TearDown puts it back. The expected names come from ICU's zone
 * and locale data.
 */
#include "platform/core/Date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace core {
namespace {

// Pins TZ for one test and puts the earlier value back.
class DateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string, since later setenv calls may overwrite the text that getenv points to.
    const char* tz = std::getenv("TZ");
    if (tz != nullptr) saved_ = tz;
  }
  void TearDown() override {
    // A TZ that was unset is removed again, not set to an empty text, which would be a different
    // setting.
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  static void zone(const char* name) {
    setenv("TZ", name, 1);
    // setenv changes just the variable; tzset makes the C library's own zone state follow it.
    tzset();
  }
  // Takes milliseconds, while styled() takes seconds: 1500 here is 1.5 seconds after the epoch.
  static std::optional<std::string> text(const char* pattern, double milliseconds) {
    DateFormatter f;
    f.setDateFormat(pattern);
    return f.stringFromDate(Date::fromMillisecondsSince1970(milliseconds));
  }
  static std::optional<std::string> styled(DateFormatterStyle style, double seconds) {
    DateFormatter f;
    // Set before the styles, so that a style of None has a pattern to keep and the other styles
    // have one to replace.
    f.setDateFormat("yyyy-MM-dd HH:mm:ss");
    f.setDateStyle(style);
    f.setTimeStyle(style);
    return f.stringFromDate(Date::fromTimeIntervalSince1970(seconds));
  }

  std::optional<std::string> saved_;
};

constexpr const char* kStamp = "MM/dd/yyyy HH:mm:ss zzz";
// Comes to 140645 seconds. In Berlin, one hour ahead, the same moment reads 4:04:05 PM.
constexpr double kJan2 = 86400 + 15 * 3600 + 4 * 60 + 5;  // 1970-01-02 15:04:05 UTC

TEST_F(DateTest, StampInPinnedZones) {
  // The negative times show the cut toward the past: -1 ms lies in the last second of 1969, and
  // -1500 ms is -1.5 seconds, which goes down to second -2 and so to 23:59:58.
  struct {
    const char* zone;
    double milliseconds;
    const char* text;
  } cases[] = {
      {"UTC", 0, "01/01/1970 00:00:00 UTC"},
      {"UTC", 1500, "01/01/1970 00:00:01 UTC"},
      {"UTC", 1999, "01/01/1970 00:00:01 UTC"},
      {"UTC", -1, "12/31/1969 23:59:59 UTC"},
      {"UTC", -1500, "12/31/1969 23:59:58 UTC"},
      {"America/Los_Angeles", 0, "12/31/1969 16:00:00 PST"},
      {"America/Los_Angeles", 1999, "12/31/1969 16:00:01 PST"},
      {"America/Los_Angeles", 1625400000000, "07/04/2021 05:00:00 PDT"},
      // Where en_US has no short name for the zone, the offset stands.
      {"Europe/Berlin", 0, "01/01/1970 01:00:00 GMT+1"},
      {"Europe/Berlin", 1625400000000, "07/04/2021 14:00:00 GMT+2"},
      {"Asia/Dubai", 0, "01/01/1970 04:00:00 GMT+4"},
      {"America/St_Johns", 0, "12/31/1969 20:30:00 GMT-3:30"},
      {"America/New_York", 1625400000000, "07/04/2021 08:00:00 EDT"},
      {"Asia/Kathmandu", 0, "01/01/1970 05:30:00 GMT+5:30"},
      {"America/Sao_Paulo", 0, "12/31/1969 21:00:00 GMT-3"},
  };
  for (const auto& c : cases) {
    zone(c.zone);
    EXPECT_EQ(text(kStamp, c.milliseconds), c.text) << c.zone << " " << c.milliseconds;
  }
}

TEST_F(DateTest, FollowsZoneChangesOfTheSameFormatter) {
  // Both calls format second 0 with the same formatter, so the change of TZ between them is all
  // that can change the text.
  DateFormatter f;
  f.setDateFormat(kStamp);
  zone("UTC");
  EXPECT_EQ(f.stringFromDate(Date()), "01/01/1970 00:00:00 UTC");
  zone("America/Los_Angeles");
  EXPECT_EQ(f.stringFromDate(Date()), "12/31/1969 16:00:00 PST");
}

// The zone is detected again and the text made again whenever the zone,
// TZ or the second differs from the text before, also between formatters
// of one pattern.
TEST_F(DateTest, RepeatedDatesFollowEveryZoneChange) {
  // Both formatters have the same pattern, so a text remembered by pattern and second alone would
  // show the wrong zone when the steps switch between them.
  DateFormatter current;
  current.setDateFormat(kStamp);
  DateFormatter fixed;
  fixed.setDateFormat(kStamp);
  fixed.setTimeZone(TimeZone::forSecondsFromGMT(3600));
  struct Step {
    const char* tz;
    const DateFormatter* formatter;
    double seconds;
    const char* text;
  } steps[] = {
      {"UTC", &current, 0, "01/01/1970 00:00:00 UTC"},
      {"UTC", &current, 0.5, "01/01/1970 00:00:00 UTC"},
      {"UTC", &fixed, 0, "01/01/1970 01:00:00 GMT+1"},
      {"UTC", &current, 0, "01/01/1970 00:00:00 UTC"},
      {"America/Los_Angeles", &current, 0, "12/31/1969 16:00:00 PST"},
      {"America/Los_Angeles", &current, 1, "12/31/1969 16:00:01 PST"},
      {"Europe/Berlin", &current, 1, "01/01/1970 01:00:01 GMT+1"},
      {"UTC", &current, 1, "01/01/1970 00:00:01 UTC"},
      {"UTC", &fixed, 1, "01/01/1970 01:00:01 GMT+1"},
  };
  // The order of the steps matters: each is checked against what the steps before it may have left
  // behind. Seconds 0 and 0.5 share one text, while second 1 is asked for in three zones in turn.
  for (const Step& step : steps) {
    zone(step.tz);
    EXPECT_EQ(step.formatter->stringFromDate(Date::fromTimeIntervalSince1970(step.seconds)),
              step.text)
        << step.tz << " " << step.seconds;
  }
}

TEST_F(DateTest, OutOfRangeDatesHaveNoText) {
  zone("UTC");
  // Too large, too small, NaN and infinite values all have to end in nullopt; the last value is
  // one second past the latest date that has a text.
  for (double ms : {1e20, -1e20, std::nan(""), std::numeric_limits<double>::infinity(),
                    253402300800000.0})  // the first second of the year 10000
    EXPECT_EQ(text(kStamp, ms), std::nullopt) << ms;
  EXPECT_EQ(text(kStamp, 253402300799000.0), "12/31/9999 23:59:59 UTC");
  // The calendar is Julian before October 1582: the first day of the year 1
  // is two days before the first of the proleptic Gregorian one.
  EXPECT_EQ(text("EEEE yyyy-MM-dd", -62135596800000.0), "Monday 0001-01-03");
  // Two days, 172800 seconds, before the value above: the earliest second that has a text. One
  // second less, below, falls before the year 1.
  EXPECT_EQ(text("EEEE yyyy-MM-dd HH:mm:ss", -62135769600000.0), "Saturday 0001-01-01 00:00:00");
  EXPECT_EQ(text(kStamp, -62135769601000.0), std::nullopt);
  EXPECT_EQ(text("yyyy-MM-dd", -12219292800000.0), "1582-10-15");
  // One second before 15 October 1582 is 4 October: the switch of calendars leaves out the ten
  // dates between them.
  EXPECT_EQ(text("yyyy-MM-dd", -12219292801000.0), "1582-10-04");
}

TEST_F(DateTest, Styles) {
  zone("UTC");
  EXPECT_EQ(styled(DateFormatterStyle::Short, kJan2), "1/2/70, 3:04 PM");
  EXPECT_EQ(styled(DateFormatterStyle::Medium, kJan2), "Jan 2, 1970 at 3:04:05 PM");
  EXPECT_EQ(styled(DateFormatterStyle::Medium, 0), "Jan 1, 1970 at 12:00:00 AM");
  EXPECT_EQ(styled(DateFormatterStyle::Long, kJan2), "January 2, 1970 at 3:04:05 PM UTC");
  EXPECT_EQ(styled(DateFormatterStyle::Full, kJan2),
            "Friday, January 2, 1970 at 3:04:05 PM Coordinated Universal Time");
  EXPECT_EQ(styled(DateFormatterStyle::None, kJan2), "1970-01-02 15:04:05");  // pattern kept
  zone("America/Los_Angeles");
  EXPECT_EQ(styled(DateFormatterStyle::Full, 1625400000),
            "Sunday, July 4, 2021 at 5:00:00 AM Pacific Daylight Time");
  zone("Europe/Berlin");
  EXPECT_EQ(styled(DateFormatterStyle::Long, kJan2), "January 2, 1970 at 4:04:05 PM GMT+1");
  EXPECT_EQ(styled(DateFormatterStyle::Full, kJan2),
            "Friday, January 2, 1970 at 4:04:05 PM Central European Standard Time");
  zone("Asia/Dubai");
  EXPECT_EQ(styled(DateFormatterStyle::Full, 0),
            "Thursday, January 1, 1970 at 4:00:00 AM Gulf Standard Time");

  // With a single style set, the text has that part alone and no joining text. The time style goes
  // back to None before the date style is set, so the pattern is then built from the date alone.
  DateFormatter f;
  f.setTimeZone(TimeZone::gmt());
  f.setTimeStyle(DateFormatterStyle::Short);
  EXPECT_EQ(f.stringFromDate(Date::fromTimeIntervalSince1970(kJan2)), "3:04 PM");
  f.setTimeStyle(DateFormatterStyle::None);
  f.setDateStyle(DateFormatterStyle::Medium);
  EXPECT_EQ(f.stringFromDate(Date::fromTimeIntervalSince1970(kJan2)), "Jan 2, 1970");
}

TEST_F(DateTest, FixedOffsetZonesAndQuotedText) {
  DateFormatter f;
  f.setTimeZone(TimeZone::forSecondsFromGMT(-12600));
  // -12600 seconds are three and a half hours, so second 0 reads 8:30 PM on Wednesday, 31 December
  // 1969. The doubled quotes around EEE give one quote each, and zzzz pads the hour that z leaves
  // short.
  f.setDateFormat("'at' h:mm a z zzzz ''EEE''");
  EXPECT_EQ(f.stringFromDate(Date()), "at 8:30 PM GMT-3:30 GMT-03:30 'Wed'");
}

TEST_F(DateTest, FixedZoneCalendarAgreesWithTheZoneDatabase) {
  zone("UTC");
  DateFormatter database;
  DateFormatter fixed;
  database.setDateFormat("EEEE yyyy-MM-dd HH:mm:ss");
  fixed.setDateFormat("EEEE yyyy-MM-dd HH:mm:ss");
  fixed.setTimeZone(TimeZone::gmt());
  // The step is some 397 days, one hour and a fraction, so that the samples wander through months,
  // weekdays and times of day over the whole range, on both sides of the change of 1582. The first
  // mismatch ends the test.
  for (double s = -62135596800.0; s < 253402300799.0; s += 86400.0 * 397.3 + 3671.5) {
    Date d = Date::fromTimeIntervalSince1970(s);
    ASSERT_EQ(fixed.stringFromDate(d), database.stringFromDate(d)) << s;
  }
}

}  // namespace
}  // namespace core
