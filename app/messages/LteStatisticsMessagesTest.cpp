// The second LTE schema family: histograms, histories and counts with their
// own numbering, signed encodings and value tables, from the bytes of reports.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/messages/MessageTestCases.h"
#include "app/messages/gen/CellMetric.h"
#include "app/messages/gen/CellularLteIratCount.h"
#include "app/messages/gen/CellularLteOtaMsg.h"
#include "app/messages/gen/CellularLteRachAttempt.h"
#include "app/messages/gen/CellularLteRrcState.h"
#include "app/messages/gen/CellularLteRsrpRsrqSinrHist.h"
#include "app/messages/gen/HoFromEutranCount.h"
#include "app/messages/gen/LteCellMetric.h"
#include "app/messages/gen/ReFromEutranCount.h"
#include "app/messages/gen/RedirFromUtranCount.h"
#include "app/messages/gen/RxHist.h"
#include "app/messages/gen/StateHist.h"
#include "app/messages/gen/TxCapHist.h"
#include "app/messages/gen/TxHist.h"

namespace {

using namespace messages::testing;

// Repeated scalar fields are always rendered: the dictionary with an empty
// array under each of these keys that it does not hold yet.
core::Dictionary withArrays(core::Dictionary d, const std::vector<std::string>& keys) {
  // try_emplace leaves a key alone that the dictionary already holds, so a case names just the
  // arrays it fills. For a histogram with "rsrp0" given, the call keeps its counts and adds eleven
  // empty arrays. Overwriting here would erase the very values a case expects.
  for (const std::string& key : keys) d.try_emplace(key, core::Value(core::Array{}));
  return d;
}

// The array keys of CellularLteRsrpRsrqSinrHist. A new repeated field in that class has to be
// added here, or the cases that go through withArrays would lack its empty array.
const std::vector<std::string> kHistArrays = {"rsrp0", "rsrp1", "rsrp2", "rsrp3", "rsrq0", "rsrq1",
                                              "rsrq2", "rsrq3", "sinr0", "sinr1", "sinr2", "sinr3"};
// The array keys of CellMetric. The "sf_" arrays hold 32-bit and the "size_tb_" arrays 64-bit
// numbers, which matters for the expected values but not for these empty ones.
const std::vector<std::string> kCellMetricArrays = {
    "sf_scheduled_by_state",   "size_tb_total_by_state",   "sf_scheduled_by_type",
    "size_tb_total_by_type",   "ul_sf_scheduled_by_state", "ul_size_tb_total_by_state",
    "ul_sf_scheduled_by_type", "ul_size_tb_total_by_type"};
const std::vector<std::string> kTxCapArrays = {"pucch_counter", "pusch_counter"};
// For ReFromEutranCount, the class behind both "from_lte_resel_count" and "from_lte_redir_count".
const std::vector<std::string> kCauseArrays = {"cause_count", "cause_count_ap"};
// Fits HoFromEutranCount and ReselFromUtranCount, which render both keys. HoFromUtranCount has no
// "_ap" array, so its cases write out "failure_count" alone; using this list there would expect a
// key too many.
const std::vector<std::string> kFailureArrays = {"failure_count", "failure_count_ap"};
// For RedirFromUtranCount. The entries of "ctol_resel_count" render "end_status_count" without the
// second key and are spelled out in their cases.
const std::vector<std::string> kEndStatusArrays = {"end_status_count", "end_status_count_ap"};

core::Value emptyCellMetric() {
  // What an entry of length 0 renders as: eight empty arrays, not an empty dictionary. Cases with
  // 3A 00 rely on the difference.
  return dict(withArrays({}, kCellMetricArrays));
}

// Checks single reports field by field. The numbers differ from the other LTE family even where
// the class names look alike: here the serving cell's subscription is field 23, which the other
// class skips, and field 16 is a flag instead of a band priority. Bytes from one family's tests
// are therefore no valid input for the other's.
TEST(LteStatisticsMessagesTest, DecodedReportsRenderTheKeysTheMetricItemsRead) {
  // Signed levels come in two encodings. The histogram minimums are zigzag, so 97 02 is 279 and
  // means -140, while "p_max" is a plain int32, where -5 takes ten bytes. The five-byte form FB FF
  // FF FF 0F is accepted as -5 as well but grows to ten bytes on writing. Array counts may come
  // singly or in runs: 28 01 2A 02 02 03 28 04 gives 1, 2, 3, 4 in that order and goes out as one
  // run. For a scalar sent twice, as in 28 01 28 02, the later value stays.
  const std::vector<WireCase> cases = {
      {"CellularLteScellInfo",
       "08 E8 07 10 7B 18 EE 28 20 BE B5 01 28 64 30 64 38 BC D6 68 40 0D 48 B9 60 50 03 58 B6 02 "
       "60 84 02 68 01 70 02 78 07 80 01 01 88 01 00 A0 01 02 A8 01 02 B2 01 03 13 00 14 B8 01 01 "
       "C0 01 03",
       {{"timestamp", u64(1000)},
        {"phy_cell_id", u32(123)},
        {"dl_freq", u32(5230)},
        {"ul_freq", u32(23230)},
        {"dl_bw", u32(100)},
        {"ul_bw", u32(100)},
        {"cell_id", u32(0x1A2B3C)},
        {"freq_band_ind", u32(13)},
        {"tracking_area_code", u32(12345)},
        {"num_mnc_digits", u32(3)},
        {"sel_plmn_mcc", u32(310)},
        {"sel_plmn_mnc", u32(260)},
        {"allowed_access", u32(1)},
        {"tdd_sf_assignment", u32(2)},
        {"tdd_ssf_patterns", u32(7)},
        {"cell_is_apo", boolean(true)},
        {"hst_cell_info", u32(0)},
        {"prio_of_camped_lte_band", u32(2)},
        {"num_subs", u32(2)},
        {"sim_hplmn", bytes("13 00 14")},
        {"subs_id", u32(1)},
        {"ps_pref", u32(3)}}},
      // Field 23 alone (two-byte key B8 01); 18 and 19 are not defined.
      {"CellularLteScellInfo", "B8 01 05", {{"subs_id", u32(5)}}},
      {"CellularLteScellInfo", "90 01 05 9A 01 02 AA BB", {}, ""},
      {"CellularLteScellInfo", "80 01 02", {{"cell_is_apo", boolean(true)}}, "80 01 01"},
      {"CellularLteScellInfo", "28 00", {{"dl_bw", u32(0)}}},
      {"CellularLteScellInfo", "28 01 28 02", {{"dl_bw", u32(2)}}, "28 02"},

      {"CellularLteOtaMsg",
       "08 E8 07 10 01 20 7B 28 EE 28 38 03 40 0D 48 04 70 05 7A 05 AA BB CC DD EE 80 01 64 88 01 "
       "BC D6 68 90 01 0D 98 01 B9 60 A0 01 B6 02 A8 01 84 02 B0 01 03 B8 01 01 C0 01 00 F0 01 01 "
       "F8 01 01 80 02 12 88 02 03 90 02 0A",
       {{"timestamp", u64(1000)},
        {"subs_id", u32(1)},
        {"phy_cell_id", u32(123)},
        {"freq", u32(5230)},
        {"rb_id", u32(3)},
        {"channel_type", "DL_DCCH"},
        {"msg_type", u32(4)},
        {"length", u32(5)},
        {"content", bytes("AA BB CC DD EE")},
        {"dl_bw", u32(100)},
        {"cell_id", u32(0x1A2B3C)},
        {"freq_band_ind", u32(13)},
        {"tracking_area_code", u32(12345)},
        {"sel_plmn_mcc", u32(310)},
        {"sel_plmn_mnc", u32(260)},
        {"num_mnc_digits", u32(3)},
        {"upper_layer_indication", boolean(true)},
        {"scg_ever_configured", boolean(false)},
        {"mcch_msg", "lte_rrc_MBMSCountingRequest_r10"},
        {"ul_ccch_msg", "lte_rrc_rrcConnectionRequest"},
        {"ul_dcch_msg", "lte_rrc_mbmsInterestIndication_r11"},
        {"dl_ccch_msg", "lte_rrc_rrcConnectionSetup"},
        {"dl_dcch_msg", "lte_rrc_loggedMeasurementConfiguration_r10"}}},
      {"CellularLteOtaMsg", "08 E8 07", {{"timestamp", u64(1000)}}},
      // The channel table starts at 8; the message tables are not tied to it.
      {"CellularLteOtaMsg", "40 08", {{"channel_type", "BCCH_BCH"}}},
      {"CellularLteOtaMsg", "40 03", {{"channel_type", "(unknown: 3)"}}},
      {"CellularLteOtaMsg",
       "40 0F 80 02 01 88 02 03",
       {{"channel_type", "UL_DCCH"},
        {"ul_dcch_msg", "lte_rrc_measurementReport"},
        {"dl_ccch_msg", "lte_rrc_rrcConnectionSetup"}}},
      {"CellularLteOtaMsg", "90 02 0B", {{"dl_dcch_msg", "(unknown: 11)"}}},
      {"CellularLteOtaMsg", "40 " + kMinusOne, {{"channel_type", "(unknown: -1)"}}},
      {"CellularLteOtaMsg",
       "18 01 32 00 58 01 62 00 68 01 C8 01 01 E8 01 01 A0 02 01 90 02 01",
       {{"dl_dcch_msg", "lte_rrc_dlInformationTransfer"}},
       "90 02 01"},

      {"CellularLteRsrpRsrqSinrHist",
       "08 E8 07 10 3C 20 97 02 2A 03 01 02 03 32 01 04 40 27 4A 01 05 60 27 6A 02 07 08 72 01 09 "
       "78 00 82 01 01 0A 8A 01 01 0B 92 01 01 0C 9A 01 01 0D A2 01 01 0E AA 01 02 AC 02 B0 01 02 "
       "B8 01 01 C2 01 03 13 00 14",
       {{"timestamp", u64(1000)},    {"duration", u32(60)},
        {"min_rsrp_dbm", i32(-140)}, {"rsrp0", list({u32(1), u32(2), u32(3)})},
        {"rsrp1", list({u32(4)})},   {"min_rsrq_db", i32(-20)},
        {"rsrq0", list({u32(5)})},   {"rsrq1", list({})},
        {"min_sinr_dbx2", i32(-20)}, {"sinr0", list({u32(7), u32(8)})},
        {"sinr1", list({u32(9)})},   {"subs_id", u32(0)},
        {"rsrp2", list({u32(10)})},  {"rsrp3", list({u32(11)})},
        {"rsrq2", list({u32(12)})},  {"rsrq3", list({u32(13)})},
        {"sinr2", list({u32(14)})},  {"sinr3", list({u32(300)})},
        {"num_subs", u32(2)},        {"ps_pref", u32(1)},
        {"plmn", bytes("13 00 14")}}},
      {"CellularLteRsrpRsrqSinrHist", "08 E8 07",
       withArrays({{"timestamp", u64(1000)}}, kHistArrays)},
      // Single counts and runs append in payload order; written as one run.
      {"CellularLteRsrpRsrqSinrHist", "28 01 2A 02 02 03 28 04",
       withArrays({{"rsrp0", list({u32(1), u32(2), u32(3), u32(4)})}}, kHistArrays),
       "2A 04 01 02 03 04"},
      {"CellularLteRsrpRsrqSinrHist", "20 03",
       withArrays({{"min_rsrp_dbm", i32(-2)}}, kHistArrays)},
      {"CellularLteRsrpRsrqSinrHist", "60 FF FF FF FF 0F",
       withArrays({{"min_sinr_dbx2", i32(-2147483647 - 1)}}, kHistArrays)},
      {"CellularLteRsrpRsrqSinrHist", "18 01 3A 00 58 01", withArrays({}, kHistArrays), ""},

      {"CellularLteRachAttempt",
       "08 E8 07 18 02 28 01 38 01 40 FB FF FF FF FF FF FF FF FF 01 48 97 02 50 EE 28 58 B9 60 60 "
       "BC D6 68 68 00 70 03 78 01 82 01 03 13 00 14 88 01 00 90 01 01 98 01 01",
       {{"timestamp", u64(1000)},
        {"retx_counter", u32(2)},
        {"rach_result", "LTE_RACH_RESULT_FAIL_AT_MESG2"},
        {"contention_based", boolean(true)},
        {"p_max", i32(-5)},
        {"rsrp", i32(-140)},
        {"earfcn", u32(5230)},
        {"tac", u32(12345)},
        {"cell_id", u32(0x1A2B3C)},
        {"cell_is_apo", boolean(false)},
        {"accb_state", u32(3)},
        {"num_subs", u32(1)},
        {"plmn", bytes("13 00 14")},
        {"subs_id", u32(0)},
        {"scell_index", u32(1)},
        {"tx_power_limited", boolean(true)}}},
      {"CellularLteRachAttempt", "28 00", {{"rach_result", "LTE_RACH_RESULT_SUCCESS"}}},
      {"CellularLteRachAttempt", "28 07", {{"rach_result", "(unknown: 7)"}}},
      // p_max is a plain int32 and rsrp a zigzag sint32: the same varint
      // reads as 3 in one and -2 in the other.
      {"CellularLteRachAttempt", "40 03 48 03", {{"p_max", i32(3)}, {"rsrp", i32(-2)}}},
      {"CellularLteRachAttempt",
       "40 FB FF FF FF 0F",
       {{"p_max", i32(-5)}},
       "40 FB FF FF FF FF FF FF FF FF 01"},
      {"CellularLteRachAttempt", "10 01 20 01 32 00", {}, ""},
  };
  expectWire(cases);
}

// Covers reports that hold lists of histogram rows, with the row classes also read on their own. A
// row read alone uses the same bytes as its body inside the report, without the key and length in
// front, which helps to tell an error in the row from one in the nesting.
TEST(LteStatisticsMessagesTest, StatesHistogramsAndConfigurations) {
  // Rows arrive and are rendered in wire order, and an empty one (2A 00) keeps its place. Names
  // may have gaps: an AGC mode of 2 is "TRAFFIC" and 15 is "OFF", but 7 has no name. The power cap
  // is in tenths and zigzag encoded, so CC 03 is 0x4C + 3 * 128 = 460 and gives 230. StateHist
  // must skip eight bytes after key 21 and four after key 35; a wrong size would make it miss 18
  // 02.
  const std::vector<WireCase> cases = {
      {"CellularLteRrcState", "08 01", {{"timestamp", u64(1)}}},
      {"CellularLteRrcState", "10 08", {{"state", "LTE_RRC_MAX_STATE"}}},
      {"CellularLteRrcState", "10 09", {{"state", "(unknown: 9)"}}},
      {"StateHist",
       "18 09 28 03 38 E8 07",
       {{"rrc_state", "(unknown: 9)"}, {"in_state_count", u32(3)}, {"in_state_ms", u32(1000)}}},
      // 1, 2, 4 and 6 are not defined, whatever their wire type.
      {"StateHist",
       "08 01 12 00 21 00 00 00 00 00 00 00 00 35 00 00 00 00 18 02",
       {{"rrc_state", "LTE_RRC_IDLE_CAMPED"}},
       "18 02"},
      {"CellularLteRrcStateHist",
       "08 E8 07 10 A0 1F 18 01 22 00 2A 04 18 04 28 02 2A 02 18 02 2A 00 30 02 38 01 40 01 4A 02 "
       "13 00",
       {{"timestamp", u64(1000)},
        {"total_duration_ms", u32(4000)},
        {"state_hist", list({dict({{"rrc_state", "LTE_RRC_CONNECTED"}, {"in_state_count", u32(2)}}),
                             dict({{"rrc_state", "LTE_RRC_IDLE_CAMPED"}}), dict({})})},
        {"num_subs", u32(2)},
        {"subs_id", u32(1)},
        {"ps_pref", u32(1)},
        {"plmn", bytes("13 00")}},
       "08 E8 07 10 A0 1F 2A 04 18 04 28 02 2A 02 18 02 2A 00 30 02 38 01 40 01 4A 02 13 00"},
      {"CellularLteRrcStateHist", "10 05", {{"total_duration_ms", u32(5)}}},

      {"CellularLteTxCapHist",
       "08 E8 07 10 3C 18 01 20 02 28 09 32 00 3A 0A 08 42 10 02 20 CC 03 32 01 01 40 01 4A 03 13 "
       "00 14 50 00 58 01",
       {{"timestamp", u64(1000)},
        {"duration", u32(60)},
        {"hw_sku", u32(1)},
        {"hw_product_id", u32(2)},
        {"cap_hist", list({dict({{"band", i32(66)},
                                 {"prox_state", "PROX"},
                                 {"power_cap_10th_dbm", i32(230)},
                                 {"pucch_counter", list({u32(1)})},
                                 {"pusch_counter", list({})}})})},
        {"num_subs", u32(1)},
        {"plmn", bytes("13 00 14")},
        {"subs_id", u32(0)},
        {"ps_pref", u32(1)}},
       "08 E8 07 10 3C 18 01 20 02 3A 0A 08 42 10 02 20 CC 03 32 01 01 40 01 4A 03 13 00 14 50 00 "
       "58 01"},
      {"CellularLteTxCapHist", "10 3C", {{"duration", u32(60)}}},
      {"TxCapHist", "32 03 01 02 03 32 02 04 05 30 06",
       withArrays({{"pucch_counter", list({u32(1), u32(2), u32(3), u32(4), u32(5), u32(6)})}},
                  kTxCapArrays),
       "32 06 01 02 03 04 05 06"},
      // band is int32 (ten bytes for -1), the power cap sint32 (69 is -35).
      {"TxCapHist", "08 " + kMinusOne + " 10 03 20 45",
       withArrays(
           {{"band", i32(-1)}, {"prox_state", "(unknown: 3)"}, {"power_cap_10th_dbm", i32(-35)}},
           kTxCapArrays)},
      {"TxCapHist", "10 01 18 05 2A 00 3A 01 07",
       withArrays({{"prox_state", "INTERMIDIATE"}, {"pusch_counter", list({u32(7)})}},
                  kTxCapArrays),
       "10 01 3A 01 07"},

      {"CellularLteTxRxLevelHist",
       "08 E8 07 10 3C 18 01 22 00 2A 0A 08 01 18 02 20 4F 2A 02 05 06 30 01 3A 0C 08 02 10 02 18 "
       "01 20 EF 01 2A 01 09 40 01 58 01 60 02 68 01 72 03 13 00 14 78 01",
       {{"timestamp", u64(1000)},
        {"duration", u32(60)},
        {"tx_hist", list({dict({{"chan_type", "PUSCH"},
                                {"work_mode", u32(2)},
                                {"min_tx_level", i32(-40)},
                                {"num_tx_level", list({u32(5), u32(6)})}})})},
        {"rx_hist", list({dict({{"agc_mode", "TRAFFIC"},
                                {"antenna", "RX_BOTH"},
                                {"work_mode", u32(1)},
                                {"min_rx_level", i32(-120)},
                                {"num_rx_level", list({u32(9)})}})})},
        {"num_subs", u32(2)},
        {"ps_pref", u32(1)},
        {"plmn", bytes("13 00 14")},
        {"subs_id", u32(1)}},
       "08 E8 07 10 3C 2A 0A 08 01 18 02 20 4F 2A 02 05 06 3A 0C 08 02 10 02 18 01 20 EF 01 2A 01 "
       "09 60 02 68 01 72 03 13 00 14 78 01"},
      {"CellularLteTxRxLevelHist",
       "3A 02 08 02 3A 00 60 01",
       {{"rx_hist", list({dict({{"agc_mode", "TRAFFIC"}, {"num_rx_level", list({})}}),
                          dict({{"num_rx_level", list({})}})})},
        {"num_subs", u32(1)}}},
      // Field 2 is the antenna of a receive row and nothing in a transmit row.
      {"RxHist", "10 01", {{"antenna", "RX_1"}, {"num_rx_level", list({})}}},
      {"TxHist", "10 01", {{"num_tx_level", list({})}}, ""},
      {"TxHist",
       "20 EF 01 28 03 2A 01 04",
       {{"min_tx_level", i32(-120)}, {"num_tx_level", list({u32(3), u32(4)})}},
       "20 EF 01 2A 02 03 04"},
      {"RxHist", "08 07", {{"agc_mode", "(unknown: 7)"}, {"num_rx_level", list({})}}},
      {"RxHist",
       "08 0F 10 03",
       {{"agc_mode", "OFF"}, {"antenna", "(unknown: 3)"}, {"num_rx_level", list({})}}},

      // The fields 12 to 15 of the other family's DRX report are skipped.
      {"CellularLteCdrxConfig",
       "08 E8 07 10 01 18 0A 20 64 28 08 38 C0 02 50 28 58 02 60 04 68 05 70 06 78 07",
       {{"timestamp", u64(1000)},
        {"cell_status", u32(1)},
        {"on_duration_ms", u32(10)},
        {"drx_inactivity_ms", u32(100)},
        {"drx_retx_timer_ms", u32(8)},
        {"long_drx_cycle_ms", u32(320)},
        {"short_drx_cycle_ms", u32(40)},
        {"drx_short_cycle_num", u32(2)}},
       "08 E8 07 10 01 18 0A 20 64 28 08 38 C0 02 50 28 58 02"},
      {"CellularLteCdrxConfig",
       "30 01 38 C0 02 40 01 4A 00",
       {{"long_drx_cycle_ms", u32(320)}},
       "38 C0 02"},
      {"CellularLtePagingCycle",
       "08 E8 07 10 EE 28 18 7B 20 01 2A 00 30 80 0A 38 01 40 02 48 00 52 03 13 00 14",
       {{"timestamp", u64(1000)},
        {"earfcn", u32(5230)},
        {"phy_cell_id", u32(123)},
        {"paging_cycle_ms", u32(1280)},
        {"subs_id", u32(1)},
        {"num_subs", u32(2)},
        {"ps_pref", u32(0)},
        {"plmn", bytes("13 00 14")}},
       "08 E8 07 10 EE 28 18 7B 30 80 0A 38 01 40 02 48 00 52 03 13 00 14"},
      {"CellularLtePagingCycle", "52 00", {{"plmn", bytes("")}}},
  };
  expectWire(cases);
}

// These classes are read by themselves and not inside a report. They sit side by side because the
// same kind of quantity is encoded differently in each, which makes their bytes easy to confuse.
TEST(LteStatisticsMessagesTest, FreeStandingRecordsAndTheirEncodings) {
  // "cell_rsrp" is a plain integer and "rsrp" of LteChannelInfo is zigzag: 03 means 3 in the first
  // and -2 in the second, and -100 takes ten bytes against C7 01. The beam identifiers accept a
  // packed run but are written with a key each, so 1A 03 04 07 09 becomes 18 04 18 07 18 09. This
  // is the opposite of the histogram arrays, which are gathered into one run. The largest rank
  // value checks that the field is unsigned.
  const std::vector<WireCase> cases = {
      {"ServingCellBeamInfo",
       "08 F4 03 10 03 18 04 20 02 28 01 30 9C FF FF FF FF FF FF FF FF 01 38 F6 FF FF FF FF FF FF "
       "FF FF 01 40 A1 FF FF FF FF FF FF FF FF 01 48 E0 EB 25",
       {{"cell_pci", u32(500)},
        {"ssb_index", u32(3)},
        {"rx_beam_id", list({u32(4)})},
        {"num_detected_tx_beams", u32(2)},
        {"antenna_panel_index", u32(1)},
        {"cell_rsrp", i32(-100)},
        {"cell_rsrq", i32(-10)},
        {"rx_beam_rsrp", i32(-95)},
        {"raster_arfcn", u32(620000)}}},
      // Beam identifiers are written one value each, however they came.
      {"ServingCellBeamInfo",
       "1A 03 04 07 09",
       {{"rx_beam_id", list({u32(4), u32(7), u32(9)})}},
       "18 04 18 07 18 09"},
      {"ServingCellBeamInfo",
       "18 04 18 07 18 09",
       {{"rx_beam_id", list({u32(4), u32(7), u32(9)})}}},
      {"ServingCellBeamInfo",
       "30 9C FF FF FF 0F",
       {{"cell_rsrp", i32(-100)}, {"rx_beam_id", list({})}},
       "30 9C FF FF FF FF FF FF FF FF 01"},
      {"ServingCellBeamInfo", "30 03", {{"cell_rsrp", i32(3)}, {"rx_beam_id", list({})}}},
      {"LteChannelInfo",
       "08 C7 01 10 13 18 0A 20 27",
       {{"rsrp", i32(-100)}, {"rsrq", i32(-10)}, {"snr", i32(5)}, {"sinr", i32(-20)}}},
      {"LteChannelInfo", "08 03", {{"rsrp", i32(-2)}}},
      {"LteChannelInfo", "20 27", {{"sinr", i32(-20)}}},
      {"NwUeCapMimoStat",
       "08 01 10 02 18 04 20 04 28 FF FF FF FF 0F",
       {{"nw_mimo_cap", u32(1)},
        {"ue_mimo_cap", u32(2)},
        {"max_ue_rank", u32(4)},
        {"max_rx_ant", u32(4)},
        {"max_schd_mimo_lyr", u32(4294967295u)}}},
  };
  expectWire(cases);
}

// Counts of changes between radio technologies. Most of them are nested entries, some lists and
// some single, and several share a class, so the tests look at which field an entry lands in as
// well as at its content.
TEST(LteStatisticsMessagesTest, InterRatCounts) {
  // Lists are fields 4, 6, 8, 14 and 16; 11 and 12 hold one entry. A second list entry is added, a
  // second single one takes the first one's place: 5A 02 08 01 5A 02 18 02 ends with
  // "success_count" 2 and no "start_count". Entries for 6 and 8 may be interleaved on the wire and
  // are grouped by field when written. Field 16 is where keys reach two bytes, 16 * 8 + 2 = 130 or
  // 82 01, and its flag "ehrpd" turns a 2 into 01 on writing.
  const std::vector<WireCase> cases = {
      // Fields 3, 5, 7, 9, 10, 13 and 15 are not used.
      {"CellularLteIratCount",
       "08 E8 07 10 90 1C 18 01 28 01 38 01 48 01 50 01 68 01 78 01 22 04 08 01 18 02 32 02 08 02 "
       "42 02 08 03 5A 02 08 04 62 02 18 05 72 02 08 02 82 01 02 08 00",
       {{"timestamp", u64(1000)},
        {"duration_seconds", u32(3600)},
        {"from_lte_ho_count",
         list({dict(
             withArrays({{"ho_proc", "LTE_HO_FROM_EUTRAN_PROC_GERAN_HO"}, {"start_count", u32(2)}},
                        kFailureArrays))})},
        {"from_lte_resel_count",
         list({dict(withArrays({{"dest_rat", "LTE_LOG_RAT_GSM"}}, kCauseArrays))})},
        {"from_lte_redir_count",
         list({dict(withArrays({{"dest_rat", "LTE_LOG_RAT_WCDMA"}}, kCauseArrays))})},
        {"wtol_ho_count", dict({{"start_count", u32(4)}, {"failure_count", list({})}})},
        {"wtol_resel_count", dict(withArrays({{"total", u32(5)}}, kFailureArrays))},
        {"wtol_redir_count",
         list({dict(withArrays({{"redir_cause", "WTOL_REDIR_CAUSE_NONE"}}, kEndStatusArrays))})},
        {"ctol_resel_count",
         list({dict({{"ehrpd", boolean(false)}, {"end_status_count", list({})}})})}},
       "08 E8 07 10 90 1C 22 04 08 01 18 02 32 02 08 02 42 02 08 03 5A 02 08 04 62 02 18 05 72 02 "
       "08 02 82 01 02 08 00"},
      // An entry with nothing set is still an entry, written with length 0.
      {"CellularLteIratCount",
       "32 00",
       {{"from_lte_resel_count", list({dict(withArrays({}, kCauseArrays))})}}},
      {"ReFromEutranCount", "", withArrays({}, kCauseArrays)},
      {"ReFromEutranCount", "08 09", withArrays({{"dest_rat", "(unknown: 9)"}}, kCauseArrays)},
      // Entries of one class in fields 6 and 8 fill separate lists, in wire order.
      {"CellularLteIratCount",
       "32 02 08 02 42 02 08 03 32 04 08 02 18 05",
       {{"from_lte_resel_count",
         list({dict(withArrays({{"dest_rat", "LTE_LOG_RAT_GSM"}}, kCauseArrays)),
               dict(withArrays({{"dest_rat", "LTE_LOG_RAT_GSM"}, {"total", u32(5)}},
                               kCauseArrays))})},
        {"from_lte_redir_count",
         list({dict(withArrays({{"dest_rat", "LTE_LOG_RAT_WCDMA"}}, kCauseArrays))})}},
       "32 02 08 02 32 04 08 02 18 05 42 02 08 03"},
      // Field 16 has the key 82 01.
      {"CellularLteIratCount",
       "82 01 04 08 02 18 02",
       {{"ctol_resel_count",
         list({dict(
             {{"ehrpd", boolean(true)}, {"total", u32(2)}, {"end_status_count", list({})}})})}},
       "82 01 04 08 01 18 02"},
      // A second single entry replaces the first one whole.
      {"CellularLteIratCount",
       "5A 02 08 01 5A 02 18 02",
       {{"wtol_ho_count", dict({{"success_count", u32(2)}, {"failure_count", list({})}})}},
       "5A 02 18 02"},
      {"CellularLteIratCount",
       "62 00",
       {{"wtol_resel_count", dict(withArrays({}, kFailureArrays))}}},
      {"HoFromUtranCount",
       "2A 02 01 02 28 03",
       {{"failure_count", list({u32(1), u32(2), u32(3)})}},
       "2A 03 01 02 03"},
      {"HoFromEutranCount",
       "18 05 2A 01 07 30 01 3A 02 08 09",
       {{"start_count", u32(5)},
        {"failure_count", list({u32(7)})},
        {"start_count_ap", u32(1)},
        {"failure_count_ap", list({u32(8), u32(9)})}}},
      {"RedirFromUtranCount",
       "08 01 18 03 2A 01 02 30 01 3A 01 01",
       {{"redir_cause", "WTOL_REDIR_CAUSE_CONN_REJECT"},
        {"total", u32(3)},
        {"end_status_count", list({u32(2)})},
        {"total_ap", u32(1)},
        {"end_status_count_ap", list({u32(1)})}}},
      {"ReselFromUtranCount", "08 01 18 03", withArrays({{"total", u32(3)}}, kFailureArrays),
       "18 03"},
  };
  expectWire(cases);

  // An entry whose length runs past the report fails the read; the entries
  // read before, the failing one included, stay in the list.
  const core::Data bytes = hex("22 02 18 01 22 05 18 02");
  // Through initWithData the damage costs the whole report, including the good first entry.
  EXPECT_EQ(CellularLteIratCount::initWithData(bytes), nullptr);
  CellularLteIratCount report;
  // Reading into an object of one's own shows what the failed read leaves behind. The reader is
  // made from the bytes again and starts at their beginning.
  PBDataReader reader(bytes);
  EXPECT_FALSE(report.readFrom(reader));
  // The second entry announces 5 bytes with 2 left. It counts because entries join the list before
  // their content is read, so after a failure the last entry can't be relied on. An assertion is
  // needed here, as the next line indexes the list.
  ASSERT_EQ(report.fromLteHoCountsCount(), 2u);
  EXPECT_EQ(report.fromLteHoCountAtIndex(0)->startCount(), 1u);
  // Field 8 uses the same entry class as field 6. What separates reselections from redirections is
  // the list they are in, not their type.
  EXPECT_EQ(&CellularLteIratCount::fromLteRedirCountType(), &ReFromEutranCount::classObject());
}

// Follows CellMetric from single arrays up to its use as a nested entry, then does the same for
// the system information blocks. The main points are number width, the unpacked form of the arrays
// and replacement of single entries.
TEST(LteStatisticsMessagesTest, CellMetricsAndSystemInformation) {
  // Widths show at 2^32, sent as 80 80 80 80 10. A 64-bit array keeps 4294967296, a 32-bit one
  // keeps the low half, 0, and still has one element, written as 48 00. Packed input is split on
  // writing, so 2A 03 03 AC 02 comes back as 28 03 28 AC 02 for the counts 3 and 300. In
  // LteCellMetric the total is a single entry: of two, the later stays and "elapsed_ms" from the
  // earlier is gone.
  const std::vector<WireCase> cases = {
      // The eight arrays are written one keyed value per element.
      {"CellMetric", "28 03 28 AC 02",
       withArrays({{"sf_scheduled_by_state", list({u32(3), u32(300)})}}, kCellMetricArrays)},
      {"CellMetric", "2A 03 03 AC 02",
       withArrays({{"sf_scheduled_by_state", list({u32(3), u32(300)})}}, kCellMetricArrays),
       "28 03 28 AC 02"},
      {"CellMetric", "40 80 80 80 80 10",
       withArrays({{"size_tb_total_by_type", list({u64(4294967296u)})}}, kCellMetricArrays)},
      {"CellMetric", "32 06 80 80 80 80 10 01 30 02",
       withArrays({{"size_tb_total_by_state", list({u64(4294967296u), u64(1), u64(2)})}},
                  kCellMetricArrays),
       "30 80 80 80 80 10 30 01 30 02"},
      {"CellMetric", "50 FF FF FF FF FF FF FF FF FF 01",
       withArrays({{"ul_size_tb_total_by_state", list({u64(18446744073709551615u)})}},
                  kCellMetricArrays)},
      // The 32-bit arrays keep the low 32 bits.
      {"CellMetric", "48 80 80 80 80 10 5A 02 01 02",
       withArrays({{"ul_sf_scheduled_by_state", list({u32(0)})},
                   {"ul_sf_scheduled_by_type", list({u32(1), u32(2)})}},
                  kCellMetricArrays),
       "48 00 58 01 58 02"},
      {"CellMetric", "08 E8 07 10 64 18 01 22 00 62 01 05",
       withArrays({{"elapsed_ms", u32(1000)},
                   {"wakeup_ms", u32(100)},
                   {"ul_size_tb_total_by_type", list({u64(5)})}},
                  kCellMetricArrays),
       "08 E8 07 10 64 60 05"},
      {"LteCellMetric", "08 01", {{"event", u32(1)}}},
      {"LteCellMetric",
       "22 02 08 03 22 00 3A 00 4A 02 08 05",
       {{"cell", list({dict({{"band", u32(3)}}), dict({})})},
        {"total_metric", emptyCellMetric()},
        {"activated_metric", dict(withArrays({{"elapsed_ms", u32(5)}}, kCellMetricArrays))}}},
      {"LteCellMetric",
       "3A 02 08 01 3A 02 10 02",
       {{"total_metric", dict(withArrays({{"wakeup_ms", u32(2)}}, kCellMetricArrays))}},
       "3A 02 10 02"},
      {"CellularLteCellMetric", "52 00", {{"lte_metrics", list({dict({})})}}},
      {"CellularLteCellMetric",
       "08 01 10 FF FF FF FF 0F 18 3C 20 B6 02 28 84 02 30 01 38 01 40 01 4A 00 52 02 08 02",
       {{"timestamp", u64(1)},
        {"version", u32(4294967295u)},
        {"duration_seconds", u32(60)},
        {"mcc", u32(310)},
        {"mnc", u32(260)},
        {"lte_metrics", list({dict({{"event", u32(2)}})})}},
       "08 01 10 FF FF FF FF 0F 18 3C 20 B6 02 28 84 02 52 02 08 02"},
      {"CellConfig",
       "08 03 10 EE 28 18 01 20 02 28 09 30 64",
       {{"band", u32(3)},
        {"dl_freq", u32(5230)},
        {"state", u32(1)},
        {"ul_state", u32(2)},
        {"dl_bw", u32(100)}},
       "08 03 10 EE 28 18 01 20 02 30 64"},

      {"CellularLteSysInfoBlocks",
       "08 E8 07 10 BC D6 68 18 EE 28 20 7B 28 07 3A 07 08 01 10 02 22 01 AA 4A 05 08 01 12 01 BB "
       "4A 02 08 02 78 01 90 01 0D 98 01 B9 60 A0 01 B6 02 A8 01 84 02 B0 01 03",
       {{"timestamp", u64(1000)},
        {"cell_id", u32(0x1A2B3C)},
        {"freq", u32(5230)},
        {"phy_cell_id", u32(123)},
        {"value_tag", u32(7)},
        {"mib", dict({{"sub_carrier_spacing", u32(1)},
                      {"ssb_sub_carrier_offset", u32(2)},
                      {"mib_content", bytes("AA")}})},
        {"sib", list({dict({{"bit_mask", u32(1)}, {"content", bytes("BB")}}),
                      dict({{"bit_mask", u32(2)}})})},
        {"subs_id", u32(1)},
        {"freq_band_ind", u32(13)},
        {"tracking_area_code", u32(12345)},
        {"sel_plmn_mcc", u32(310)},
        {"sel_plmn_mnc", u32(260)},
        {"num_mnc_digits", u32(3)}}},
      // A second mib replaces the first, not merged into it.
      {"CellularLteSysInfoBlocks",
       "3A 02 08 01 3A 02 10 02",
       {{"mib", dict({{"ssb_sub_carrier_offset", u32(2)}})}},
       "3A 02 10 02"},
      {"CellularLteSysInfoBlocks",
       "78 01 90 01 0D B0 01 02",
       {{"subs_id", u32(1)}, {"freq_band_ind", u32(13)}, {"num_mnc_digits", u32(2)}}},
      {"CellularLteSysInfoBlocks", "30 01 42 00 50 01 72 00 80 01 01 8A 01 00", {}, ""},
      {"CellularLteSysInfoBlocks",
       "3A 02 22 00 4A 02 12 00",
       {{"mib", dict({{"mib_content", bytes("")}})},
        {"sib", list({dict({{"content", bytes("")}})})}}},
      {"Mib",
       "08 01 18 05 22 02 AA BB",
       {{"sub_carrier_spacing", u32(1)}, {"mib_content", bytes("AA BB")}},
       "08 01 22 02 AA BB"},
      {"Sib",
       "08 FF FF FF FF 0F 12 01 01",
       {{"bit_mask", u32(4294967295u)}, {"content", bytes("01")}}},
  };
  expectWire(cases);
}

// Pins down two things callers tend to mix up: the number a getter answers when its field was
// never set, and the number a text lookup answers when nothing matches. Neither can be told from a
// real value by looking at the number.
TEST(LteStatisticsMessagesTest, GetterDefaultsAndNameLookups) {
  // A row is a label for the failure message, the number obtained and the number expected. The
  // fallback is 0 in these tables apart from the channel type, whose numbers begin at 8 with
  // BCCH_BCH. Rendered text for an unknown number doesn't convert back: "(unknown: 3)" gives 8,
  // not 3. Matching is exact, so "INTERMIDIATE" must be spelled as in the table to give 1, and
  // correcting it there would change what existing text converts to.
  expectLookups({
      // The channel table has no 0: an unset channel reads 8.
      {"channelType unset", CellularLteOtaMsg().channelType(), 8},
      {"StringAsChannelType unknown text", CellularLteOtaMsg::StringAsChannelType("(unknown: 3)"),
       8},
      {"StringAsChannelType", CellularLteOtaMsg::StringAsChannelType("BCCH_DL_SCH"), 9},
      {"mcchMsg unset", CellularLteOtaMsg().mcchMsg(), 0},
      {"StringAsMcchMsg", CellularLteOtaMsg::StringAsMcchMsg("lte_rrc_MBMSCountingRequest_r10"), 1},
      {"StringAsUlCcchMsg", CellularLteOtaMsg::StringAsUlCcchMsg("lte_rrc_rrcConnectionRequest"),
       1},
      {"StringAsUlDcchMsg",
       CellularLteOtaMsg::StringAsUlDcchMsg("lte_rrc_mbmsInterestIndication_r11"), 18},
      {"StringAsDlCcchMsg case", CellularLteOtaMsg::StringAsDlCcchMsg("lte_rrc_rrcconnectionsetup"),
       0},
      {"StringAsDlDcchMsg unknown", CellularLteOtaMsg::StringAsDlDcchMsg("lte_rrc_paging"), 0},
      {"StringAsDlDcchMsg",
       CellularLteOtaMsg::StringAsDlDcchMsg("lte_rrc_loggedMeasurementConfiguration_r10"), 10},
      {"rachResult unset", CellularLteRachAttempt().rachResult(), 0},
      {"StringAsRachResult MESG4",
       CellularLteRachAttempt::StringAsRachResult("LTE_RACH_RESULT_FAIL_AT_MESG4"), 3},
      {"StringAsRachResult CTT",
       CellularLteRachAttempt::StringAsRachResult("LTE_RACH_RESULT_FAIL_AT_MESG4_CTT"), 2},
      {"StringAsRachResult unknown",
       CellularLteRachAttempt::StringAsRachResult("LTE_RACH_RESULT_FAIL"), 0},
      {"state unset", CellularLteRrcState().state(), 0},
      {"hasState unset", CellularLteRrcState().hasState(), 0},
      {"StringAsState case", CellularLteRrcState::StringAsState("lte_rrc_idle_camped"), 0},
      {"StringAsState max", CellularLteRrcState::StringAsState("LTE_RRC_MAX_STATE"), 8},
      {"StringAsRrcState", StateHist::StringAsRrcState("LTE_RRC_CLOSING"), 7},
      {"StringAsRrcState case", StateHist::StringAsRrcState("LTE_RRC_Closing"), 0},
      {"proxState unset", TxCapHist().proxState(), 0},
      {"StringAsProxState", TxCapHist::StringAsProxState("INTERMIDIATE"), 1},
      {"StringAsProxState spelt right", TxCapHist::StringAsProxState("INTERMEDIATE"), 0},
      {"StringAsProxState PROX", TxCapHist::StringAsProxState("PROX"), 2},
      {"StringAsChanType PUCCH", TxHist::StringAsChanType("PUCCH"), 0},
      {"StringAsChanType PUSCH", TxHist::StringAsChanType("PUSCH"), 1},
      {"StringAsChanType case", TxHist::StringAsChanType("pusch"), 0},
      {"StringAsAgcMode OFF", RxHist::StringAsAgcMode("OFF"), 15},
      {"StringAsAgcMode unknown", RxHist::StringAsAgcMode("ON"), 0},
      {"antenna unset", RxHist().antenna(), 0},
      {"StringAsAntenna", RxHist::StringAsAntenna("RX_BOTH"), 2},
      {"hoProc unset", HoFromEutranCount().hoProc(), 0},
      {"StringAsHoProc", HoFromEutranCount::StringAsHoProc("LTE_HO_FROM_EUTRAN_PROC_E1XCSFB"), 3},
      {"StringAsDestRat", ReFromEutranCount::StringAsDestRat("LTE_LOG_RAT_TDS"), 5},
      {"StringAsDestRat unknown", ReFromEutranCount::StringAsDestRat("LTE_LOG_RAT_NR"), 0},
      {"StringAsRedirCause", RedirFromUtranCount::StringAsRedirCause("WTOL_REDIR_CAUSE_NONE"), 2},
  });

  // The fallbacks have names of their own, so rendering an unset getter yields a normal looking
  // channel or procedure. Code that needs to know whether the field was sent has to ask for its
  // presence.
  EXPECT_EQ(CellularLteOtaMsg::channelTypeAsString(CellularLteOtaMsg().channelType()), "BCCH_BCH");
  EXPECT_EQ(HoFromEutranCount::hoProcAsString(HoFromEutranCount().hoProc()),
            "LTE_HO_FROM_EUTRAN_PROC_UTRA_HO");

  // Set to its default, the channel is present and written.
  CellularLteOtaMsg ota;
  // The getter would answer 8 at this point, yet the dictionary has no entry: rendering goes by
  // presence and not by value.
  EXPECT_FALSE(ota.dictionaryRepresentation().count("channel_type"));
  ota.setChannelType(CellularLteOtaMsg::BCCH_BCH);
  EXPECT_EQ(ota.dictionaryRepresentation().at("channel_type"), core::Value("BCCH_BCH"));
  // 40 is field 8 with type 0 and 08 the value. Leaving out fields that equal their default would
  // produce no bytes here and lose the channel on the way.
  EXPECT_EQ(hexOf(ota.data()), "40 08");
}

// Merging combines two objects and follows other rules than reading two copies of a field from
// bytes. Arrays are joined, the receiver's elements first, and single entries are merged field by
// field, where a second copy on the wire would replace the first.
TEST(LteStatisticsMessagesTest, MergingAppendsCountsAndMergesSingleEntries) {
  CellularLteRsrpRsrqSinrHist a;
  CellularLteRsrpRsrqSinrHist b;
  for (std::uint32_t v : {1u, 2u, 3u}) a.addRsrp0(v);
  for (std::uint32_t v : {4u, 5u, 6u}) b.addRsrp0(v);
  a.mergeFrom(b);
  // The next check builds a vector from a bare pointer and a length of 6. If fewer elements were
  // there it would read past the end, so a wrong count has to end the test first.
  ASSERT_EQ(a.rsrp0sCount(), 6u);
  EXPECT_EQ(std::vector<std::uint32_t>(a.rsrp0s(), a.rsrp0s() + 6),
            (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
  // Valid indexes are 0 to 5, and 6 equals the count. This is the first index that has to be
  // refused, where an off-by-one in the bounds check would show.
  EXPECT_THROW(a.rsrp0AtIndex(6), std::out_of_range);

  CellMetric m;
  // 2^40 has no bits in its low half, so an array or a merge that passed through 32 bits would
  // turn it into 0. The constant starts as a 64-bit number because shifting a plain int this far
  // is undefined.
  m.addSizeTbTotalByState(std::uint64_t{1} << 40);
  CellMetric other;
  other.addSizeTbTotalByState(7);
  m.mergeFrom(other);
  ASSERT_EQ(m.sizeTbTotalByStatesCount(), 2u);
  EXPECT_EQ(m.sizeTbTotalByStateAtIndex(0), std::uint64_t{1} << 40);
  EXPECT_EQ(m.sizeTbTotalByStateAtIndex(1), 7u);
  // The text of the exception matters here as well as its type, and EXPECT_THROW doesn't hand out
  // the caught object, so it is caught by hand.
  try {
    m.sizeTbTotalByStateAtIndex(2);
    // Reached if the call returns normally; without it a missing exception would let the test pass
    // unnoticed.
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "idx (2) is out of range (2)");
  }

  // A single message field merges into the own entry, or takes the other's.
  const auto mine = CellularLteIratCount::initWithData(hex("5A 05 08 01 2A 01 07"));
  // The two reports overlap in field 11. The receiver, read above, has "start_count" 1 and a
  // failure 7 there; this one has "success_count" 2 and a failure 8, and adds an entry in field 12
  // that the receiver lacks.
  const auto theirs = CellularLteIratCount::initWithData(hex("5A 04 18 02 28 08 62 02 18 05"));
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(theirs, nullptr);
  // In field 11 both scalars survive, since each side set a different one, and the failures join
  // to 7, 8. Field 12 is taken over with its total of 5. Had the entry been replaced as in
  // reading, 1 and 7 would be missing.
  mine->mergeFrom(*theirs);
  EXPECT_TRUE(sameValue(
      core::Value(mine->dictionaryRepresentation()),
      dict({{"wtol_ho_count", dict({{"start_count", u32(1)},
                                    {"success_count", u32(2)},
                                    {"failure_count", list({u32(7), u32(8)})}})},
            {"wtol_resel_count", dict(withArrays({{"total", u32(5)}}, kFailureArrays))}})));

  // The same rule one step deeper, with entries built by setters instead of read from bytes, so
  // the result doesn't depend on the reader.
  LteCellMetric entry;
  auto total = std::make_shared<CellMetric>();
  total->setElapsedMs(10);
  entry.setTotalMetric(total);
  LteCellMetric later;
  auto laterTotal = std::make_shared<CellMetric>();
  laterTotal->setWakeupMs(3);
  laterTotal->addSfScheduledByType(4);
  later.setTotalMetric(laterTotal);
  entry.mergeFrom(later);
  // Neither side had this entry. Merging must not create an empty one, which would render as a
  // dictionary and be written with length 0.
  EXPECT_FALSE(entry.hasConfiguredMetric());
  // 3A is field 7, the total, with 6 bytes: 08 0A is the 10 ms set on the receiver, 10 03 the 3
  // from the other side and 38 04 the value added to its array. One entry with the fields of both
  // proves the merge went inside it.
  EXPECT_EQ(hexOf(entry.data()), "3A 06 08 0A 10 03 38 04");
}

// A report wrapped in a field numbered as a metric ID reads as the bare
// report: the wrapper gives only a logged key and length.
TEST(LteStatisticsMessagesTest, ReportsWrappedInTheirMetricIds) {
  // A row gives the class, the metric ID, the bare report and the expected log line. The ID is
  // logged in hex and the length in decimal: 803010 is c40c2 and its report has 8 bytes, while the
  // random access row has 16. Changing the bytes of a row means counting them again for the text.
  // The wrapper's length is logged but sets no limit for the fields inside, which are read as
  // fields of the report itself.
  expectWrappedReadAsBare({
      {"CellularLteScellInfo", 803010, "08 E8 07 10 7B B8 01 01", "Unknown tag: c40c2:8"},
      {"CellularLteOtaMsg", 803011, "08 E8 07 40 0D 90 02 04", "Unknown tag: c40c3:8"},
      {"CellularLteRsrpRsrqSinrHist", 806660, "20 97 02 2A 03 01 02 03 82 01 01 0A",
       "Unknown tag: c4f04:12"},
      {"CellularLteRachAttempt", 803104, "28 01 40 FB FF FF FF FF FF FF FF FF 01 48 97 02",
       "Unknown tag: c4120:16"},
      {"CellularLteRrcStateHist", 0xC4F12, "10 05 2A 02 18 04", "Unknown tag: c4f12:6"},
  });
}

}  // namespace
