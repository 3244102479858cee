/*
 * Feeds metric events to the processor and checks what each leaves behind: the items in the store,
 * the working tables, the log and printed lines, and the archive file. A table of cases holds one
 * report per metric ID with its expected items; a parameterised test runs each case, and the
 * sample-feed test uses the table's IDs again. The tests after it cover events that file nothing,
 * timestamp fallbacks, lists kept between reports and the independence of filed items. Most tests
 * call the processor directly and get their results at once; one goes through the service and must
 * run the queues first. The last test checks that the bundled feed fills what the screens look up.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "app/messages/gen/BearerContext.h"
#include "app/messages/gen/CellularLteOtaMsg.h"
#include "app/messages/gen/CellularLteRachAttempt.h"
#include "app/messages/gen/CellularLteRsrpRsrqSinrHist.h"
#include "app/messages/gen/CellularLteScellInfo.h"
#include "app/messages/gen/CellularServiceStatus.h"
#include "app/messages/gen/ComponentCarrierInfo.h"
#include "app/messages/gen/EgwErrcNbrEutraMeas.h"
#include "app/messages/gen/EgwErrcNbrGeranMeas.h"
#include "app/messages/gen/EgwErrcNbrUtraMeas.h"
#include "app/messages/gen/ElementaryFile.h"
#include "app/messages/gen/EutraFreqInfo.h"
#include "app/messages/gen/GsmCellMeasResult.h"
#include "app/messages/gen/GsmFreqInfo.h"
#include "app/messages/gen/GsmNcellMeas.h"
#include "app/messages/gen/Guti.h"
#include "app/messages/gen/KCellularActivatedBearerContexts.h"
#include "app/messages/gen/KCellularEmmContext.h"
#include "app/messages/gen/KCellularGmmContext.h"
#include "app/messages/gen/KCellularGsmCsRfMeasurement.h"
#include "app/messages/gen/KCellularGsmGprsConfig.h"
#include "app/messages/gen/KCellularGsmGrrEventMeasCr.h"
#include "app/messages/gen/KCellularGsmIdleConfig.h"
#include "app/messages/gen/KCellularGsmIdleScellMeasurement.h"
#include "app/messages/gen/KCellularGsmScellInfo.h"
#include "app/messages/gen/KCellularLocationAreaId.h"
#include "app/messages/gen/KCellularLteCarrierAggregationStatus.h"
#include "app/messages/gen/KCellularLteCdrxConfig.h"
#include "app/messages/gen/KCellularLteComponentCarrierInfo.h"
#include "app/messages/gen/KCellularLteNbrEutraCellMeas.h"
#include "app/messages/gen/KCellularLteNbrInterRatCellMeas.h"
#include "app/messages/gen/KCellularLteRrcState.h"
#include "app/messages/gen/KCellularLteRsrpRsrqSinr.h"
#include "app/messages/gen/KCellularLteScellInfo.h"
#include "app/messages/gen/KCellularLteSelReselCellInfo.h"
#include "app/messages/gen/KCellularLteTxPower.h"
#include "app/messages/gen/KCellularMmCommonInfo.h"
#include "app/messages/gen/KCellularMmContext.h"
#include "app/messages/gen/KCellularSimCardFiles.h"
#include "app/messages/gen/KCellularTrackingAreaId.h"
#include "app/messages/gen/KCellularWcdmaCellInfo.h"
#include "app/messages/gen/KCellularWcdmaNbrCellMeas.h"
#include "app/messages/gen/KCellularWcdmaRrcConfiguration.h"
#include "app/messages/gen/KCellularWcdmaRrcConnectionState.h"
#include "app/messages/gen/KCellularWcdmaScellMeasurement.h"
#include "app/messages/gen/KCellularWcdmaSelReselCellInfo.h"
#include "app/messages/gen/KCellularWcdmaTxPower.h"
#include "app/messages/gen/LteCellMeasResult.h"
#include "app/messages/gen/LteNcellMeas.h"
#include "app/messages/gen/MessageEnums.h"
#include "app/messages/gen/NbrEutra.h"
#include "app/messages/gen/RoutingAreaId.h"
#include "app/messages/gen/RsrpRsrqSinr.h"
#include "app/messages/gen/RxInfo.h"
#include "app/messages/gen/SecondaryComponentCarrier.h"
#include "app/messages/gen/TxPowerInfo.h"
#include "app/messages/gen/UmtsNcellMeas.h"
#include "app/messages/gen/UtraCellMeasResult.h"
#include "app/messages/gen/UtraFreqInfo.h"
#include "app/metrics/ArchiveStore.h"
#include "app/metrics/DefaultDashboardItems.h"
#include "app/metrics/MetricValidatorTestSupport.h"
#include "app/metrics/QVSViewItems.h"
#include "platform/baseband/BasebandService.h"
#include "platform/baseband/MetricFeed.h"
#include "platform/core/Bundle.h"
#include "platform/ipc/Object.h"

namespace {

using namespace metrics;
using namespace metrics::testing;
using core::Dictionary;
using core::Value;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The report's time and the clock's time give different texts, so an expected item shows which of
// the two its branch used.
const char* const TS = kReportText;
const char* const NOW = kNowText;

// ---------------------------------------------------------------------------
// One report of every metric ID of the dispatch table.

struct Filed {
  // Group and subgroup are kept apart because the test checks them on the item as well as joined
  // in the key.
  std::string group;
  std::string subGroup;
  // The item's own time. The rows may hold a "timestamp" entry too, and the two can differ: some
  // rows have none while their item has one.
  std::string timestamp;
  MetricRows contents;

  // Joined in the same way as the keys of mainDictV2, for example "LTE" and "RRC State" make "LTE
  // RRC State".
  std::string key() const { return group + " " + subGroup; }
};

// One report and everything it must leave behind. The expected rows spell out number types: a
// converted level is i64 or f32, while a value passed through keeps the u32 or i32 of its message
// field.
struct DispatchCase {
  const char* name;
  std::int64_t metricID;
  // A function, so the message is built when a test runs and not while the table is made. Tests
  // that need only the IDs never build a payload.
  std::function<core::Data()> payload;
  // In any order, since the test sorts the keys. An empty list means that the report files no item
  // and that no archive is written.
  std::vector<Filed> filed;
  // Checks of the working tables that no item shows.
  std::function<void(const MetricValidator&)> tables = {};
};

// Googletest finds this overload by its argument type and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const DispatchCase& c, std::ostream* os) {
  *os << c.name;
}

// The twelve histogram lists of CellularLteRsrpRsrqSinrHist, all empty.
Dictionary emptyHistograms() {
  // The class lists its repeated fields even when nothing was added to them, so an expected row
  // has to hold the empty lists as well.
  Dictionary d;
  for (const char* q : {"rsrp", "rsrq", "sinr"}) {
    // Three names times the indexes 0 to 3 give the keys "rsrp0" to "sinr3".
    for (int i = 0; i < 4; ++i) d.insert_or_assign(q + std::to_string(i), list({}));
  }
  return d;
}

// Entries of more win over those of base, which is how a filled "rsrp0" takes the place of the
// empty one. base is a copy, so the caller's dictionary does not change.
Dictionary with(Dictionary base, const Dictionary& more) {
  for (const auto& [k, v] : more) base.insert_or_assign(k, v);
  return base;
}

// Used both in the payload and in the expected row: the bytes must come through as data, neither
// turned into text nor changed.
core::Data hplmn() {
  return {0x13, 0x00, 0x14};
}

// Each entry gives a name, the metric ID, a payload builder, the expected items and, where needed,
// a check of a working table. A new branch needs an entry here, and the counts of 34 IDs and 42
// items further down change with it.
std::vector<DispatchCase> dispatchCases() {
  return {
      {"CellularLteScellInfo",
       0x0C40C2,
       [] {
         auto m = message<CellularLteScellInfo>();
         m->setTimestamp(kReportTime);
         m->setPhyCellId(101);
         // Both widths are odd, so the test also pins the rounding: 5 / 2 files 2 and 3 / 2 files
         // 1, as 64-bit integers.
         m->setDlBw(5);
         m->setUlBw(3);
         m->setSimHplmn(hplmn());
         return m->data();
       },
       {{"LTE",
         "Serving Cell Info",
         TS,
         {{{"timestamp", TS},
           {"phy_cell_id", u32(101)},
           {"dl_bw", i64(2)},
           {"ul_bw", i64(1)},
           {"sim_hplmn", hplmn()}}}}}},
      {"CellularLteOtaMsg",
       0x0C40C3,
       [] {
         auto m = message<CellularLteOtaMsg>();
         m->setTimestamp(kReportTime);
         // With the timestamp this makes more than one entry, which is what the branch asks for
         // before it files. A message with only a time is tested further down.
         m->setCellId(27405057);
         m->setChannelType(CellularLteOtaMsg::DL_DCCH);
         return m->data();
       },
       {{"LTE",
         "Ota Msg",
         TS,
         {{{"timestamp", TS}, {"cell_id", u32(27405057)}, {"channel_type", "DL_DCCH"}}}}}},
      {"CellularLteRsrpRsrqSinrHist",
       0x0C4F04,
       [] {
         auto m = message<CellularLteRsrpRsrqSinrHist>();
         m->setTimestamp(kReportTime);
         m->setMinRsrpDbm(-140);
         // Two values in one list of twelve: the other eleven must still appear, empty, and
         // min_rsrp_dbm must appear beside them.
         m->addRsrp0(2);
         m->addRsrp0(11);
         return m->data();
       },
       {{"LTE",
         "Serving Cell Meas",
         TS,
         {with(emptyHistograms(), {{"timestamp", TS},
                                   {"min_rsrp_dbm", i32(-140)},
                                   {"rsrp0", list({u32(2), u32(11)})}})}}}},
      {"CellularLteRachAttempt",
       0x0C4120,
       [] {
         auto m = message<CellularLteRachAttempt>();
         m->setTimestamp(kReportTime);
         // No conversion in this branch: -95 stays a signed 32-bit number, the flag stays a
         // boolean and the result code appears by its name.
         m->setRsrp(-95);
         m->setContentionBased(true);
         m->setRachResult(CellularLteRachAttempt::LTE_RACH_RESULT_SUCCESS);
         return m->data();
       },
       {{"LTE",
         "Rach Attempt",
         TS,
         {{{"timestamp", TS},
           {"rsrp", i32(-95)},
           {"contention_based", boolean(true)},
           {"rach_result", "LTE_RACH_RESULT_SUCCESS"}}}}}},
      {"CellularServiceStatus",
       0x0CA100,
       [] {
         auto m = message<CellularServiceStatus>();
         m->setTimestamp(kReportTime);
         // All four codes are expected as the names of their enum values, not as numbers.
         m->setSysMode(SYS_MODE_LTE);
         m->setSrvStatus(SYS_SRV_STATUS_SRV);
         m->setSrvDomain(SYS_SRV_DOMAIN_CS_PS);
         m->setRoamStatus(SYS_ROAM_STATUS_OFF);
         return m->data();
       },
       {{"MISC",
         "Cellular Service Status",
         TS,
         {{{"timestamp", TS},
           {"sys_mode", "SYS_MODE_LTE"},
           {"srv_status", "SYS_SRV_STATUS_SRV"},
           {"srv_domain", "SYS_SRV_DOMAIN_CS_PS"},
           {"roam_status", "SYS_ROAM_STATUS_OFF"}}}}}},
      {"KCellularLteScellInfo",
       0x3C40C2,
       [] {
         // Files under the same key as CellularLteScellInfo and with the same halving. The two
         // branches differ in what they log, which has a test of its own.
         auto m = message<KCellularLteScellInfo>();
         m->setTimestamp(kReportTime);
         m->setDlBw(5);
         m->setUlBw(3);
         m->setSelPlmnMcc(310);
         return m->data();
       },
       {{"LTE",
         "Serving Cell Info",
         TS,
         {{{"timestamp", TS}, {"dl_bw", i64(2)}, {"ul_bw", i64(1)}, {"sel_plmn_mcc", u32(310)}}}}}},
      {"KCellularLteRrcState",
       0x3C4E04,
       [] {
         auto m = message<KCellularLteRrcState>();
         m->setTimestamp(kReportTime);
         // The setter takes the number; the item shows the name of the enum value.
         m->setState(KLTE_RRC_STATE_CONNECTED);
         return m->data();
       },
       {{"LTE", "RRC State", TS, {{{"timestamp", TS}, {"state", "KLTE_RRC_STATE_CONNECTED"}}}}}},
      {"KCellularLteCdrxConfig",
       0x3C4E18,
       [] {
         auto m = message<KCellularLteCdrxConfig>();
         m->setTimestamp(kReportTime);
         // A plain pass-through: the number keeps its unsigned type and gains only the timestamp
         // text beside it.
         m->setLongDrxCycleMs(320);
         return m->data();
       },
       {{"LTE", "C-DRX", TS, {{{"timestamp", TS}, {"long_drx_cycle_ms", u32(320)}}}}}},
      {"KCellularLteComponentCarrierInfo",
       0x3CD30B,
       [] {
         auto m = message<KCellularLteComponentCarrierInfo>();
         m->setTimestamp(kReportTime);
         m->setPccEarfcn(1300);
         auto carrier = message<ComponentCarrierInfo>();
         // Here the bandwidth is an enum, so the row shows its name. The table that turns codes
         // into MHz is not involved, unlike in the carrier aggregation report below.
         carrier->setDlBandwidth(ComponentCarrierInfo::LTE_BW_20M);
         m->addCarrierInfo(carrier);
         return m->data();
       },
       {{"LTE",
         "Component Carrier Info",
         TS,
         {{{"timestamp", TS},
           {"pcc_earfcn", u32(1300)},
           {"carrier_info", list({Dictionary{{"dl_bandwidth", "LTE_BW_20M"}}})}}}}}},
      {"KCellularLteSelReselCellInfo",
       0x3CD30E,
       [] {
         auto m = message<KCellularLteSelReselCellInfo>();
         m->setTimestamp(kReportTime);
         // Two bands, so the expected text "[1, 3]" shows the separator as well as the brackets.
         m->addMultiBandInfo(1);
         m->addMultiBandInfo(3);
         m->setQRxLevMin(-124);
         m->setQHyst(4);
         // Not a key of the reselection template, so the expected row has no dl_earfcn although
         // the report carries one.
         m->setDlEarfcn(1300);
         auto known = message<NbrEutra>();
         known->setEarfcn(2850);
         // Code 3 is in the bandwidth table and becomes 10 MHz.
         known->setDlBw(3);
         m->addNbrEutra(known);
         auto unknown = message<NbrEutra>();
         unknown->setEarfcn(5110);
         // Code 7 is not in the table, which ends at 5, so the neighbour must lose its dl_bw entry
         // and not keep the raw code.
         unknown->setDlBw(7);
         m->addNbrEutra(unknown);
         return m->data();
       },
       {{"LTE",
         "Sel Resel Parameters",
         TS,
         {{{"timestamp", TS},
           {"ims_emergency_support", ""},
           {"ac_barring_for_emergency", ""},
           {"mo_signalling_ac_barring_factor", ""},
           {"mo_signalling_ac_barring_time", ""},
           {"mo_signalling_ac_barring_for_special_ac", ""},
           {"mo_data_ac_barring_factor", ""},
           {"mo_data_ac_barring_time", ""},
           {"mo_data_ac_barring_for_special_ac", ""},
           {"QRxLevMin", i32(-124)},
           {"QQualMin", ""},
           {"Q_hyst", u32(4)},
           {"S_non_intra_search_P", ""},
           {"S_non_intra_search_Q", ""},
           {"S_intra_search_P", ""},
           {"S_intra_search_Q", ""},
           {"Thresh_serving_lowP", ""},
           {"Thresh_serving_lowQ", ""},
           {"priority_operating_freq", ""},
           {"multi_band_info", "[1, 3]"}}}}},
       [](const MetricValidator& v) {
         // The item shows only the template, so the converted neighbours can be checked only in
         // the table. Each carries the report's time, and pci is there as an empty list.
         EXPECT_EQ(
             typed(v.myLTE.EutraNbrs),
             typed(MetricRows{{{"earfcn", u32(2850)},
                               {"dl_bw", f32(10.0f)},
                               {"pci", list({})},
                               {"timestamp", TS}},
                              {{"earfcn", u32(5110)}, {"pci", list({})}, {"timestamp", TS}}}));
       }},
      {"KCellularLteTxPower",
       0x3CD302,
       [] {
         auto m = message<KCellularLteTxPower>();
         // Set on purpose although the item ignores it: with TS in the report, an expected NOW
         // proves that the clock was used.
         m->setTimestamp(kReportTime);
         auto s = message<TxPowerInfo>();
         s->setTotalTxPower(12);
         s->setFrameIndex(200);
         m->addTxPowerInfo(s);
         return m->data();
       },
       // Filed with the current date, whatever the report's time.
       {{"LTE", "Tx Power", NOW, {{{"total_tx_power", i32(12)}, {"frame_index", u32(200)}}}}}},
      {"KCellularLteRsrpRsrqSinr",
       0x3C4F6A,
       [] {
         auto m = message<KCellularLteRsrpRsrqSinr>();
         m->setTimestamp(kReportTime);
         // The branch reads only the instantaneous values, so this average must leave no trace in
         // the item.
         auto average = message<RsrpRsrqSinr>();
         average->setRsrp0(-95);
         m->setAvgValues(average);
         auto first = message<RsrpRsrqSinr>();
         first->setRsrp0(-95);
         // Halved as a float: -7 gives -3.5, 21 gives 10.5 and the second sample's 24 gives 12.
         // rsrp0 is left as it is.
         first->setSinr0(-7);
         first->setSinr1(21);
         m->addInstValues(first);
         auto second = message<RsrpRsrqSinr>();
         second->setSinr0(24);
         m->addInstValues(second);
         return m->data();
       },
       // Only the first sample gets a time: the samples carry none.
       {{"LTE",
         "Serving Cell Meas",
         NOW,
         {{{"rsrp0", i32(-95)}, {"sinr0", f32(-3.5f)}, {"sinr1", f32(10.5f)}, {"timestamp", NOW}},
          {{"sinr0", f32(12.0f)}}}}}},
      {"KCellularEmmContext",
       0x3CD50C,
       [] {
         auto m = message<KCellularEmmContext>();
         m->setTimestamp(kReportTime);
         m->setRegStatus(KREG_STATUS_NORMAL_SERVICE);
         // Nested messages become nested dictionaries: guti a single one, tai_list a list of them.
         // Neither is flattened into the item's row.
         auto guti = message<Guti>();
         guti->setMmec(12);
         m->setGuti(guti);
         auto tai = message<KCellularTrackingAreaId>();
         tai->setTac(12345);
         m->addTaiList(tai);
         return m->data();
       },
       {{"LTE",
         "NAS",
         TS,
         {{{"timestamp", TS},
           {"reg_status", "KREG_STATUS_NORMAL_SERVICE"},
           {"guti", Dictionary{{"mmec", u32(12)}}},
           {"tai_list", list({Dictionary{{"tac", u32(12345)}}})}}}}}},
      {"KCellularLteNbrInterRatCellMeas",
       0x3CD310,
       [] {
         auto m = message<KCellularLteNbrInterRatCellMeas>();
         m->setTimestamp(kReportTime);
         auto utra = message<EgwErrcNbrUtraMeas>();
         // The item must show this raw 40 and 20, while the working table gets 40 - 116 = -76 and
         // 20 * 0.5 - 24.5 = -14.5.
         utra->setRscp(40);
         utra->setEcno(20);
         m->addMeasNbrUtra(utra);
         auto geran = message<EgwErrcNbrGeranMeas>();
         // Converted in the item, unlike the UTRA levels: 30 - 110 is -80. The row has no
         // timestamp of its own; only its item has one.
         geran->setRxlev(30);
         m->addMeasNbrGeran(geran);
         return m->data();
       },
       {// The whole report, its lists as reported.
        {"LTE",
         "UMTS Neighbor Cell Meas",
         TS,
         {{{"timestamp", TS},
           {"meas_nbr_utra", list({Dictionary{{"rscp", i32(40)}, {"ecno", u32(20)}}})},
           {"meas_nbr_geran", list({Dictionary{{"rxlev", u32(30)}}})}}}},
        {"LTE", "GSM Neighbor Cell Meas", TS, {{{"rxlev", i64(-80)}}}}},
       [](const MetricValidator& v) {
         // The converted UTRA rows exist only in this table, because the item holds the report as
         // it came.
         EXPECT_EQ(
             typed(v.myLTE.UtraNbrsMeas),
             typed(MetricRows{{{"rscp", i64(-76)}, {"ecno", f32(-14.5f)}, {"timestamp", TS}}}));
       }},
      {"KCellularLteNbrEutraCellMeas",
       0x3CD30F,
       [] {
         auto m = message<KCellularLteNbrEutraCellMeas>();
         m->setTimestamp(kReportTime);
         auto n = message<EgwErrcNbrEutraMeas>();
         n->setNbrPhysCellId(102);
         // 50 - 140 gives -90, and the rsrq of 20 gives 20 * 0.5 - 19.5 = -9.5. The cell ID passes
         // through untouched.
         n->setNbrRsrp(50);
         n->setNbrRsrq(20);
         m->addMeasNbrEutra(n);
         return m->data();
       },
       {{"LTE",
         "Neighbor Cell Meas",
         TS,
         {{{"nbr_phys_cell_id", u32(102)}, {"nbr_rsrp", i64(-90)}, {"nbr_rsrq", f32(-9.5f)}}}}}},
      {"KCellularLteCarrierAggregationStatus",
       0x3CD313,
       [] {
         auto m = message<KCellularLteCarrierAggregationStatus>();
         m->setTimestamp(kReportTime);
         auto scc = message<SecondaryComponentCarrier>();
         scc->setState(SecondaryComponentCarrier::SCC_STATE_ACTIVATED);
         // Chosen with a remainder: -10550 / 100 is cut towards zero to -105, and -6575 / 100
         // below to -65. The rsrq is divided as a float and keeps its half, -10.5.
         scc->setRsrp(-10550);
         scc->setRsrq(-1050);
         scc->setRssi(-6575);
         // Code 5 is looked up in the same table as the neighbours' codes and becomes 20 MHz.
         scc->setDlBandwidth(5);
         m->addSccList(scc);
         return m->data();
       },
       {{"LTE",
         "CA Status",
         TS,
         {{{"state", "SCC_STATE_ACTIVATED"},
           {"rsrp", i64(-105)},
           {"rsrq", f32(-10.5f)},
           {"rssi", i64(-65)},
           {"dl_bandwidth", f32(20.0f)}}}}}},
      {"KCellularActivatedBearerContexts",
       0x3CD50D,
       [] {
         auto m = message<KCellularActivatedBearerContexts>();
         m->setTimestamp(kReportTime);
         // The items hold only the rows of the bearer list, so this count is not expected in them.
         m->setBearerContextCount(1);
         auto b = message<BearerContext>();
         b->setCid(1);
         b->setApn(core::Text("ims"));
         // The same row is expected under LTE, UMTS and GSM, with the enum value given by name in
         // each.
         b->setPdpType(BearerContext::PDP_TYPE_IPv6);
         m->addBearerContexts(b);
         return m->data();
       },
       {{"LTE",
         "Active Bearers",
         TS,
         {{{"cid", u32(1)}, {"apn", "ims"}, {"pdp_type", "PDP_TYPE_IPv6"}}}},
        {"UMTS",
         "Active Bearers",
         TS,
         {{{"cid", u32(1)}, {"apn", "ims"}, {"pdp_type", "PDP_TYPE_IPv6"}}}},
        {"GSM",
         "Active Bearers",
         TS,
         {{{"cid", u32(1)}, {"apn", "ims"}, {"pdp_type", "PDP_TYPE_IPv6"}}}}}},
      {"KCellularWcdmaRrcConnectionState",
       0x3CD112,
       [] {
         auto m = message<KCellularWcdmaRrcConnectionState>();
         m->setTimestamp(kReportTime);
         // This enum belongs to the message class itself, and its values are shown by name just
         // like those of the shared enums.
         m->setState(KCellularWcdmaRrcConnectionState::KWCDMA_RRC_CONN_STATE_CELL_DCH);
         return m->data();
       },
       {{"UMTS",
         "RRC State",
         TS,
         {{{"timestamp", TS}, {"state", "KWCDMA_RRC_CONN_STATE_CELL_DCH"}}}}}},
      {"KCellularWcdmaRrcConfiguration",
       0x3CD113,
       [] {
         auto m = message<KCellularWcdmaRrcConfiguration>();
         m->setTimestamp(kReportTime);
         // A boolean must stay one, which sets it apart from the number 1.
         m->setIsDcConfigured(true);
         return m->data();
       },
       {{"UMTS",
         "RRC Configuration",
         TS,
         {{{"timestamp", TS}, {"is_dc_configured", boolean(true)}}}}}},
      {"KCellularWcdmaCellInfo",
       0x3C300C,
       [] {
         auto m = message<KCellularWcdmaCellInfo>();
         m->setTimestamp(kReportTime);
         // The band is expected by name, while the psc beside it stays a number.
         m->setWcdmaBand(SYS_BAND_WCDMA_I_IMT_2000);
         m->setPsc(300);
         return m->data();
       },
       {{"UMTS",
         "Serving Cell Info",
         TS,
         {{{"timestamp", TS}, {"wcdma_band", "SYS_BAND_WCDMA_I_IMT_2000"}, {"psc", u32(300)}}}}}},
      {"KCellularWcdmaScellMeasurement",
       0x3CD102,
       [] {
         auto m = message<KCellularWcdmaScellMeasurement>();
         m->setTimestamp(kReportTime);
         // The flag is wanted twice: once in the item's row as reported, and once in each row of
         // the working table.
         m->setConnectedMode(true);
         auto rx = message<RxInfo>();
         rx->setRscp(-85);
         m->addRxInfo(rx);
         return m->data();
       },
       {{"UMTS",
         "Serving Cell Meas",
         TS,
         {{{"timestamp", TS},
           {"connected_mode", boolean(true)},
           {"rx_info", list({Dictionary{{"rscp", i32(-85)}}})}}}}},
       [](const MetricValidator& v) {
         // Here connected_mode has been added to the receiver's row, while the list inside the
         // filed item does not have it.
         EXPECT_EQ(typed(v.myUMTS.rXInfo),
                   typed(MetricRows{{{"rscp", i32(-85)}, {"connected_mode", boolean(true)}}}));
       }},
      {"KCellularWcdmaTxPower",
       0x3CD103,
       [] {
         auto m = message<KCellularWcdmaTxPower>();
         // Unlike its LTE counterpart, this item takes the report's time and not the clock's.
         m->setTimestamp(kReportTime);
         auto s = message<TxPowerInfo>();
         s->setTotalTxPower(8);
         m->addTxPowerInfo(s);
         return m->data();
       },
       {{"UMTS", "Tx Power", TS, {{{"total_tx_power", i32(8)}}}}}},
      {"KCellularWcdmaSelReselCellInfo",
       0x3CD104,
       [] {
         auto m = message<KCellularWcdmaSelReselCellInfo>();
         m->setTimestamp(kReportTime);
         // A number where 1 is expected as u32, not as a boolean. edch_capable is left unset and
         // must show up as "".
         m->setHsdpaCapable(1);
         m->setDuplexMode(KCellularWcdmaSelReselCellInfo::FDD);
         m->addMultiBandInfo(1);
         m->setSRxlev(30);
         m->setSCellPrio(3);
         auto eutra = message<EutraFreqInfo>();
         eutra->setEarfcn(1300);
         // The EUTRA list is not filed as an item, so its one row is checked in the working table.
         m->addEutraPrioInfo(eutra);
         auto utra = message<UtraFreqInfo>();
         utra->setUarfcn(10700);
         // The UTRA and GSM lists become items of their own, so this one report files three.
         utra->setPrio(3);
         m->addUtraPrioInfo(utra);
         auto gsm = message<GsmFreqInfo>();
         gsm->setArfcn(512);
         gsm->setPrio(1);
         m->addGsmPrioInfo(gsm);
         return m->data();
       },
       {{"UMTS",
         "Sel Resel Parameters",
         TS,
         {{{"timestamp", TS},
           {"ims_emergency_support", ""},
           {"hsdpa_capable", u32(1)},
           {"edch_capable", ""},
           {"duplex_mode", "FDD"},
           {"cell_barred", ""},
           {"fach_meas_occ_info_present", ""},
           {"s_rxlev", i32(30)},
           {"s_qual", ""},
           {"s_intrasearch", ""},
           {"s_intersearch", ""},
           {"s_search_rat", ""},
           {"s_cell_prio", u32(3)},
           {"multi_band_info", "[1]"}}}},
        {"UMTS", "UTRA Neighbor Info", TS, {{{"uarfcn", u32(10700)}, {"prio", u32(3)}}}},
        {"UMTS", "GSM Neighbor Info", TS, {{{"arfcn", u32(512)}, {"prio", u32(1)}}}}},
       [](const MetricValidator& v) {
         // The row is expected as reported, with no converted value and no timestamp added.
         EXPECT_EQ(typed(v.myUMTS.eUtraNbrs), typed(MetricRows{{{"earfcn", u32(1300)}}}));
       }},
      {"KCellularWcdmaNbrCellMeas",
       0x3CD105,
       [] {
         auto m = message<KCellularWcdmaNbrCellMeas>();
         m->setTimestamp(kReportTime);
         auto utra = message<UtraCellMeasResult>();
         // 30 - 116 gives -86, and the ecno of 20 gives 20 * 0.5 - 24.5 = -14.5. Of the three
         // neighbour kinds here, only the UMTS row carries a timestamp.
         utra->setRscp(30);
         utra->setEcno(20);
         m->addMeasUtraResult(utra);
         auto gsm = message<GsmCellMeasResult>();
         // 40 - 110 gives -70.
         gsm->setRxlev(40);
         m->addMeasGsmResult(gsm);
         auto lte = message<LteCellMeasResult>();
         // 50 - 140 gives -90, and the rsrq of 20 gives 20 * 0.5 - 19.5 = -9.5.
         lte->setRsrp(50);
         lte->setRsrq(20);
         m->addMeasLteResult(lte);
         return m->data();
       },
       {{"UMTS",
         "UMTS Neighbor Cell Meas",
         TS,
         {{{"rscp", i64(-86)}, {"ecno", f32(-14.5f)}, {"timestamp", TS}}}},
        {"UMTS", "GSM Neighbor Cell Meas", TS, {{{"rxlev", i64(-70)}}}},
        {"UMTS", "LTE Neighbor Cell Meas", TS, {{{"rsrp", i64(-90)}, {"rsrq", f32(-9.5f)}}}}}},
      {"KCellularMmContext",
       0x3CD50A,
       [] {
         // One report makes two items with equal rows, one under UMTS and one under GSM.
         auto m = message<KCellularMmContext>();
         m->setTimestamp(kReportTime);
         m->setRegStatus(KREG_STATUS_NORMAL_SERVICE);
         auto lai = message<KCellularLocationAreaId>();
         lai->setLac(11111);
         m->setLai(lai);
         return m->data();
       },
       {{"UMTS",
         "NAS MM",
         TS,
         {{{"timestamp", TS},
           {"reg_status", "KREG_STATUS_NORMAL_SERVICE"},
           {"lai", Dictionary{{"lac", u32(11111)}}}}}},
        {"GSM",
         "NAS MM",
         TS,
         {{{"timestamp", TS},
           {"reg_status", "KREG_STATUS_NORMAL_SERVICE"},
           {"lai", Dictionary{{"lac", u32(11111)}}}}}}}},
      {"KCellularGmmContext",
       0x3CD50B,
       [] {
         auto m = message<KCellularGmmContext>();
         m->setTimestamp(kReportTime);
         auto rai = message<RoutingAreaId>();
         // The nested area must stay a dictionary inside the row in both the UMTS and the GSM
         // item.
         rai->setRac(1);
         m->setRai(rai);
         return m->data();
       },
       {{"UMTS", "NAS GMM", TS, {{{"timestamp", TS}, {"rai", Dictionary{{"rac", u32(1)}}}}}},
        {"GSM", "NAS GMM", TS, {{{"timestamp", TS}, {"rai", Dictionary{{"rac", u32(1)}}}}}}}},
      {"KCellularGsmScellInfo",
       0x3C2E0C,
       [] {
         auto m = message<KCellularGsmScellInfo>();
         m->setTimestamp(kReportTime);
         m->setArfcn(512);
         // Another enum that belongs to its message class; the item shows the value's name.
         m->setState(KCellularGsmScellInfo::NON_DEDICATED_STATE);
         return m->data();
       },
       {{"GSM",
         "Serving Cell Info",
         TS,
         {{{"timestamp", TS}, {"arfcn", u32(512)}, {"state", "NON_DEDICATED_STATE"}}}}}},
      {"KCellularGsmIdleConfig",
       0x3CD001,
       [] {
         auto m = message<KCellularGsmIdleConfig>();
         m->setTimestamp(kReportTime);
         // Two unrelated numbers, both passed through as unsigned values without an offset.
         m->setArfcnBcch(512);
         m->setT3212(10);
         return m->data();
       },
       {{"GSM",
         "Idle Config",
         TS,
         {{{"timestamp", TS}, {"arfcn_bcch", u32(512)}, {"t3212", u32(10)}}}}}},
      {"KCellularGsmIdleScellMeasurement",
       0x3CD002,
       [] {
         auto m = message<KCellularGsmIdleScellMeasurement>();
         m->setTimestamp(kReportTime);
         // Already a level in dBm, so it is expected unchanged and signed, with no 110 taken off.
         m->setIdleRxlevDBm(-75);
         return m->data();
       },
       {{"GSM", "Idle Serv Cell Meas", TS, {{{"timestamp", TS}, {"idle_rxlev_dBm", i32(-75)}}}}}},
      {"KCellularGsmCsRfMeasurement",
       0x3CD003,
       [] {
         auto m = message<KCellularGsmCsRfMeasurement>();
         m->setTimestamp(kReportTime);
         // A list of plain numbers stays a list in the row. It is not turned into text as the
         // multi-band lists are.
         m->addCsTxPwr(24);
         m->addCsTxPwr(22);
         return m->data();
       },
       {{"GSM",
         "Connected Serv Cell Meas",
         TS,
         {{{"timestamp", TS}, {"cs_tx_pwr", list({i32(24), i32(22)})}}}}}},
      {"KCellularGsmGprsConfig",
       0x3CD00C,
       [] {
         auto m = message<KCellularGsmGprsConfig>();
         m->setTimestamp(kReportTime);
         // The only field set besides the time, so the row has exactly two entries.
         m->setGprsSup(true);
         return m->data();
       },
       {{"GSM", "GPRS Config", TS, {{{"timestamp", TS}, {"gprs_sup", boolean(true)}}}}}},
      {"KCellularGsmGrrEventMeasCr",
       0x3CD009,
       [] {
         auto m = message<KCellularGsmGrrEventMeasCr>();
         m->setTimestamp(kReportTime);
         auto gsm = message<GsmNcellMeas>();
         gsm->setRxlev(30);
         m->addGsmNcellMeas(gsm);
         auto umts = message<UmtsNcellMeas>();
         // 30 - 116 gives -86, and 20 * 0.5 - 24.5 gives -14.5. The keys differ from those of the
         // UMTS report, but the arithmetic is the same.
         umts->setCpichRscp(30);
         umts->setCpichEcn0(20);
         m->addUmtsNcellMeas(umts);
         auto lte = message<LteNcellMeas>();
         // 50 - 140 gives -90. In this report the rows of all three kinds carry the timestamp, not
         // only the items.
         lte->setRsrp(50);
         lte->setRsrq(20);
         m->addLteNcellMeas(lte);
         return m->data();
       },
       // Unsigned wire levels here: 30 - 110 is -80, not a wrapped value.
       {{"GSM", "GSM Neighbor Cell Meas", TS, {{{"rxlev", i64(-80)}, {"timestamp", TS}}}},
        {"GSM",
         "UMTS Neighbor Cell Meas",
         TS,
         {{{"cpich_rscp", i64(-86)}, {"cpich_ecn0", f32(-14.5f)}, {"timestamp", TS}}}},
        {"GSM",
         "LTE Neighbor Cell Meas",
         TS,
         {{{"rsrp", i64(-90)}, {"rsrq", f32(-9.5f)}, {"timestamp", TS}}}}}},
      {"KCellularSimCardFiles",
       0x3C0013,
       [] {
         auto m = message<KCellularSimCardFiles>();
         m->setTimestamp(kReportTime);
         auto ef = message<ElementaryFile>();
         // Expected as the number itself, and the content below as bytes. The row has no timestamp
         // although its item is filed under the report's time.
         ef->setEfId(0x6F07);
         ef->setContent(core::Data{0x08, 0x29});
         m->addEf(ef);
         return m->data();
       },
       {{"Device Info",
         "SIM Files",
         TS,
         {{{"ef_id", u32(0x6F07)}, {"content", core::Data{0x08, 0x29}}}}}}},
      {"KCellularMmCommonInfo",
       0x3CD509,
       [] {
         auto m = message<KCellularMmCommonInfo>();
         m->setTimestamp(kReportTime);
         m->setImsi(core::Data{0x08, 0x39});
         return m->data();
       },
       {},
       [](const MetricValidator& v) {
         // Asserted first because the next check reads the optional. This dictionary is the only
         // trace of the report apart from the tail's lines.
         ASSERT_TRUE(v.myCellularMMCommonInfoDict);
         EXPECT_EQ(typed(Value(*v.myCellularMMCommonInfoDict)),
                   typed(Value(Dictionary{{"timestamp", TS}, {"imsi", core::Data{0x08, 0x39}}})));
       }},
  };
}

// Googletest builds a new fixture for each case, so each one starts with an empty store and the
// expected keys can be compared exactly.
class DispatchTest : public ValidatorFixture, public ::testing::WithParamInterface<DispatchCase> {};

// Each metric ID decodes into its class and files exactly its items, with
// their groups, timestamp texts and converted contents; the tail then logs
// the store's size and writes it to the archive.
TEST_P(DispatchTest, FilesTheItemsOfItsBranch) {
  const DispatchCase& c = GetParam();
  // Called in the way the wrapper calls its delegate, but directly, so everything is filed and
  // saved by the time the call returns.
  validator_->metricsDidUpdate(metricEvent(c.metricID, c.payload()));

  std::vector<std::string> expectedKeys;
  for (const Filed& f : c.filed) expectedKeys.push_back(f.key());
  // A case lists its items in the order its branch files them, while keys() answers in sorted
  // order.
  std::sort(expectedKeys.begin(), expectedKeys.end());
  // An assertion rather than an expectation: the lookups below need these keys to exist.
  ASSERT_THAT(keys(), ElementsAreArray(expectedKeys));
  for (const Filed& f : c.filed) {
    SCOPED_TRACE(f.key());
    const MetricItem& filed = item(f.key());
    EXPECT_EQ(filed.groupTitle, f.group);
    EXPECT_EQ(filed.subGroupTitle, f.subGroup);
    EXPECT_EQ(filed.timestamp, f.timestamp);
    EXPECT_EQ(typed(filed.metricContents), typed(f.contents));
  }
  if (c.tables) c.tables(*validator_);

  EXPECT_EQ(validator_->metricID, c.metricID);
  EXPECT_THAT(printed(), Contains("metric received  ---> " + std::to_string(c.metricID)));
  // The count is the size of the whole store, which equals the case's items only because the store
  // was empty before.
  EXPECT_EQ(metricLines().back(),
            "MetricValidator - veskDict - keyCount " + std::to_string(c.filed.size()));
  // The one case without items leaves the store empty, and an empty store is not written.
  if (c.filed.empty()) {
    EXPECT_FALSE(std::filesystem::exists(archivePath()));
  } else {
    std::optional<MetricItemDictionary> archived = loadMetricItems(kAllMetricsArchiveKey);
    ASSERT_TRUE(archived);
    ASSERT_EQ(archived->size(), c.filed.size());
    // The archive is compared with the store and not with the case, so it must give back the
    // number types and timestamps exactly as they were filed.
    for (const auto& [key, filed] : validator_->mainDictV2) {
      ASSERT_TRUE(archived->count(key)) << key;
      EXPECT_EQ(typed(archived->at(key)->metricContents), typed(filed->metricContents)) << key;
      EXPECT_EQ(archived->at(key)->timestamp, filed->timestamp) << key;
    }
  }
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(AllMetricIDs, DispatchTest, ::testing::ValuesIn(dispatchCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DispatchTableTest, CoversEveryMetricIDOnce) {
  std::set<std::int64_t> ids;
  // insert answers false in second for an ID already seen, which catches an entry copied without
  // changing its ID.
  for (const DispatchCase& c : dispatchCases()) EXPECT_TRUE(ids.insert(c.metricID).second);
  EXPECT_EQ(ids.size(), 34u);
}

// ---------------------------------------------------------------------------
// Events that file nothing.

using ValidatorTest = ValidatorFixture;

// An item none of the rejected events would file, with a time equal to neither TS nor NOW. Each
// call makes a new object.
std::shared_ptr<MetricItem> earlierItem() {
  return MetricItem::init("LTE", "Rach Attempt", "01/01/2024 00:00:00 UTC", {{{"rsrp", i32(-95)}}});
}

struct RejectedCase {
  const char* name;
  core::Dictionary event;
  // Decides which half of the checks below applies. An ID can be valid and still have no branch.
  bool valid;  // has a metric ID: the tail runs
};

// IDs without a branch (named or in the tag table) and events without a
// usable ID: which lines they write, and whether the tail logs and saves.
TEST_F(ValidatorTest, UnlistedAndInvalidMetricIDs) {
  core::Dictionary textID = metricEvent(0, {});
  // Spells the ID of a real branch, but as text: it must not be parsed into one.
  textID.insert_or_assign("kKeyMetricID", "3C4E04");
  core::Dictionary noID = metricEvent(0, {});
  noID.erase("kKeyMetricID");
  core::Dictionary fractionID = metricEvent(0, {});
  // 0x3C4E04 is 3952132, so cutting off the half would reach the RRC state branch. The event must
  // be refused instead.
  fractionID.insert_or_assign("kKeyMetricID", core::Number::fromDouble(3952132.5));
  const std::vector<RejectedCase> cases = {
      {"K_LTE_RLF", metricEvent(0x3C4E25, {0x08, 0x01}), true},
      {"K_LTE_SCELL_MEAS", metricEvent(0x3CD301, {0x08, 0x01}), true},
      {"CellularLteRrcStateHist", metricEvent(0x0C4F12, {0x08, 0x01}), true},
      {"text ID", textID, false},
      {"missing ID", noID, false},
      {"fractional ID", fractionID, false},
  };
  for (const RejectedCase& c : cases) {
    // Each event runs against an empty store and a filled one, because only the filled one shows
    // whether the tail saved.
    for (bool storeHoldsItems : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (storeHoldsItems ? ", store with items" : ""));
      // A relaunch empties the store but leaves the file, so the file is removed separately. The
      // captured lines are cleared last, so that only the event's own lines are checked.
      relaunch();
      std::filesystem::remove(archivePath());
      capture_.clear();
      // Put into the store directly, without an event, so the archive does not exist until the
      // event under test writes it.
      if (storeHoldsItems)
        validator_->mainDictV2.insert_or_assign("LTE Rach Attempt", earlierItem());

      validator_->metricsDidUpdate(c.event);

      // Neither kind of event may add an item or drop the one already there.
      EXPECT_EQ(validator_->mainDictV2.size(), storeHoldsItems ? 1u : 0u);
      if (c.valid) {
        EXPECT_THAT(capture_.defaultLogTexts(),
                    Contains("Metric validator - unable to processMetric"));
        // Exactly one line: the tail's. No branch ran, so there is no line that names a metric.
        EXPECT_THAT(metricLines(), ElementsAre("MetricValidator - veskDict - keyCount " +
                                               std::to_string(storeHoldsItems ? 1 : 0)));
        EXPECT_THAT(printed(), Contains(HasSubstr("metric received  ---> ")));
        // Saved only when there is something to save.
        EXPECT_EQ(std::filesystem::exists(archivePath()), storeHoldsItems);
      } else {
        // An unusable ID must leave no metric ID set on the processor.
        EXPECT_FALSE(validator_->metricID);
        EXPECT_THAT(metricLines(),
                    ElementsAre("Metric validator - processMetric - invalid metricId"));
        EXPECT_THAT(capture_.defaultLogTexts(),
                    Not(Contains("Metric validator - unable to processMetric")));
        EXPECT_THAT(printed(), IsEmpty());
        // Holds for the filled store too: without a valid ID the tail does not run, so nothing is
        // saved.
        EXPECT_FALSE(std::filesystem::exists(archivePath()));
      }
    }
  }
}

// A payload that is missing, is not bytes, or does not read as the class
// files nothing (the last real report stays) and still runs the tail; an
// empty payload is an empty report.
TEST_F(ValidatorTest, PayloadsThatMakeNoReport) {
  // A good report comes first, so that each broken event below has an item it could wrongly
  // replace or remove.
  auto rrc = message<KCellularLteRrcState>();
  rrc->setTimestamp(kReportTime);
  rrc->setState(KLTE_RRC_STATE_IDLE);
  process(0x3C4E04, *rrc);
  ASSERT_EQ(item("LTE RRC State").timestamp, TS);

  core::Dictionary missing = metricEvent(0x3C4E04, {});
  missing.erase("kKeyPayload");
  core::Dictionary notData = metricEvent(0x3C4E04, {});
  // Text with the digits of a payload; only bytes count as one.
  notData.insert_or_assign("kKeyPayload", "0801");
  // Field 1 as a varint whose bytes run out.
  core::Dictionary truncated = metricEvent(0x3C4E04, {0x08, 0x80});
  for (const core::Dictionary* event : {&missing, &notData, &truncated}) {
    capture_.clear();
    validator_->metricsDidUpdate(*event);
    EXPECT_EQ(item("LTE RRC State").timestamp, TS);
    EXPECT_EQ(typed(item("LTE RRC State").metricContents),
              typed(MetricRows{{{"timestamp", TS}, {"state", "KLTE_RRC_STATE_IDLE"}}}));
    // The count line alone shows that the tail ran but no branch did: a branch would first have
    // logged the metric's name.
    EXPECT_THAT(metricLines(), ElementsAre("MetricValidator - veskDict - keyCount 1"));
  }

  capture_.clear();
  // No bytes at all is still a complete message, one with no field set. In contrast to the
  // truncated one it files an item, which replaces the earlier report.
  validator_->metricsDidUpdate(metricEvent(0x3C4E04, {}));
  EXPECT_EQ(item("LTE RRC State").timestamp, NOW);
  EXPECT_EQ(typed(item("LTE RRC State").metricContents), typed(MetricRows{{{"timestamp", NOW}}}));
  // The order is part of the check: the name line, then the complaint about the time, then the
  // count. Both dictionaries are empty because they are logged before the timestamp text is added.
  EXPECT_THAT(metricLines(),
              ElementsAre("validator - metric name: LTE RRC State, dictionary: {\n}",
                          "Unable to unwrap timestamp metricname: LTE RRC State, dict: {\n}",
                          "MetricValidator - veskDict - keyCount 1"));
}

// The timestamp rule: a number of milliseconds becomes its date text, 0 the
// first instant of 1970; a report without one, or with one too large for a
// date, takes the current date and says so.
TEST_F(ValidatorTest, TimestampTexts) {
  struct Case {
    // No value means the field is never set, which must not be confused with 0, a time of its own.
    std::optional<std::uint64_t> timestamp;
    const char* text;
    bool fallsBack;
  };
  // 1500 ms shows that the part below a second is dropped, giving second 1. The largest 64-bit
  // value stands for a number that is there but makes no date.
  const Case cases[] = {
      {kReportTime, TS, false},
      {0, "01/01/1970 00:00:00 UTC", false},
      {1'500, "01/01/1970 00:00:01 UTC", false},
      {std::nullopt, NOW, true},
      {std::numeric_limits<std::uint64_t>::max(), NOW, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    capture_.clear();
    auto m = message<KCellularWcdmaRrcConfiguration>();
    if (c.timestamp) m->setTimestamp(*c.timestamp);
    // A second field, to show that the rest of the report is filed whatever becomes of its time.
    m->setDrxCycleLengthMs(640);
    process(0x3CD113, *m);
    EXPECT_EQ(item("UMTS RRC Configuration").timestamp, c.text);
    EXPECT_EQ(typed(item("UMTS RRC Configuration").metricContents),
              typed(MetricRows{{{"timestamp", c.text}, {"drx_cycle_length_ms", u32(640)}}}));
    // The log shows the reported number and not its text, since the line is written before the
    // text replaces it. A report without a timestamp has no such line.
    const std::string reported =
        c.timestamp ? "    timestamp = " + std::to_string(*c.timestamp) + ";\n" : "";
    const std::string dict = "{\n    \"drx_cycle_length_ms\" = 640;\n" + reported + "}";
    std::vector<std::string> expected = {
        "validator - metric name: UMTS RRC Configuration, dictionary: " + dict};
    // The complaint goes between the name line and the count, and repeats the same dictionary.
    if (c.fallsBack) {
      expected.push_back("Unable to unwrap timestamp metricname: UMTS RRC Configuration, dict: " +
                         dict);
    }
    // Stays 1 through the loop: each report files under the same key and replaces the item before
    // it.
    expected.push_back("MetricValidator - veskDict - keyCount 1");
    EXPECT_THAT(metricLines(), ElementsAreArray(expected));
  }
}

// The CellularLteScellInfo family halves its bandwidths before the
// timestamp's log line, the KCellular one after it.
TEST_F(ValidatorTest, ServingCellInfoLogsBandwidthsAsItsBranchOrdersThem) {
  auto early = message<CellularLteScellInfo>();
  early->setTimestamp(kReportTime);
  early->setDlBw(5);
  process(0x0C40C2, *early);
  // The width is already 2 while the timestamp is still a number, which fixes the order: halve,
  // log, then write the text. The unset ul_bw must not appear.
  EXPECT_EQ(metricLines().front(),
            "validator - metric name: LTE Serving Cell Info, dictionary: {\n"
            "    \"dl_bw\" = 2;\n    timestamp = 1717243200000;\n}");
  capture_.clear();
  auto late = message<KCellularLteScellInfo>();
  late->setTimestamp(kReportTime);
  late->setDlBw(5);
  process(0x3C40C2, *late);
  // The same report through the other branch logs the raw 5; the check after it shows that 2 is
  // filed nonetheless.
  EXPECT_EQ(metricLines().front(),
            "validator - metric name: LTE Serving Cell Info, dictionary: {\n"
            "    \"dl_bw\" = 5;\n    timestamp = 1717243200000;\n}");
  EXPECT_EQ(typed(item("LTE Serving Cell Info").metricContents),
            typed(MetricRows{{{"timestamp", TS}, {"dl_bw", i64(2)}}}));
}

// The UMTS Tx power report prints its whole dictionary; the UMTS
// reselection report's log lines carry the Tx power item's name.
TEST_F(ValidatorTest, UmtsPrintsAndNames) {
  auto power = message<KCellularWcdmaTxPower>();
  power->setTimestamp(kReportTime);
  process(0x3CD103, *power);
  // The timestamp is printed as quoted text, so the print has to come after the number was
  // replaced. The report has no power list, so nothing else is shown.
  EXPECT_THAT(printed(),
              Contains("Received Tx Power is {\n    timestamp = \"" + std::string(TS) + "\";\n}"));
  capture_.clear();
  auto resel = message<KCellularWcdmaSelReselCellInfo>();
  resel->setTimestamp(kReportTime);
  process(0x3CD104, *resel);
  // The name in this line is not that of the item the report files; a change to the route's names
  // would show up here.
  EXPECT_THAT(metricLines().front(),
              HasSubstr("validator - metric name: UMTS Tx Power, dictionary: "));
}

// ---------------------------------------------------------------------------
// Working tables.

// Before any report with its list, a table holds one empty dictionary; a
// report without the list files what the table held.
TEST_F(ValidatorTest, ReportsWithoutTheirListFileTheEarlierList) {
  auto emptyPower = message<KCellularLteTxPower>();
  emptyPower->setTimestamp(kReportTime);
  process(0x3CD302, *emptyPower);
  // The row an untouched table starts with is filed as it is: one row with no entries, not an
  // empty list.
  EXPECT_EQ(typed(item("LTE Tx Power").metricContents), typed(MetricRows{{}}));
  EXPECT_EQ(item("LTE Tx Power").timestamp, NOW);

  auto power = message<KCellularLteTxPower>();
  auto sample = message<TxPowerInfo>();
  sample->setTotalTxPower(15);
  power->addTxPowerInfo(sample);
  process(0x3CD302, *power);
  // Moves the clock so that the third report can be told from the second: its item must have the
  // old list but a new time.
  harness_.advance(std::chrono::seconds(5));
  process(0x3CD302, *emptyPower);
  EXPECT_EQ(typed(item("LTE Tx Power").metricContents),
            typed(MetricRows{{{"total_tx_power", i32(15)}}}));
  // The fixture's current time plus the five seconds, since this item is stamped when it is filed.
  EXPECT_EQ(item("LTE Tx Power").timestamp, "11/14/2023 22:13:25 UTC");

  // SIM files: the new timestamp with the previous files.
  auto noFiles = message<KCellularSimCardFiles>();
  noFiles->setTimestamp(kReportTime);
  process(0x3C0013, *noFiles);
  EXPECT_EQ(typed(item("Device Info SIM Files").metricContents), typed(MetricRows{{}}));
  // In contrast to the LTE power item, the time comes from the report, even though the rows are
  // only what the table held before.
  EXPECT_EQ(item("Device Info SIM Files").timestamp, TS);

  // GSM neighbours: without GSM cells the items have no timestamp text, even
  // with UMTS cells.
  auto gsm = message<KCellularGsmGrrEventMeasCr>();
  gsm->setTimestamp(kReportTime);
  auto umts = message<UmtsNcellMeas>();
  // Only the UMTS list is sent, which separates the time of the rows from the time of the items.
  umts->setCpichRscp(30);
  gsm->addUmtsNcellMeas(umts);
  process(0x3CD009, *gsm);
  EXPECT_EQ(item("GSM GSM Neighbor Cell Meas").timestamp, "");
  // The item's time is empty, yet the row checked below carries TS: the cell was stamped and the
  // item was not.
  EXPECT_EQ(item("GSM UMTS Neighbor Cell Meas").timestamp, "");
  EXPECT_EQ(typed(item("GSM GSM Neighbor Cell Meas").metricContents), typed(MetricRows{{}}));
  // 30 - 116 gives -86; the unset cpich_ecn0 is not invented, so the row has two entries.
  EXPECT_EQ(typed(item("GSM UMTS Neighbor Cell Meas").metricContents),
            typed(MetricRows{{{"cpich_rscp", i64(-86)}, {"timestamp", TS}}}));
  EXPECT_EQ(typed(item("GSM LTE Neighbor Cell Meas").metricContents), typed(MetricRows{{}}));
}

// A reselection report without neighbours files nothing but keeps its
// values in the template; the next one with neighbours files its own.
TEST_F(ValidatorTest, LteReselectionNeedsNeighbours) {
  auto first = message<KCellularLteSelReselCellInfo>();
  first->setTimestamp(kReportTime);
  first->setQHyst(4);
  process(0x3CD30E, *first);
  // No neighbours, so nothing is filed, but the next check finds the value of 4 in the template.
  EXPECT_THAT(keys(), IsEmpty());
  EXPECT_EQ(typed(*core::find(validator_->myLTE.SelReselCellInfo, "Q_hyst")), typed(u32(4)));

  auto second = message<KCellularLteSelReselCellInfo>();
  second->setQHyst(2);
  // A neighbour with no field set is enough: the branch asks whether there are neighbours, not
  // what they hold.
  second->addNbrEutra(message<NbrEutra>());
  process(0x3CD30E, *second);
  const Dictionary& filed = item("LTE Sel Resel Parameters").metricContents.at(0);
  // 2 and not the 4 of the first report: the template is refilled from each report before it is
  // filed.
  EXPECT_EQ(typed(*core::find(filed, "Q_hyst")), typed(u32(2)));
  // No timestamp in the report: the current date, without a log line.
  EXPECT_EQ(typed(*core::find(filed, "timestamp")), typed(Value(NOW)));
  // The report's band list is there but empty, which gives "[]" and not the "" of a missing key.
  EXPECT_EQ(typed(*core::find(filed, "multi_band_info")), typed(Value("[]")));
  // The number of entries does not depend on the report, because each template key is always
  // written.
  EXPECT_EQ(filed.size(), 20u);
}

// Items filed earlier stay when a report files nothing or another key.
TEST_F(ValidatorTest, LaterReportsReplaceOnlyTheirOwnKeys) {
  auto ota = message<CellularLteOtaMsg>();
  ota->setTimestamp(kReportTime);
  ota->setCellId(7);
  process(0x0C40C3, *ota);
  auto bare = message<CellularLteOtaMsg>();
  // One second later than the first report, so an item filed by mistake would show another time.
  bare->setTimestamp(kReportTime + 1000);
  process(0x0C40C3, *bare);
  // Still the first report with its cell ID: a message with only a time neither replaces nor
  // clears the item.
  EXPECT_EQ(typed(item("LTE Ota Msg").metricContents),
            typed(MetricRows{{{"timestamp", TS}, {"cell_id", u32(7)}}}));

  auto rach = message<CellularLteRachAttempt>();
  rach->setTimestamp(kReportTime);
  process(0x0C4120, *rach);
  // Two reports for one key; only the state of the second may remain.
  for (std::uint32_t state : {KLTE_RRC_STATE_IDLE, KLTE_RRC_STATE_CONNECTED}) {
    auto rrc = message<KCellularLteRrcState>();
    rrc->setTimestamp(kReportTime);
    rrc->setState(static_cast<std::int32_t>(state));
    process(0x3C4E04, *rrc);
  }
  EXPECT_EQ(typed(item("LTE RRC State").metricContents),
            typed(MetricRows{{{"timestamp", TS}, {"state", "KLTE_RRC_STATE_CONNECTED"}}}));
  EXPECT_EQ(item("LTE Rach Attempt").timestamp, TS);

  // The histogram and the samples file under the same key, so the second must replace the first
  // whole. None of the histogram's lists may be left in the row.
  auto hist = message<CellularLteRsrpRsrqSinrHist>();
  hist->setTimestamp(kReportTime);
  process(0x0C4F04, *hist);
  auto samples = message<KCellularLteRsrpRsrqSinr>();
  auto sample = message<RsrpRsrqSinr>();
  sample->setRsrp0(-90);
  samples->addInstValues(sample);
  process(0x3C4F6A, *samples);
  EXPECT_EQ(typed(item("LTE Serving Cell Meas").metricContents),
            typed(MetricRows{{{"rsrp0", i32(-90)}, {"timestamp", NOW}}}));
  // Four keys from seven reports. "RRC" sorts before "Rach" because capital letters come before
  // small ones in byte order.
  EXPECT_THAT(keys(), ElementsAre("LTE Ota Msg", "LTE RRC State", "LTE Rach Attempt",
                                  "LTE Serving Cell Meas"));
}

// Reports without timestamps: carrier aggregation takes the current date,
// the EMM context the empty text, inter-RAT neighbours the empty text.
TEST_F(ValidatorTest, ReportsWithoutTimestamps) {
  process(0x3CD313, *message<KCellularLteCarrierAggregationStatus>());
  EXPECT_EQ(item("LTE CA Status").timestamp, NOW);
  process(0x3CD50C, *message<KCellularEmmContext>());
  EXPECT_EQ(item("LTE NAS").timestamp, "");
  // One row without entries: the empty text goes to the item only, and no "timestamp" entry is
  // added to the row.
  EXPECT_EQ(typed(item("LTE NAS").metricContents), typed(MetricRows{{}}));

  // Without a UTRA list the inter-RAT report files neither item.
  process(0x3CD310, *message<KCellularLteNbrInterRatCellMeas>());
  // The missing UTRA list ends the branch before the GERAN part, so the GSM item is not filed
  // either.
  EXPECT_FALSE(validator_->mainDictV2.count("LTE GSM Neighbor Cell Meas"));
  auto interRat = message<KCellularLteNbrInterRatCellMeas>();
  // An entry with no levels set is enough to make the list count as present, so this time both
  // items are filed.
  interRat->addMeasNbrUtra(message<EgwErrcNbrUtraMeas>());
  process(0x3CD310, *interRat);
  EXPECT_EQ(item("LTE UMTS Neighbor Cell Meas").timestamp, "");
  EXPECT_EQ(item("LTE GSM Neighbor Cell Meas").timestamp, "");
  // No GERAN cell has been reported yet, so the item shows the single empty row the table began
  // with.
  EXPECT_EQ(typed(item("LTE GSM Neighbor Cell Meas").metricContents), typed(MetricRows{{}}));

  // The MM common info files no item and leaves the count as it was.
  capture_.clear();
  process(0x3CD509, *message<KCellularMmCommonInfo>());
  // Compared with the store's actual size, because the reports above have already filed items.
  EXPECT_EQ(metricLines().back(), "MetricValidator - veskDict - keyCount " +
                                      std::to_string(validator_->mainDictV2.size()));
}

// A filed item is a value: later reports and changes to the working tables
// never reach it.
TEST_F(ValidatorTest, FiledItemsNeverChangeLater) {
  // Builds a report that differs only in its total, so the three values 10, 99 and 20 tell apart
  // the first item, the changed table and the second item.
  auto power = [](std::int32_t total) {
    auto m = message<KCellularLteTxPower>();
    auto s = message<TxPowerInfo>();
    s->setTotalTxPower(total);
    m->addTxPowerInfo(s);
    return m;
  };
  process(0x3CD302, *power(10));
  // Holds on to the item itself: the second report puts a new object under the key, and this one
  // must keep its 10.
  std::shared_ptr<MetricItem> first = validator_->mainDictV2.at("LTE Tx Power");
  // Changes the table behind the item directly; if the two shared their rows, the 99 would show in
  // the item.
  validator_->myLTE.TxPower.at(0).insert_or_assign("total_tx_power", i32(99));
  process(0x3CD302, *power(20));
  EXPECT_EQ(typed(first->metricContents), typed(MetricRows{{{"total_tx_power", i32(10)}}}));

  auto bearers = message<KCellularActivatedBearerContexts>();
  auto bearer = message<BearerContext>();
  bearer->setCid(1);
  bearers->addBearerContexts(bearer);
  process(0x3CD50D, *bearers);
  std::shared_ptr<MetricItem> lte = validator_->mainDictV2.at("LTE Active Bearers");
  std::shared_ptr<MetricItem> gsm = validator_->mainDictV2.at("GSM Active Bearers");
  // Three keys filed from one list must hold separate objects, or a change to one item would show
  // under the others.
  EXPECT_NE(lte, gsm);
  // Even with separate objects the rows could still be shared, so one item's row is changed and
  // both the GSM item and the table are checked for the old value.
  lte->metricContents.at(0).insert_or_assign("cid", u32(2));
  EXPECT_EQ(typed(gsm->metricContents), typed(MetricRows{{{"cid", u32(1)}}}));
  EXPECT_EQ(typed(validator_->myCommon.activeBearer), typed(MetricRows{{{"cid", u32(1)}}}));
}

TEST_F(ValidatorTest, SharedInstanceIsTheWrappersDelegate) {
  EXPECT_EQ(MetricValidator::shared(), validator_);
  // The wrapper must hand its events to this very object, so the same instance is expected from
  // both sides.
  EXPECT_EQ(TBMWrapper::sharedInstance()->delegate(), validator_);
  EXPECT_EQ(validator_->mySharedTBMInstance, TBMWrapper::sharedInstance());
  EXPECT_EQ(validator_->dlbwlookup.size(), 6u);
  EXPECT_EQ(typed(validator_->myGSM.geraNbrMeas), typed(MetricRows{{}}));
  // 14 and 20 are the numbers of entries in the reselection rows of the dispatch cases: the
  // templates have all their keys before any report arrives.
  EXPECT_EQ(validator_->myUMTS.SelReselCellInfo.size(), 14u);
  EXPECT_EQ(validator_->myLTE.SelReselCellInfo.size(), 20u);
}

// A metric event from the service reaches the processor on the main queue
// through the wrapper, and its item is filed and archived.
TEST_F(ValidatorTest, EventsFromTheServiceAreFiled) {
  auto rrc = message<KCellularLteRrcState>();
  rrc->setTimestamp(kReportTime);
  rrc->setState(KLTE_RRC_STATE_CONNECTED);
  // Starts at the service, so the event takes the whole way through the wrapper and is not passed
  // to the processor by the test.
  tbm::sim::BasebandService::shared().injectMetric(tbm::sim::BasebandService::metricEvent(
      {0x3C4E04, rrc->data()}, ipc::int64(9999), ipc::int64(0)));
  // Delivery goes through a queue, so the item is looked for only after the waiting work has run.
  harness_.runUntilIdle();
  EXPECT_EQ(typed(item("LTE RRC State").metricContents),
            typed(MetricRows{{{"timestamp", TS}, {"state", "KLTE_RRC_STATE_CONNECTED"}}}));
  EXPECT_TRUE(std::filesystem::exists(archivePath()));
}

// ---------------------------------------------------------------------------
// The sample feed and the screens' tables.

std::vector<tbm::sim::FeedRecord> sampleFeed() {
  std::optional<std::string> path = core::Bundle::main().pathForResource("sample", "feed");
  if (!path) {
    // A function that returns a value cannot use a fatal assertion. It records the failure and
    // answers an empty list, and the caller's check of the size then stops the test.
    ADD_FAILURE() << "no sample.feed among the resources";
    return {};
  }
  tbm::sim::FeedParse feed = tbm::sim::MetricFeed::load(*path);
  // Marks the test as failed but still returns the records that were read.
  if (feed.error) ADD_FAILURE() << feed.error->reason;
  return feed.records;
}

// Every record of the bundled feed decodes and files its items; every
// default Dashboard row and every All Metrics item then finds its item (all
// but the spacer and "EUTRA Neighbor Info", which nothing files), and every
// Dashboard row finds its value in that item.
TEST_F(ValidatorTest, SampleFeedFillsEveryTableOfTheScreens) {
  std::vector<tbm::sim::FeedRecord> records = sampleFeed();
  ASSERT_EQ(records.size(), 34u);
  std::set<std::int64_t> ids;
  for (const tbm::sim::FeedRecord& r : records) {
    ids.insert(r.metricID);
    // All records go to one processor, so the store builds up over the feed and can be checked as
    // a whole afterwards.
    validator_->metricsDidUpdate(metricEvent(r.metricID, r.payload));
  }
  std::set<std::int64_t> dispatched;
  for (const DispatchCase& c : dispatchCases()) dispatched.insert(c.metricID);
  // Ties the feed to the dispatch cases: an ID added to one and not to the other fails here.
  EXPECT_EQ(ids, dispatched);
  // The cases expect 44 items in all. "LTE Serving Cell Info" and "LTE Serving Cell Meas" are each
  // filed by two metric IDs, which leaves 42 keys.
  EXPECT_EQ(validator_->mainDictV2.size(), 42u);
  EXPECT_THAT(capture_.defaultLogTexts(), Not(Contains(HasSubstr("Unknown tag"))));
  // Only the two items that are stamped with the time of filing show it.
  for (const auto& [key, filed] : validator_->mainDictV2) {
    if (key == "LTE Tx Power" || key == "LTE Serving Cell Meas") continue;
    // The current date under any other key would mean that its sample record has no usable time.
    EXPECT_NE(filed->timestamp, NOW) << key << " fell back to the current date";
  }

  for (const DashboardItemList& rows : {yoltDefaultDashboardItems(), veskDefaultDashboardItems()}) {
    for (const auto& row : rows) {
      const std::string key = row->groupTitle + " " + row->subGroupTitle;
      SCOPED_TRACE(key + " / " + row->metricKey);
      auto it = validator_->mainDictV2.find(key);
      // Has to stop the test on failure, because the iterator is read just below.
      ASSERT_NE(it, validator_->mainDictV2.end());
      bool found = false;
      for (const Dictionary& contents : it->second->metricContents) {
        // One row holding the key is enough: for items with several rows the value may be in any
        // of them.
        found = found || core::find(contents, row->metricKey) != nullptr;
      }
      EXPECT_TRUE(found);
    }
  }

  // Section names and item lists are kept in separate vectors that belong together by position, so
  // they are paired here and walked with one index.
  const QVSViewItems tables;
  const std::pair<const std::vector<std::string>*, const std::vector<std::vector<std::string>>*>
      browsers[] = {{&tables.yoltLaunchViewItemNames, &tables.yoltFirstLevelViewItems},
                    {&tables.publicYoltLaunchViewItemNames, &tables.yoltPublicFirstLevelViewItems},
                    {&tables.publicVeskLaunchViewItemNames, &tables.veskPublicFirstLevelViewItems}};
  for (const auto& [sections, items] : browsers) {
    // Checked before the loop, since (*items)[s] would otherwise read past the end of a shorter
    // list.
    ASSERT_EQ(sections->size(), items->size());
    for (std::size_t s = 0; s < sections->size(); ++s) {
      for (const std::string& name : (*items)[s]) {
        if (name.empty() || name == "EUTRA Neighbor Info") continue;
        // Built from section and name just as the processor builds its keys, so a name spelled
        // differently on a screen fails here.
        const std::string key = (*sections)[s] + " " + name;
        EXPECT_TRUE(validator_->mainDictV2.count(key)) << key;
      }
    }
  }
}

}  // namespace
