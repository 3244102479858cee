/*
 * Turns each incoming metric event into a stored item and saves the store after it. An event's ID
 * selects a route; the route names the message class that decodes the payload, the branch that
 * shapes the rows, and the titles they are filed under. Branches put their items into mainDictV2
 * through file(), and tail() then merges that store into the archive on disk. The mutex guards
 * only the shared instance's slot, so calls that change metricID, mainDictV2 or lastArchive_ must
 * not overlap.
 */
#include "app/metrics/MetricValidator.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

#include "app/messages/MessageRegistry.h"
#include "app/metrics/ArchiveStore.h"
#include "app/metrics/Helpers.h"
#include "app/metrics/Loggers.h"
#include "app/metrics/MetricDescriptor.h"
#include "app/metrics/MetricValidatorRoute.h"
#include "platform/core/Date.h"
#include "platform/core/Format.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/log/Logger.h"

namespace metrics {

namespace {

// Allocated once and never freed, so shared() can still lock it from destructors that run at
// process exit.
std::mutex& sharedMutex() {
  static auto* mutex = new std::mutex();
  return *mutex;
}

// Never destroyed: the instance lives as long as the process.
std::shared_ptr<MetricValidator>& sharedSlot() {
  static auto* slot = new std::shared_ptr<MetricValidator>();
  return *slot;
}

}  // namespace

// The lock is held while the constructor and setDelegate run, and the mutex isn't recursive, so
// neither may call shared() again on the same thread: it would deadlock.
std::shared_ptr<MetricValidator> MetricValidator::shared() {
  std::lock_guard lock(sharedMutex());
  std::shared_ptr<MetricValidator>& slot = sharedSlot();
  if (!slot) {
    slot = std::shared_ptr<MetricValidator>(new MetricValidator());
    // The wrapper holds its delegate weakly, so this needs the shared owner.
    if (slot->mySharedTBMInstance) slot->mySharedTBMInstance->setDelegate(slot);
  }
  return slot;
}

// Drops only the slot's reference. Whoever still holds the old instance keeps it alive, while the
// next shared() builds a new one with its own store.
void MetricValidator::resetSharedForTesting() {
  std::lock_guard lock(sharedMutex());
  sharedSlot().reset();
}

MetricValidator::MetricValidator() : mySharedTBMInstance(TBMWrapper::sharedInstance()) {
  if (mySharedTBMInstance) mySharedTBMInstance->listen();
}

void MetricValidator::metricsDidUpdate(const core::Dictionary& metrics) {
  processMetric(metrics);
}

// Event updates are ignored; only metric updates lead to processMetric.
void MetricValidator::eventsDidUpdate(const core::Dictionary&) {}

const MetricValidator::Route* MetricValidator::routeFor(std::int64_t id) {
  using V = MetricValidator;
  namespace ids = metric_ids;
  const MetricDescriptor& rrc = MetricDescriptor::lteRrcStateMetric();
  const MetricDescriptor& cdrx = MetricDescriptor::lteCdrxMetric();
  // The table is built on the first call and searched from the front, so with a repeated ID the
  // first route would win. The array size has to match the number of rows: too small doesn't
  // compile, too large leaves value-initialized routes at the end that the search also visits.
  // Different IDs may share titles, as the two "Serving Cell Info" rows of LTE do.
  static const std::array<Route, 34> routes = {{
      {ids::M_CellularLteScellInfo, "CellularLteScellInfo", &V::cellularLteScellInfo, "LTE",
       "Serving Cell Info"},
      {ids::M_CellularLteOtaMsg, "CellularLteOtaMsg", &V::lteOtaMsg, "LTE", "Ota Msg"},
      {ids::M_CellularLteRsrpRsrqSinrHist, "CellularLteRsrpRsrqSinrHist", &V::generic, "LTE",
       "Serving Cell Meas"},
      {ids::M_CellularLteRachAttempt, "CellularLteRachAttempt", &V::generic, "LTE", "Rach Attempt"},
      {ids::M_CellularServiceStatus, "CellularServiceStatus", &V::generic, "MISC",
       "Cellular Service Status"},
      {MetricDescriptor::lteServingCellInfoMetric().metricID, "KCellularLteScellInfo",
       &V::kCellularLteScellInfo, "LTE", "Serving Cell Info"},
      {rrc.metricID, "KCellularLteRrcState", &V::generic, rrc.groupTitle, rrc.subGroupTitle},
      {cdrx.metricID, "KCellularLteCdrxConfig", &V::generic, cdrx.groupTitle, cdrx.subGroupTitle},
      {ids::K_LTE_COMPCARR_INFO, "KCellularLteComponentCarrierInfo", &V::generic, "LTE",
       "Component Carrier Info"},
      {ids::K_LTE_SEL_RESEL_INFO, "KCellularLteSelReselCellInfo", &V::lteSelResel, "LTE",
       "Sel Resel Parameters"},
      {ids::K_LTE_TX_POWER, "KCellularLteTxPower", &V::lteTxPower, "LTE", "Tx Power"},
      {MetricDescriptor::lteServingCellMeasMetric().metricID, "KCellularLteRsrpRsrqSinr",
       &V::lteServingCellMeas, "LTE", "Serving Cell Meas"},
      {ids::K_LTE_EMM_CTXT, "KCellularEmmContext", &V::lteEmmContext, "LTE", "NAS"},
      {ids::K_LTE_INTERRAT_MEAS, "KCellularLteNbrInterRatCellMeas", &V::lteInterRatMeas, "LTE",
       "UMTS Neighbor Cell Meas"},
      {ids::K_LTE_INTRARAT_MEAS, "KCellularLteNbrEutraCellMeas", &V::lteIntraRatMeas, "LTE",
       "Neighbor Cell Meas"},
      {MetricDescriptor::lteCaStatusMetric().metricID, "KCellularLteCarrierAggregationStatus",
       &V::lteCaStatus, "LTE", "CA Status"},
      {ids::K_CELLULAR_ACTIVE_BEARER, "KCellularActivatedBearerContexts", &V::activeBearers, "LTE",
       "Active Bearers"},
      {ids::K_UMTS_RRC_STATE, "KCellularWcdmaRrcConnectionState", &V::generic, "UMTS", "RRC State"},
      {ids::K_UMTS_RRC_CONFIG, "KCellularWcdmaRrcConfiguration", &V::generic, "UMTS",
       "RRC Configuration"},
      {ids::K_UMTS_SCELL_INFO, "KCellularWcdmaCellInfo", &V::generic, "UMTS", "Serving Cell Info"},
      {ids::K_UMTS_SCELL_MEAS, "KCellularWcdmaScellMeasurement", &V::umtsScellMeas, "UMTS",
       "Serving Cell Meas"},
      {ids::K_UMTS_TX_POWER, "KCellularWcdmaTxPower", &V::umtsTxPower, "UMTS", "Tx Power"},
      {ids::K_UMTS_SEL_RESEL_INFO, "KCellularWcdmaSelReselCellInfo", &V::umtsSelResel, "UMTS",
       "Sel Resel Parameters"},
      {ids::K_UMTS_NCELL_MEAS, "KCellularWcdmaNbrCellMeas", &V::umtsNcellMeas, "UMTS",
       "UMTS Neighbor Cell Meas"},
      {ids::K_CELLULAR_MM_CTXT, "KCellularMmContext", &V::genericUmtsAndGsm, "UMTS", "NAS MM"},
      {ids::K_CELLULAR_GMM_CTXT, "KCellularGmmContext", &V::genericUmtsAndGsm, "UMTS", "NAS GMM"},
      {ids::K_GSM_SCELL_INFO, "KCellularGsmScellInfo", &V::generic, "GSM", "Serving Cell Info"},
      {ids::K_GSM_IDLE_CONFIG, "KCellularGsmIdleConfig", &V::generic, "GSM", "Idle Config"},
      {ids::K_GSM_IDLE_SCELL_MEAS, "KCellularGsmIdleScellMeasurement", &V::generic, "GSM",
       "Idle Serv Cell Meas"},
      {ids::K_GSM_CS_RF_MEAS, "KCellularGsmCsRfMeasurement", &V::generic, "GSM",
       "Connected Serv Cell Meas"},
      {ids::K_GSM_GPRS_CONFIG, "KCellularGsmGprsConfig", &V::generic, "GSM", "GPRS Config"},
      {ids::K_GSM_NCELL_MEAS, "KCellularGsmGrrEventMeasCr", &V::gsmNcellMeas, "GSM",
       "GSM Neighbor Cell Meas"},
      {MetricDescriptor::simFilesMetric().metricID, "KCellularSimCardFiles", &V::simFiles,
       "Device Info", "SIM Files"},
      {ids::K_CELLULAR_MM_INFO, "KCellularMmCommonInfo", &V::mmCommonInfo, "", ""},
  }};
  auto it =
      std::find_if(routes.begin(), routes.end(), [id](const Route& r) { return r.metricID == id; });
  return it == routes.end() ? nullptr : &*it;
}

void MetricValidator::processMetric(const core::Dictionary& event) {
  // A floating 3948738.0 is accepted just like the integer 0x3C40C2, but a text is not. The member
  // is overwritten even when the ID is invalid, so it never keeps the ID of an earlier event.
  metricID = integerValue(core::find(event, metricIDKey));
  if (!metricID) {
    metricLog().log("Metric validator - processMetric - invalid metricId");
    return;
  }
  oslog::standardOutput(core::format("metric received  ---> %@", metricID));
  if (const Route* route = routeFor(*metricID)) {
    // A failed decode skips only the branch, so the item filed earlier stays. The branch gets the
    // dictionary by mutable reference and may change it or move it away.
    if (std::optional<core::Dictionary> d = decode(event, *route))
      (this->*route->branch)(*route, *d);
  } else {
    oslog::defaultLog().log("Metric validator - unable to processMetric");
  }
  // Reached for unknown IDs and failed decodes too, so these also save a store that isn't empty.
  // Only an invalid ID returns before it.
  tail();
}

std::optional<core::Dictionary> MetricValidator::decode(const core::Dictionary& event,
                                                        const Route& route) const {
  // Without bytes there is no report: decoding nothing would file an empty
  // item over the last real one.
  const core::Value* payload = core::find(event, payloadKey);
  if (payload == nullptr || !payload->isData()) return std::nullopt;
  // The class is looked up by the route's name at run time, so a misspelled or unregistered name
  // shows up only as a metric that is never filed.
  const PBCodableClass* messageClass = MessageRegistry::classNamed(route.className);
  if (messageClass == nullptr) return std::nullopt;
  std::shared_ptr<PBCodable> message = messageClass->fromData(*payload->data());
  if (!message) return std::nullopt;
  return message->dictionaryRepresentation();
}

std::string MetricValidator::metricTimestamp(std::string_view name,
                                             const core::Dictionary& d) const {
  const core::Value dictionary(d);
  metricLog().log(core::format("validator - metric name: %@, dictionary: %@", name, dictionary));
  // The report's own time comes first. The current time is used only when "timestamp" gives no
  // date text, so a stored item always gets a time from one of the two.
  if (std::optional<std::string> text = millisecondsDateString(core::find(d, "timestamp"))) {
    return *text;
  }
  std::string current = now();
  metricLog().log(
      core::format("Unable to unwrap timestamp metricname: %@, dict: %@", name, dictionary));
  return current;
}

std::string MetricValidator::now() const {
  // The main run loop's clock: the system's in the app, a test's manual one.
  const double ms = static_cast<double>(dispatch::RunLoop::main().clock().wallMilliseconds());
  return currentDateString(core::Date::fromMillisecondsSince1970(ms));
}

void MetricValidator::file(core::Text group, core::Text subGroup, core::Text timestamp,
                           MetricRows contents) {
  // The key is built before the titles are moved into the item; afterwards they could be empty. It
  // must keep the form of MetricDescriptor::metricKey(): "LTE" and "RRC State" give "LTE RRC
  // State".
  core::Text key = group + " " + subGroup;
  // An item already under this key is replaced whole, without merging rows. Holders of the old
  // item's pointer still see its old contents.
  mainDictV2.insert_or_assign(
      std::move(key), MetricItem::init(std::move(group), std::move(subGroup), std::move(timestamp),
                                       std::move(contents)));
}

// Moves the dictionary in with push_back, because a braced list would copy it: elements of an
// initializer list are const.
MetricRows MetricValidator::onlyRow(core::Dictionary&& d) {
  MetricRows rows;
  rows.push_back(std::move(d));
  return rows;
}

void MetricValidator::tail() {
  metricLog().log(core::format("MetricValidator - veskDict - keyCount %d", mainDictV2.size()));
  // With nothing filed yet, the archive is left untouched. Otherwise the whole store is saved, not
  // just the item that changed.
  if (!mainDictV2.empty()) saveAllMetrics();
}

void MetricValidator::generic(const Route& route, core::Dictionary& d) {
  std::string ts = metricTimestamp(route.metricKey(), d);
  // Must follow metricTimestamp, which reads the raw value under this key. The row and its item
  // then carry the same date text.
  d.insert_or_assign("timestamp", core::Value(ts));
  file(core::Text(route.group), core::Text(route.subGroup), ts, onlyRow(std::move(d)));
}

void MetricValidator::genericUmtsAndGsm(const Route& route, core::Dictionary& d) {
  std::string ts = metricTimestamp(route.metricKey(), d);
  d.insert_or_assign("timestamp", core::Value(ts));
  // The first item gets a copy of the row and the second takes the original, so the moving call
  // has to stay last. Both titles are fixed here and the route's group serves only the log: "NAS
  // MM" is filed as "UMTS NAS MM" and "GSM NAS MM".
  file("UMTS", core::Text(route.subGroup), ts, MetricRows(1, d));
  file("GSM", core::Text(route.subGroup), ts, onlyRow(std::move(d)));
}

void MetricValidator::saveAllMetrics() {
  // Takes the cached archive out of the member first, so that unless the write below succeeds the
  // cache stays empty and the next save loads from disk again.
  std::optional<ArchivedMetrics> last = std::exchange(lastArchive_, std::nullopt);
  const std::optional<std::string> location = archiveLocation(kAllMetricsArchiveKey);
  ArchivedMetrics merged;
  // The cached copy spares a load, but only while it reports itself current for this location. If
  // it doesn't and nothing can be loaded, merged starts empty and receives just the store.
  if (last && last->isCurrent(location)) {
    merged = std::move(*last);
  } else if (std::optional<MetricItemDictionary> archived = loadAllMetrics(kAllMetricsArchiveKey)) {
    merged = ArchivedMetrics(*archived);
  }
  // Merging into the archived items, instead of writing mainDictV2 alone, matters after a restart,
  // when the store holds only what has arrived since.
  merged.merge(mainDictV2);
  if (merged.write(location)) lastArchive_ = std::move(merged);
}

std::optional<MetricItemDictionary> MetricValidator::loadAllMetrics(std::string_view key) {
  return loadMetricItems(key);
}

// Writes just the metrics given, without the merge that saveAllMetrics does. It doesn't update
// lastArchive_ either, so the next save relies on isCurrent to notice the change.
bool MetricValidator::writeAllMetrics(const MetricItemDictionary& metrics) {
  // saveObject archives with secure coding required and renames a complete
  // file into place; it prints the "error is: " line itself.
  return saveObject(kAllMetricsArchiveKey, metrics);
}

}  // namespace metrics
