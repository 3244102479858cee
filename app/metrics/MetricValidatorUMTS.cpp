// The UMTS, GSM and device branches of the processor: neighbour levels
// become signed values, reselection parameters fill the UMTS template, and
// the SIM files and MM common info are kept.

#include <optional>
#include <string>

#include "app/metrics/Helpers.h"
#include "app/metrics/MetricDescriptor.h"
#include "app/metrics/MetricValidator.h"
#include "app/metrics/MetricValidatorRoute.h"
#include "platform/log/Logger.h"

namespace metrics {

namespace {

// Reads the report's own timestamp, so it has to run before stamp replaces that entry. The result
// is empty when millisecondsDateString gives no text, and callers then leave the timestamps alone.
std::optional<std::string> timestampText(const core::Dictionary& d) {
  return millisecondsDateString(core::find(d, "timestamp"));
}

// Adds the entry or overwrites it, so a numeric timestamp is lost once its text is written; derive
// the text first.
void stamp(core::Dictionary& d, const std::string& ts) {
  d.insert_or_assign("timestamp", core::Value(ts));
}

}  // namespace

void MetricValidator::umtsScellMeas(const Route& route, core::Dictionary& d) {
  std::string ts = metricTimestamp(route.metricKey(), d);
  stamp(d, ts);
  const core::Value* connected = core::find(d, "connected_mode");
  // The report's mode is written into each row. When the report has none, a row's own entry is
  // removed, so that rows never disagree with the report.
  copyList(d, "rx_info", myUMTS.rXInfo, [&](core::Dictionary& e) {
    if (connected != nullptr) {
      e.insert_or_assign("connected_mode", *connected);
    } else {
      e.erase("connected_mode");
    }
  });
  // The report itself is the single row filed here; the rx_info rows are only kept in myUMTS. The
  // move comes last because connected points into d and the callback above still reads it.
  file("UMTS", "Serving Cell Meas", ts, onlyRow(std::move(d)));
}

// Files the tx_power_info rows rather than the report. The time text goes to the report and the
// item, not into the rows. Stamping comes before the print, so the printed report shows the text.
void MetricValidator::umtsTxPower(const Route& route, core::Dictionary& d) {
  std::string ts = metricTimestamp(route.metricKey(), d);
  stamp(d, ts);
  oslog::standardOutput("Received Tx Power is " + core::description(core::Value(d)));
  copyList(d, "tx_power_info", myUMTS.TxPower);
  file("UMTS", "Tx Power", ts, myUMTS.TxPower);
}

void MetricValidator::umtsSelResel(const Route&, core::Dictionary& d) {
  // This report's log lines carry the name of the Tx power item.
  std::string ts = metricTimestamp("UMTS Tx Power", d);
  stamp(d, ts);
  // The entry is replaced only when integerListText yields a text; otherwise it stays as received.
  // This and the stamp come before the template loop, which copies whatever d holds by then.
  if (std::optional<std::string> text = integerListText(core::find(d, "multi_band_info"))) {
    d.insert_or_assign("multi_band_info", core::Value(*text));
  }
  // Walks the template's keys, not the report's. A field missing from this report becomes an empty
  // text instead of keeping the value of an earlier report, and fields outside the template are
  // not taken over.
  for (const std::string& key : UMTS::selReselTemplateKeys()) {
    const core::Value* v = core::find(d, key);
    myUMTS.SelReselCellInfo.insert_or_assign(key, v ? *v : core::Value(""));
  }
  copyList(d, "eutra_prio_info", myUMTS.eUtraNbrs);
  copyList(d, "utra_prio_info", myUMTS.utraNbrs);
  copyList(d, "gsm_prio_info", myUMTS.geraNbrs);
  file("UMTS", "Sel Resel Parameters", ts, {myUMTS.SelReselCellInfo});
  file("UMTS", "UTRA Neighbor Info", ts, myUMTS.utraNbrs);
  file("UMTS", "GSM Neighbor Info", ts, myUMTS.geraNbrs);
}

void MetricValidator::umtsNcellMeas(const Route& route, core::Dictionary& d) {
  std::string ts = metricTimestamp(route.metricKey(), d);
  stamp(d, ts);
  // The offset turns a raw rscp of 30 into 30 - 116 = -86. The factor 0.5 means that ecno moves in
  // half steps, hence the float arithmetic. Of the three lists, only these rows get the time text.
  copyList(d, "meas_utra_result", myUMTS.utraNbrMeas, [&](core::Dictionary& e) {
    offsetInteger(e, "rscp", -116);
    scaleAndShift(e, "ecno", 0.5f, 24.5f);
    stamp(e, ts);
  });
  copyList(d, "meas_gsm_result", myUMTS.geraNbrMeas,
           [](core::Dictionary& e) { offsetInteger(e, "rxlev", -110); });
  copyList(d, "meas_lte_result", myUMTS.eUtraNbrMeas, [](core::Dictionary& e) {
    offsetInteger(e, "rsrp", -140);
    scaleAndShift(e, "rsrq", 0.5f, 19.5f);
  });
  file("UMTS", "UMTS Neighbor Cell Meas", ts, myUMTS.utraNbrMeas);
  file("UMTS", "GSM Neighbor Cell Meas", ts, myUMTS.geraNbrMeas);
  file("UMTS", "LTE Neighbor Cell Meas", ts, myUMTS.eUtraNbrMeas);
}

void MetricValidator::gsmNcellMeas(const Route&, core::Dictionary& d) {
  // The report keeps its numeric timestamp; only the rows get its text, and
  // the items get it only when the report carries GSM neighbours.
  const std::optional<std::string> text = timestampText(d);
  std::string ts;
  // The callback also sets ts, which the file calls below use, so this copy must stay ahead of
  // them.
  copyList(d, "gsm_ncell_meas", myGSM.geraNbrMeas, [&](core::Dictionary& e) {
    offsetInteger(e, "rxlev", -110);
    if (text) {
      ts = *text;
      stamp(e, ts);
    }
  });
  // These rows take the time from text, not from ts, because ts is still empty when the report had
  // no GSM rows.
  copyList(d, "umts_ncell_meas", myGSM.utraNbrMeas, [&](core::Dictionary& e) {
    offsetInteger(e, "cpich_rscp", -116);
    scaleAndShift(e, "cpich_ecn0", 0.5f, 24.5f);
    if (text) stamp(e, *text);
  });
  copyList(d, "lte_ncell_meas", myGSM.eUtraNbrMeas, [&](core::Dictionary& e) {
    offsetInteger(e, "rsrp", -140);
    scaleAndShift(e, "rsrq", 0.5f, 19.5f);
    if (text) stamp(e, *text);
  });
  file("GSM", "GSM Neighbor Cell Meas", ts, myGSM.geraNbrMeas);
  file("GSM", "UMTS Neighbor Cell Meas", ts, myGSM.utraNbrMeas);
  file("GSM", "LTE Neighbor Cell Meas", ts, myGSM.eUtraNbrMeas);
}

// The log key and the filed titles come from the same descriptor, so they are changed in one
// place.
void MetricValidator::simFiles(const Route&, core::Dictionary& d) {
  const MetricDescriptor& metric = MetricDescriptor::simFilesMetric();
  std::string ts = metricTimestamp(metric.metricKey(), d);
  stamp(d, ts);
  copyList(d, "ef", myCommon.simContents);
  file(metric.groupTitle, metric.subGroupTitle, ts, myCommon.simContents);
}

// Files no item: the whole report replaces the one kept before, so fields of an earlier report do
// not linger. Without a time text the timestamp stays as received.
void MetricValidator::mmCommonInfo(const Route&, core::Dictionary& d) {
  if (std::optional<std::string> text = timestampText(d)) stamp(d, *text);
  myCellularMMCommonInfoDict = d;
}

}  // namespace metrics
