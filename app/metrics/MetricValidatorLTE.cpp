// The LTE branches of the processor: bandwidth codes become MHz,
// measurement indexes signed levels, and neighbour and carrier lists are
// kept in the LTE working tables.

#include <optional>
#include <string>

#include "app/metrics/Helpers.h"
#include "app/metrics/MetricDescriptor.h"
#include "app/metrics/MetricValidator.h"
#include "app/metrics/MetricValidatorRoute.h"

namespace metrics {

namespace {

// The text of the report's timestamp; nothing when it is not a number that
// makes a date.
std::optional<std::string> timestampText(const core::Dictionary& d) {
  // Test reports give both outcomes: 0 makes a date, while the largest 64-bit number makes none
  // and so yields nothing, just like a missing key.
  return millisecondsDateString(core::find(d, "timestamp"));
}

// ts of the reports that fall back to the empty text: the timestamp's text,
// which then replaces the number in d.
std::string stampOrEmpty(core::Dictionary& d) {
  std::optional<std::string> ts = timestampText(d);
  // Without a date d is left as it came: no empty "timestamp" entry is added to the row.
  if (!ts) return std::string();
  d.insert_or_assign("timestamp", core::Value(*ts));
  return *ts;
}

// Whole-number halves: 5 becomes 2 and 3 becomes 1.
void halveBandwidths(core::Dictionary& d) {
  divideInteger(d, "dl_bw", 2);
  divideInteger(d, "ul_bw", 2);
}

}  // namespace

void MetricValidator::cellularLteScellInfo(const Route& route, core::Dictionary& d) {
  // Halved before the timestamp's log line, which shows the halved values.
  halveBandwidths(d);
  // Called while d still holds the number; the next line replaces it with the text.
  std::string ts = metricTimestamp(route.metricKey(), d);
  d.insert_or_assign("timestamp", core::Value(ts));
  file("LTE", "Serving Cell Info", ts, onlyRow(std::move(d)));
}

void MetricValidator::kCellularLteScellInfo(const Route&, core::Dictionary& d) {
  const MetricDescriptor& metric = MetricDescriptor::lteServingCellInfoMetric();
  std::string ts = metricTimestamp(metric.metricKey(), d);
  d.insert_or_assign("timestamp", core::Value(ts));
  // Halved only after metricTimestamp has logged d, so a dl_bw of 5 is logged as 5 and filed as 2.
  halveBandwidths(d);
  file(metric.groupTitle, metric.subGroupTitle, ts, onlyRow(std::move(d)));
}

void MetricValidator::lteOtaMsg(const Route& route, core::Dictionary& d) {
  std::string ts = metricTimestamp(route.metricKey(), d);
  d.insert_or_assign("timestamp", core::Value(ts));
  // A message that carries nothing but its time is not shown.
  if (d.size() > 1) file("LTE", "Ota Msg", ts, onlyRow(std::move(d)));
}

void MetricValidator::lteSelResel(const Route&, core::Dictionary& d) {
  // Turned into text such as "[1, 3]" before the loop below copies it into the template.
  if (std::optional<std::string> text = integerListText(core::find(d, "multi_band_info"))) {
    d.insert_or_assign("multi_band_info", core::Value(*text));
  }
  // Each template key is overwritten, absent ones with "", so no value of an earlier report
  // lingers.
  for (const std::string& key : LTE::selReselTemplateKeys()) {
    const core::Value* v = core::find(d, key);
    myLTE.SelReselCellInfo.insert_or_assign(key, v ? *v : core::Value(""));
  }
  // Reads the raw number the loop has just copied; a "" there makes no date and leads to now().
  std::string ts = millisecondsDateString(core::find(myLTE.SelReselCellInfo, "timestamp"))
                       .value_or(std::string());
  if (ts.empty()) ts = now();
  myLTE.SelReselCellInfo.insert_or_assign("timestamp", core::Value(ts));

  // A code outside the table, such as 7, leaves the neighbour without dl_bw.
  const bool hasNeighbours = copyList(d, "nbr_eutra", myLTE.EutraNbrs, [&](core::Dictionary& e) {
    bandwidthInMHz(e, "dl_bw", dlbwlookup);
    e.insert_or_assign("timestamp", core::Value(ts));
  });
  // The template has already been updated by now, even though no item is filed.
  if (!hasNeighbours) return;
  file("LTE", "Sel Resel Parameters", ts, {myLTE.SelReselCellInfo});
}

void MetricValidator::lteTxPower(const Route&, core::Dictionary& d) {
  copyList(d, "tx_power_info", myLTE.TxPower);
  // If the report has no list, the table keeps the earlier one, which is filed again under the
  // current time.
  file("LTE", "Tx Power", now(), myLTE.TxPower);
}

void MetricValidator::lteServingCellMeas(const Route&, core::Dictionary& d) {
  std::optional<MetricRows> samples = dictionaryList(core::find(d, "inst_values"));
  if (!samples || samples->empty()) return;
  std::string running;
  for (core::Dictionary& e : *samples) {
    scaleAndShift(e, "sinr0", 0.5f, 0.0f);
    scaleAndShift(e, "sinr1", 0.5f, 0.0f);
    // The last sample with a usable time gives the item its timestamp.
    if (std::optional<std::string> text = timestampText(e)) {
      running = *text;
      e.insert_or_assign("timestamp", core::Value(running));
    }
    // Only true until some sample has set running, so a later sample without a time stays
    // unstamped.
    if (running.empty()) {
      running = now();
      e.insert_or_assign("timestamp", core::Value(running));
    }
  }
  const MetricDescriptor& metric = MetricDescriptor::lteServingCellMeasMetric();
  file(metric.groupTitle, metric.subGroupTitle, running, std::move(*samples));
}

void MetricValidator::lteEmmContext(const Route&, core::Dictionary& d) {
  std::string ts = stampOrEmpty(d);
  file("LTE", "NAS", ts, onlyRow(std::move(d)));
}

void MetricValidator::lteInterRatMeas(const Route&, core::Dictionary& d) {
  // Without a UTRA list neither item is filed, even if GERAN cells were reported.
  if (!dictionaryList(core::find(d, "meas_nbr_utra"))) return;
  std::string ts;
  if (core::find(d, "timestamp") != nullptr) {
    ts = timestampText(d).value_or(std::string());
    d.insert_or_assign("timestamp", core::Value(ts));
  }
  // Points into d, so d must not change until copyList has stamped the rows.
  const core::Value* stamp = core::find(d, "timestamp");
  copyList(d, "meas_nbr_utra", myLTE.UtraNbrsMeas, [&](core::Dictionary& e) {
    // 40 becomes 40 - 116 = -76; an ecno of 20 becomes 20 * 0.5 - 24.5 = -14.5.
    offsetInteger(e, "rscp", -116);
    scaleAndShift(e, "ecno", 0.5f, 24.5f);
    if (stamp != nullptr) e.insert_or_assign("timestamp", *stamp);
  });
  // Copied, not moved: the GERAN list is still read from d below.
  file("LTE", "UMTS Neighbor Cell Meas", ts, MetricRows(1, d));
  copyList(d, "meas_nbr_geran", myLTE.GeraNbrsMeas,
           [](core::Dictionary& e) { offsetInteger(e, "rxlev", -110); });
  file("LTE", "GSM Neighbor Cell Meas", ts, myLTE.GeraNbrsMeas);
}

void MetricValidator::lteIntraRatMeas(const Route&, core::Dictionary& d) {
  std::string ts = timestampText(d).value_or(std::string());
  d.insert_or_assign("timestamp", core::Value(ts));
  copyList(d, "meas_nbr_eutra", myLTE.EutraNbrsMeas, [](core::Dictionary& e) {
    // 50 becomes 50 - 140 = -90; an nbr_rsrq of 20 becomes 20 * 0.5 - 19.5 = -9.5.
    offsetInteger(e, "nbr_rsrp", -140);
    scaleAndShift(e, "nbr_rsrq", 0.5f, 19.5f);
  });
  file("LTE", "Neighbor Cell Meas", ts, myLTE.EutraNbrsMeas);
}

void MetricValidator::lteCaStatus(const Route&, core::Dictionary& d) {
  std::string ts = stampOrEmpty(d);
  copyList(d, "scc_list", myLTE.CAStatusList, [&](core::Dictionary& e) {
    // Hundredths to units: -10550 becomes -105, the fraction dropped, while the float rsrq keeps
    // it, -1050 becoming -10.5.
    divideInteger(e, "rsrp", 100);
    divideFloat(e, "rsrq", 100.0f);
    divideInteger(e, "rssi", 100);
    bandwidthInMHz(e, "dl_bandwidth", dlbwlookup);
  });
  // Replaces only the item's time; the carrier rows carry none.
  if (ts.empty()) ts = now();
  const MetricDescriptor& metric = MetricDescriptor::lteCaStatusMetric();
  file(metric.groupTitle, metric.subGroupTitle, ts, myLTE.CAStatusList);
}

void MetricValidator::activeBearers(const Route&, core::Dictionary& d) {
  std::string ts = stampOrEmpty(d);
  copyList(d, "bearer_contexts", myCommon.activeBearer);
  // The table is passed by value each time, so the three items share no rows.
  file("LTE", "Active Bearers", ts, myCommon.activeBearer);
  file("UMTS", "Active Bearers", ts, myCommon.activeBearer);
  file("GSM", "Active Bearers", ts, myCommon.activeBearer);
}

}  // namespace metrics
