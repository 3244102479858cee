#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "app/metrics/MetricConversions.h"
#include "app/metrics/MetricValidatorTestSupport.h"

namespace {

using namespace metrics;
using namespace metrics::testing;
using core::Value;

const BandwidthTable kBandwidths = {{0, 1.4f},  {1, 3.0f},  {2, 5.0f},
                                    {3, 10.0f}, {4, 15.0f}, {5, 20.0f}};

struct ConversionCase {
  const char* name;
  std::function<void(core::Dictionary&)> convert;  // works on the entry "v"
  std::optional<Value> input;                      // nothing: the entry is absent
  std::optional<Value> output;                     // nothing: the entry is gone
};

void PrintTo(const ConversionCase& c, std::ostream* os) {
  *os << c.name;
}

class ConversionTest : public ::testing::TestWithParam<ConversionCase> {};

// Every conversion of the LTE, UMTS and GSM branches, with the kind of the
// number it stores: levels as 64-bit integers (unsigned wire values go
// negative instead of wrapping), qualities and bandwidths as 32-bit floats;
// a value of another type, or an absent one, stays as it is.
TEST_P(ConversionTest, ConvertsOneEntry) {
  const ConversionCase& c = GetParam();
  core::Dictionary row{{"other", u32(7)}};
  if (c.input) row.insert_or_assign("v", *c.input);
  c.convert(row);
  core::Dictionary expected{{"other", u32(7)}};
  if (c.output) expected.insert_or_assign("v", *c.output);
  EXPECT_EQ(typed(Value(row)), typed(Value(expected)));
}

auto offset(std::int64_t by) {
  return [by](core::Dictionary& r) { offsetInteger(r, "v", by); };
}
auto quality(float subtrahend) {
  return [subtrahend](core::Dictionary& r) { scaleAndShift(r, "v", 0.5f, subtrahend); };
}
auto halfStep() {
  return [](core::Dictionary& r) { scaleAndShift(r, "v", 0.5f, 0.0f); };
}
auto divide(std::int64_t by) {
  return [by](core::Dictionary& r) { divideInteger(r, "v", by); };
}
auto divideF(float by) {
  return [by](core::Dictionary& r) { divideFloat(r, "v", by); };
}
auto bandwidth() {
  return [](core::Dictionary& r) { bandwidthInMHz(r, "v", kBandwidths); };
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, ConversionTest,
    ::testing::Values(
        // rscp - 116 (LTE inter-RAT, UMTS neighbours), cpich_rscp - 116 (GSM).
        ConversionCase{"RscpSigned", offset(-116), i32(40), i64(-76)},
        ConversionCase{"RscpUnsignedGoesNegative", offset(-116), u32(30), i64(-86)},
        // rxlev - 110 of an unsigned zero is -110, not a wrapped 2^32 - 110.
        ConversionCase{"RxlevZero", offset(-110), u32(0), i64(-110)},
        ConversionCase{"RxlevForty", offset(-110), u32(40), i64(-70)},
        ConversionCase{"RsrpIndex", offset(-140), i32(50), i64(-90)},
        ConversionCase{"RsrpUnsignedIndex", offset(-140), u32(45), i64(-95)},
        ConversionCase{"LevelFromText", offset(-116), Value("40"), Value("40")},
        ConversionCase{"LevelAbsent", offset(-116), std::nullopt, std::nullopt},
        ConversionCase{"LevelTooWideForSigned", offset(-116),
                       u64(std::numeric_limits<std::uint64_t>::max()),
                       u64(std::numeric_limits<std::uint64_t>::max())},
        ConversionCase{"LevelFromWholeDouble", offset(-116), Value(core::Number::fromDouble(30.0)),
                       i64(-86)},
        ConversionCase{"LevelFromFraction", offset(-116), Value(core::Number::fromDouble(30.5)),
                       Value(core::Number::fromDouble(30.5))},
        // ecno * 0.5 - 24.5 and rsrq * 0.5 - 19.5.
        ConversionCase{"EcnoUnsigned", quality(24.5f), u32(20), f32(-14.5f)},
        ConversionCase{"EcnoForty", quality(24.5f), u32(40), f32(-4.5f)},
        ConversionCase{"EcnoSigned", quality(24.5f), i32(-3), f32(-26.0f)},
        ConversionCase{"RsrqIndex", quality(19.5f), i32(20), f32(-9.5f)},
        ConversionCase{"RsrqOdd", quality(19.5f), u32(23), f32(-8.0f)},
        ConversionCase{"QualityFromText", quality(19.5f), Value("20"), Value("20")},
        // sinr * 0.5.
        ConversionCase{"SinrNegative", halfStep(), i32(-7), f32(-3.5f)},
        ConversionCase{"SinrPositive", halfStep(), i32(21), f32(10.5f)},
        // Carrier aggregation: rsrp and rssi / 100 truncated toward zero, rsrq / 100.
        ConversionCase{"CaRsrp", divide(100), i32(-10550), i64(-105)},
        ConversionCase{"CaRssi", divide(100), i32(-6575), i64(-65)},
        ConversionCase{"CaRsrq", divideF(100.0f), i32(-1050), f32(-10.5f)},
        // Serving cell bandwidths halved.
        ConversionCase{"BandwidthHalved", divide(2), u32(5), i64(2)},
        ConversionCase{"BandwidthHalvedOdd", divide(2), u32(3), i64(1)},
        ConversionCase{"BandwidthNotANumber", divide(2), Value("5"), Value("5")},
        // Bandwidth codes to MHz.
        ConversionCase{"BandwidthCodeSmallest", bandwidth(), u32(0), f32(1.4f)},
        ConversionCase{"BandwidthCodeLargest", bandwidth(), u32(5), f32(20.0f)},
        ConversionCase{"BandwidthCodeTen", bandwidth(), u32(3), f32(10.0f)},
        ConversionCase{"BandwidthCodeUnknownIsRemoved", bandwidth(), u32(7), std::nullopt},
        ConversionCase{"BandwidthCodeText", bandwidth(), Value("3"), Value("3")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MetricConversionsTest, IntegerListsBecomeText) {
  Value both = list({u32(1), u32(3)});
  EXPECT_EQ(integerListText(&both).value_or("none"), "[1, 3]");
  Value empty = list({});
  EXPECT_EQ(integerListText(&empty).value_or("none"), "[]");
  Value mixed = list({u32(1), Value("3")});
  EXPECT_FALSE(integerListText(&mixed));
  Value text("1, 3");
  EXPECT_FALSE(integerListText(&text));
  EXPECT_FALSE(integerListText(nullptr));
}

// A working table is replaced only by a list of dictionaries; anything else
// leaves what it held.
TEST(MetricConversionsTest, CopyListReplacesTheTableOnlyWithAListOfDictionaries) {
  MetricRows table{core::Dictionary()};
  const core::Dictionary noList{{"timestamp", u64(1)}};
  EXPECT_FALSE(copyList(noList, "rows", table));
  const core::Dictionary notRows{{"rows", list({core::Dictionary{{"a", u32(1)}}, u32(2)})}};
  EXPECT_FALSE(copyList(notRows, "rows", table));
  EXPECT_EQ(typed(table), "[{}, ]");

  const core::Dictionary report{
      {"rows", list({core::Dictionary{{"rxlev", u32(30)}}, core::Dictionary{{"rxlev", u32(40)}}})}};
  EXPECT_TRUE(copyList(report, "rows", table,
                       [](core::Dictionary& r) { offsetInteger(r, "rxlev", -110); }));
  EXPECT_EQ(typed(table), "[{rxlev: -80:i64; }, {rxlev: -70:i64; }, ]");
}

}  // namespace
