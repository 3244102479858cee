#pragma once
// The metric IDs that the processor names, and the six descriptors that give
// group, subgroup and metric ID of a metric as one constant.

#include <cstdint>
#include <string>

namespace metrics {

struct MetricDescriptor {
  std::string groupTitle;
  std::string subGroupTitle;
  std::int64_t metricID;

  // Group, one blank, subgroup: the key of the metric's item.
  std::string metricKey() const { return groupTitle + " " + subGroupTitle; }

  // Made once, on first use.
  static const MetricDescriptor& lteRrcStateMetric();
  static const MetricDescriptor& lteServingCellInfoMetric();
  static const MetricDescriptor& lteServingCellMeasMetric();
  static const MetricDescriptor& lteCaStatusMetric();
  static const MetricDescriptor& simFilesMetric();
  static const MetricDescriptor& lteCdrxMetric();
};

// The named metric IDs. Dispatch compares with the same values.
namespace metric_ids {
inline constexpr std::int64_t K_LTE_RLF = 0x3C4E25;
inline constexpr std::int64_t K_LTE_SCELL_MEAS = 0x3CD301;
inline constexpr std::int64_t K_LTE_COMPCARR_INFO = 0x3CD30B;
inline constexpr std::int64_t K_LTE_SEL_RESEL_INFO = 0x3CD30E;
inline constexpr std::int64_t K_LTE_TX_POWER = 0x3CD302;
inline constexpr std::int64_t K_LTE_EMM_CTXT = 0x3CD50C;
inline constexpr std::int64_t K_LTE_INTERRAT_MEAS = 0x3CD310;
inline constexpr std::int64_t K_LTE_INTRARAT_MEAS = 0x3CD30F;
inline constexpr std::int64_t K_CELLULAR_ACTIVE_BEARER = 0x3CD50D;
inline constexpr std::int64_t K_UMTS_RRC_STATE = 0x3CD112;
inline constexpr std::int64_t K_UMTS_RRC_CONFIG = 0x3CD113;
inline constexpr std::int64_t K_UMTS_SCELL_INFO = 0x3C300C;
inline constexpr std::int64_t K_UMTS_SCELL_MEAS = 0x3CD102;
inline constexpr std::int64_t K_UMTS_TX_POWER = 0x3CD103;
inline constexpr std::int64_t K_UMTS_SEL_RESEL_INFO = 0x3CD104;
inline constexpr std::int64_t K_UMTS_NCELL_MEAS = 0x3CD105;
inline constexpr std::int64_t K_CELLULAR_MM_CTXT = 0x3CD50A;
inline constexpr std::int64_t K_CELLULAR_GMM_CTXT = 0x3CD50B;
inline constexpr std::int64_t K_GSM_SCELL_INFO = 0x3C2E0C;
inline constexpr std::int64_t K_GSM_IDLE_CONFIG = 0x3CD001;
inline constexpr std::int64_t K_GSM_IDLE_SCELL_MEAS = 0x3CD002;
inline constexpr std::int64_t K_GSM_CS_RF_MEAS = 0x3CD003;
inline constexpr std::int64_t K_GSM_GPRS_CONFIG = 0x3CD00C;
inline constexpr std::int64_t K_GSM_NCELL_MEAS = 0x3CD009;
inline constexpr std::int64_t K_CELLULAR_MM_INFO = 0x3CD509;
inline constexpr std::int64_t M_CellularLteScellInfo = 0x0C40C2;
inline constexpr std::int64_t M_CellularLteOtaMsg = 0x0C40C3;
inline constexpr std::int64_t M_CellularLteRsrpRsrqSinrHist = 0x0C4F04;
inline constexpr std::int64_t M_CellularLteRachAttempt = 0x0C4120;
inline constexpr std::int64_t M_CellularServiceStatus = 0x0CA100;
}  // namespace metric_ids

}  // namespace metrics
