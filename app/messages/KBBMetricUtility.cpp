/*
 * Answers whether a number is one of a fixed set of metric IDs. The IDs are kept in a constant
 * table in no particular order; the first query makes a sorted copy, which later queries share and
 * only read. A query first reduces the number to a signed 64-bit integer, then drops it if it lies
 * outside the table's range, and only then does a binary search. A compile-time check ties the
 * range published in the header to the table.
 */
#include "app/messages/KBBMetricUtility.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string_view>

namespace {

struct MetricIdEntry {
  std::int32_t metricId;
  std::string_view className;  // a label of the metric; nothing reads it
};

constexpr std::array<MetricIdEntry, 37> kMetricIds = {{
    {0x3C4E04, "KCellularLteRrcState"},
    {0x3C4E18, "KCellularLteCdrxConfig"},
    {0x3C4E25, "KCellularLteRadioLinkFailure"},
    {0x3C40C2, "KCellularLteScellInfo"},
    {0x3CD30E, "KCellularLteSelReselCellInfo"},
    {0x3CD301, "KCellularLteServingCellMeasurement"},
    {0x3CD302, "KCellularLteTxPower"},
    {0x3C4F6A, "KCellularRsrpRsrqSinr"},
    {0x3CD50C, "KCellularEmmContext"},
    {0x3CD30B, "KCellularLteComponentCarrierInfo"},
    {0x3CD313, "KCellularLteCarrierAggregationStatus"},
    {0x3CD310, "KCellularLteNbrInterRatCellMeas"},
    {0x3CD30F, "KCellularLteNbrEutraCellMeas"},
    {0x3CD509, "KCellularMmCommonInfo"},
    {0x3CD50D, "KCellularActivatedBearerContexts"},
    {0x3CD112, "KCellularWcdmaRrcConnectionState"},
    {0x3C300C, "KCellularWcdmaCellInfo"},
    {0x3CD102, "KCellularWcdmaScellMeasurement"},
    {0x3CD103, "KCellularWcdmaTxPower"},
    {0x3CD105, "KCellularWcdmaNbrCellMeas"},
    {0x3CD104, "KCellularWcdmaSelReselCellInfo"},
    {0x3CD113, "KCellularWcdmaRrcConfiguration"},
    {0x3CD50A, "KCellularMmContext"},
    {0x3CD50B, "KCellularGmmContext"},
    {0x3C2E0C, "kCellularGsmScellInfo"},
    {0x3CD001, "kCellularGsmIdleConfig"},
    {0x3CD002, "kCellularGsmIdleScellMeasurement"},
    {0x3CD003, "kCellularGsmCsRfMeasurement"},
    {0x3CD009, "kCellularGsmGrrEventMeasCr"},
    {0x3CD00C, "kCellularGsmGprsConfig"},
    {0x3C0013, "kCellularSimCardFiles"},
    {0x0C40C2, "CellularLteScellInfo"},
    {0x0C40C3, "CellularLteOtaMsg"},
    {0x0C4F04, "CellularLteRsrpRsrqSinrHist"},
    {0x0C4F12, "CellularLteRrcStateHist"},
    {0x0C4120, "CellularLteRachAttempt"},
    {0x0CA100, "CellularServiceStatus"},
}};

// Scans every entry because the table is unsorted. Readers skip the look-up for numbers outside
// the published range, so an ID added beyond it would never be recognised; the build stops
// instead.
constexpr bool rangeMatchesTable() {
  std::int32_t smallest = kMetricIds[0].metricId;
  std::int32_t largest = kMetricIds[0].metricId;
  for (const MetricIdEntry& e : kMetricIds) {
    smallest = e.metricId < smallest ? e.metricId : smallest;
    largest = e.metricId > largest ? e.metricId : largest;
  }
  return static_cast<std::uint32_t>(smallest) == KBBMetricUtility::kSmallestMetricId &&
         static_cast<std::uint32_t>(largest) == KBBMetricUtility::kLargestMetricId;
}
static_assert(rangeMatchesTable(), "the metric-ID range must bound the table");

// The table sorted by metric ID, for look-ups that allocate nothing.
using SortedTable = std::array<MetricIdEntry, kMetricIds.size()>;

const SortedTable& table() {
  static SortedTable sorted;
  static std::once_flag once;
  // Threads that arrive during the first call wait here until the sort is complete, so none sees a
  // half-sorted table.
  std::call_once(once, [] {
    sorted = kMetricIds;
    std::sort(sorted.begin(), sorted.end(), [](const MetricIdEntry& a, const MetricIdEntry& b) {
      return a.metricId < b.metricId;
    });
  });
  return sorted;
}

// The number's value as a 64-bit integer, or nothing when it has none (a
// fraction, or a value outside the signed 64-bit range).
bool integerValue(const core::Number& n, std::int64_t* out) {
  if (n.isFloating()) {
    const double d = n.doubleValue();
    // NaN fails the first test and infinity the second. The upper bound is exclusive because 2^63
    // itself does not fit the result type.
    if (std::trunc(d) != d || !(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) {
      return false;
    }
    *out = static_cast<std::int64_t>(d);
    return true;
  }
  // Without this, a huge unsigned value would turn negative when read as signed.
  if (n.kind() == core::Number::Kind::UInt64 && n.unsignedLongLongValue() > INT64_MAX) {
    return false;
  }
  *out = n.longLongValue();
  return true;
}

}  // namespace

bool KBBMetricUtility::isValidMetricIdTag(const core::Number& tag, const PBCodableClass*) {
  const SortedTable& sorted = table();
  std::int64_t value = 0;
  if (!integerValue(tag, &value)) return false;
  // Most keys are small field numbers, below every metric ID.
  if (value < sorted.front().metricId || value > sorted.back().metricId) return false;
  // The range test above makes this narrowing exact. Otherwise 0x1003C4E04 would shrink to
  // 0x3C4E04 and match.
  const auto id = static_cast<std::int32_t>(value);
  const auto it =
      std::lower_bound(sorted.begin(), sorted.end(), id,
                       [](const MetricIdEntry& e, std::int32_t v) { return e.metricId < v; });
  // The search stops at the first ID not below the value, which may be a larger one: 0x3C4E05
  // lands on 0x3C4E18 and is refused.
  return it != sorted.end() && it->metricId == id;
}
