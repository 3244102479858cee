#pragma once
// The app's metric processor: the delegate of TBMWrapper, which hands it
// every metric event on the main queue. Each event's payload is decoded into
// the message class of its metric ID; the message's dictionary, with some
// values converted for display, becomes one or more MetricItems filed in
// mainDictV2 under "<group> <subgroup>", and the store is then merged into
// the archive "AllMetricsV3". Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/metrics/ArchiveStore.h"
#include "app/metrics/ArchivedMetrics.h"
#include "app/metrics/Common.h"
#include "app/metrics/GSM.h"
#include "app/metrics/LTE.h"
#include "app/metrics/MetricConversions.h"
#include "app/metrics/MetricItem.h"
#include "app/metrics/TBMWrapper.h"
#include "app/metrics/UMTS.h"
#include "platform/core/Value.h"

namespace metrics {

class MetricValidator final : public TBMWrapperDelegate,
                              public std::enable_shared_from_this<MetricValidator> {
 public:
  // The single instance, made on first use: it subscribes to the wrapper's
  // events and becomes the wrapper's delegate.
  static std::shared_ptr<MetricValidator> shared();
  // Tests: the next shared() makes a new processor with empty tables.
  static void resetSharedForTesting();

  void metricsDidUpdate(const core::Dictionary& metrics) override;
  void eventsDidUpdate(const core::Dictionary& event) override;

  // Processes one metric event: files its items, then logs the store's size
  // and saves it (for every event with a valid metric ID).
  void processMetric(const core::Dictionary& event);

  // The report's "timestamp" as a date text; the current date (and a log
  // line saying so) when it has none that makes a date.
  std::string metricTimestamp(std::string_view name, const core::Dictionary& d) const;

  // Merges the store into "AllMetricsV3" and rewrites the file: entries of
  // the store replace those of the archive whole, other archived entries
  // stay. An unreadable archive is replaced by the store alone. The file is
  // read again only when it is not the one this processor last read or
  // wrote (by its identity); otherwise the items kept from then stand for it,
  // and those still the same objects keep the bytes written then.
  void saveAllMetrics();
  // The archived items, or nothing (after an "error is: " line when the file
  // cannot be read or unarchived; silently for another root type).
  static std::optional<MetricItemDictionary> loadAllMetrics(std::string_view key);
  // Replaces "AllMetricsV3" atomically; on error prints "error is: " and
  // keeps the old file (and answers NO).
  static bool writeAllMetrics(const MetricItemDictionary& metrics);

  std::shared_ptr<TBMWrapper> mySharedTBMInstance;
  const std::string metricIDKey = kMetricEventMetricIDKey;
  const std::string payloadKey = kMetricEventPayloadKey;
  const std::string profileIDKey = kMetricEventProfileIDKey;
  // The metric ID of the latest event; none when it had no valid one.
  std::optional<std::int64_t> metricID;

  // Working tables: lists copied from the latest report that carried them.
  LTE myLTE;
  UMTS myUMTS;
  GSM myGSM;
  Common myCommon;

  // The store: one item per metric key. Nothing is ever removed. A report
  // files a new item rather than changing the one filed before (a save
  // copies the archived bytes of every item object it has written already).
  MetricItemDictionary mainDictV2;
  // The latest MM common info; no item shows it.
  std::optional<core::Dictionary> myCellularMMCommonInfoDict;
  // LTE bandwidth code -> MHz.
  const BandwidthTable dlbwlookup = {{0, 1.4f},  {1, 3.0f},  {2, 5.0f},
                                     {3, 10.0f}, {4, 15.0f}, {5, 20.0f}};

  MetricValidator(const MetricValidator&) = delete;
  MetricValidator& operator=(const MetricValidator&) = delete;

 private:
  struct Route;
  using Branch = void (MetricValidator::*)(const Route&, core::Dictionary&);

  MetricValidator();

  // The archive as this processor last read or wrote it, with the identity
  // the file had then.
  std::optional<ArchivedMetrics> lastArchive_;

  static const Route* routeFor(std::int64_t metricID);
  std::optional<core::Dictionary> decode(const core::Dictionary& event, const Route& route) const;
  void file(core::Text group, core::Text subGroup, core::Text timestamp, MetricRows contents);
  // A report's dictionary as the one row of its item, moved rather than copied.
  static MetricRows onlyRow(core::Dictionary&& d);
  std::string now() const;
  void tail();

  void generic(const Route& route, core::Dictionary& d);
  void genericUmtsAndGsm(const Route& route, core::Dictionary& d);

  void cellularLteScellInfo(const Route& route, core::Dictionary& d);
  void kCellularLteScellInfo(const Route& route, core::Dictionary& d);
  void lteOtaMsg(const Route& route, core::Dictionary& d);
  void lteSelResel(const Route& route, core::Dictionary& d);
  void lteTxPower(const Route& route, core::Dictionary& d);
  void lteServingCellMeas(const Route& route, core::Dictionary& d);
  void lteEmmContext(const Route& route, core::Dictionary& d);
  void lteInterRatMeas(const Route& route, core::Dictionary& d);
  void lteIntraRatMeas(const Route& route, core::Dictionary& d);
  void lteCaStatus(const Route& route, core::Dictionary& d);
  void activeBearers(const Route& route, core::Dictionary& d);

  void umtsScellMeas(const Route& route, core::Dictionary& d);
  void umtsTxPower(const Route& route, core::Dictionary& d);
  void umtsSelResel(const Route& route, core::Dictionary& d);
  void umtsNcellMeas(const Route& route, core::Dictionary& d);
  void gsmNcellMeas(const Route& route, core::Dictionary& d);
  void simFiles(const Route& route, core::Dictionary& d);
  void mmCommonInfo(const Route& route, core::Dictionary& d);
};

}  // namespace metrics
