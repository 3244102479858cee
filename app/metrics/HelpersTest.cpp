/*
 * Pins down the date texts, the character lookup and the loggers' names. Date tests fix the TZ
 * variable through PinnedZone, since the functions under test use the current zone and the
 * expected texts would otherwise depend on the machine. The logger test captures real log calls
 * and compares their subsystem and categories.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "app/metrics/Helpers.h"
#include "app/metrics/Loggers.h"
#include "platform/log/Capture.h"

namespace {

using core::Number;
using core::Value;
using metrics::millisecondsDateString;

// Pins the time zone for one test and puts the earlier one back.
class PinnedZone {
 public:
  explicit PinnedZone(const char* zone) {
    // Copied into a string at once, because the setenv below may invalidate the pointer that
    // getenv returned.
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    setenv("TZ", zone, 1);
  }
  ~PinnedZone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
  }

 private:
  // Empty when TZ was not set at all, which the destructor restores by unsetting it; a TZ set to
  // "" is kept apart from that.
  std::optional<std::string> saved_;
};

TEST(HelpersTest, MillisecondsDateStringShowsWholeSecondsInTheCurrentZone) {
  // The object must be named: a temporary would restore the zone at the end of this statement,
  // before the checks.
  PinnedZone zone("America/Los_Angeles");
  struct Case {
    Value value;
    std::optional<std::string> text;
  };
  // Fractions of a second are cut, not rounded: 1500 and 1999 both show second 01. Before 1970
  // they go down to the earlier second, so -1 shows 15:59:59. The two large times fall in November
  // and July, to cover both standard and daylight time.
  const Case cases[] = {
      {Number::fromInt32(0), "12/31/1969 16:00:00 PST"},
      {Number::fromInt64(1500), "12/31/1969 16:00:01 PST"},
      {Number::fromDouble(1999.0), "12/31/1969 16:00:01 PST"},
      // The locale's zone names start in 1970; before, the offset stands.
      {Number::fromInt64(-1), "12/31/1969 15:59:59 GMT-8"},
      {Number::fromUInt64(1'700'000'000'000), "11/14/2023 14:13:20 PST"},
      {Number::fromInt64(1'690'000'000'000), "07/21/2023 21:26:40 PDT"},
      {Number::fromBool(true), "12/31/1969 16:00:00 PST"},
      // Not a number: no text.
      {core::Text("1500"), std::nullopt},
      {Value(), std::nullopt},
      {core::Data{1, 2}, std::nullopt},
      {core::Array{Number::fromInt32(0)}, std::nullopt},
      // Numbers that are no date: no text, and no undefined conversion.
      {Number::fromUInt64(std::numeric_limits<std::uint64_t>::max()), std::nullopt},
      {Number::fromInt64(std::numeric_limits<std::int64_t>::min()), std::nullopt},
      {Number::fromDouble(1e300), std::nullopt},
      {Number::fromDouble(std::nan("")), std::nullopt},
      {Number::fromDouble(-std::numeric_limits<double>::infinity()), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::description(c.value));
    EXPECT_EQ(millisecondsDateString(c.value), c.text);
  }
  // A bare nullptr selects the pointer overload, the one for an absent value.
  EXPECT_EQ(millisecondsDateString(nullptr), std::nullopt);
}

TEST(HelpersTest, CurrentAndMillisecondsDateStringsAgreeAtOneInstant) {
  PinnedZone zone("Europe/Berlin");
  // The 123 and 999 extra milliseconds check that both functions drop a partial second in the same
  // way.
  for (double ms : {0.0, 1'700'000'000'123.0, 1'690'000'000'999.0}) {
    const std::string current =
        metrics::currentDateString(core::Date::fromMillisecondsSince1970(ms));
    EXPECT_EQ(millisecondsDateString(Number::fromDouble(ms)), current);
  }
}

TEST(HelpersTest, StyledDateStringUsesTheStyleForBothParts) {
  PinnedZone zone("America/Los_Angeles");
  const core::Date date = core::Date::fromMillisecondsSince1970(1'700'000'000'000);
  using Style = core::DateFormatterStyle;
  // The instant is 22:13:20 UTC, thus 14:13:20 in this zone. The short style leaves out the
  // seconds, in contrast to the medium one.
  EXPECT_EQ(metrics::styledDateString(date, Style::Medium), "Nov 14, 2023 at 2:13:20 PM");
  EXPECT_EQ(metrics::styledDateString(date, Style::Short), "11/14/23, 2:13 PM");
  // With no style the formatter keeps its pattern.
  EXPECT_EQ(metrics::styledDateString(date, Style::None), "2023-11-14 14:13:20");
}

TEST(HelpersTest, CharacterAtCountsUserPerceivedCharacters) {
  // "a", "e" + combining acute, thumbs up + skin tone, a flag, "z".
  const std::string text = "ae\u0301\U0001F44D\U0001F3FD\U0001F1E9\U0001F1EAz";
  // Eight code points make five characters, so offset 2 is the thumb together with its skin tone,
  // and offset 4 is "z" although it is the eighth code point.
  EXPECT_EQ(metrics::characterAt(text, 0), "a");
  EXPECT_EQ(metrics::characterAt(text, 1), "e\u0301");
  EXPECT_EQ(metrics::characterAt(text, 2), "\U0001F44D\U0001F3FD");
  EXPECT_EQ(metrics::characterAt(text, 3), "\U0001F1E9\U0001F1EA");
  EXPECT_EQ(metrics::characterAt(text, 4), "z");
  EXPECT_EQ(metrics::characterAt("0123456789", 2), "2");
  // Offset 5 is one past the last character; it and a negative offset give "" rather than failing.
  EXPECT_EQ(metrics::characterAt(text, 5), "");
  EXPECT_EQ(metrics::characterAt(text, -1), "");
}

TEST(HelpersTest, LoggersShareOneSubsystemWithTheirCategories) {
  // An absent and an empty identifier both lead to the fallback; any other is taken as it stands.
  EXPECT_EQ(metrics::logSubsystemFor(std::nullopt), "QVSInternal-4");
  EXPECT_EQ(metrics::logSubsystemFor(std::string()), "QVSInternal-4");
  EXPECT_EQ(metrics::logSubsystemFor(std::string("org.example.qvs")), "org.example.qvs");
  if (std::getenv("QVS_BUNDLE_IDENTIFIER") == nullptr) {
    EXPECT_EQ(metrics::logSubsystem(), "QVSInternal-4");
  }

  // Opened before the five calls so that it sees them all; ElementsAre then checks their order as
  // well as their names.
  oslog::Capture capture;
  metrics::appUILog().log("a");
  metrics::metricLog().log("m");
  metrics::vantrelLog().log("v");
  metrics::generalLog().log("g");
  metrics::dashboardLog().log("d");
  std::vector<std::string> categories;
  for (const oslog::Entry& e : capture.entries()) {
    EXPECT_EQ(e.subsystem, metrics::logSubsystem());
    categories.push_back(e.category);
  }
  EXPECT_THAT(categories,
              testing::ElementsAre("app-ui", "metric-related", "vantrel", "general", "dashboard"));
  // Equal addresses show that repeated calls return the same logger object.
  EXPECT_EQ(&metrics::metricLog(), &metrics::metricLog());
}

}  // namespace
