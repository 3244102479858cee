// The WCDMA reports and their elements, from the bytes the baseband sends:
// what each field reads as, how the dictionary shows it and how the message
// writes it back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/messages/MessageTestCases.h"
#include "app/messages/gen/CellularGsmWcdmaCellInfo.h"
#include "app/messages/gen/CellularUmtsRrcStateHist.h"
#include "app/messages/gen/CellularWcdmaRrcConnCount.h"
#include "app/messages/gen/CellularWcdmaRrcState.h"
#include "app/messages/gen/CellularWcdmaTxRxHist.h"
#include "app/messages/gen/CellularWcdmaTxRxHistV2.h"
#include "app/messages/gen/KCellularWcdmaCellInfo.h"
#include "app/messages/gen/KCellularWcdmaNbrCellMeas.h"
#include "app/messages/gen/KCellularWcdmaRrcConnectionState.h"
#include "app/messages/gen/KCellularWcdmaScellMeasurement.h"
#include "app/messages/gen/KCellularWcdmaSelReselCellInfo.h"
#include "app/messages/gen/KCellularWcdmaTxPower.h"
#include "app/messages/gen/RrcConnReqRel.h"
#include "platform/log/Capture.h"

namespace {

using namespace messages::testing;
using ::testing::ElementsAre;

// The last row sends the twelve fields in descending key order and expects them back in ascending
// order, so the writer works from field numbers and not from arrival order. A field sent as 0,
// such as the subscription in "10 00", is still present: it is shown and written back, unlike a
// field that was absent.
TEST(WcdmaMessagesTest, ServingCellInformation) {
  const char* ci = "KCellularWcdmaCellInfo";
  // A row holds the class name, the incoming bytes, the expected dictionary and the bytes expected
  // back. Keys are the field number shifted left by three, plus the wire type: 40 is 8 << 3, so
  // field 8 as a varint. In "40 A8 01" the value is 0x28 + (1 << 7) = 168, a named band, while the
  // value 2 has no name yet still goes back unchanged. Unknown fields are missing from both the
  // dictionary and the output.
  expectWire({
      // The subscription is field 2 here; 15 is unknown, so are 11 and 12.
      {ci, "10 05", {{"subs_id", u32(5)}}, "10 05"},
      {ci, "78 05", {}, ""},
      {ci, "58 01 60 02 20 B8 03", {{"mcc", u32(440)}}, "20 B8 03"},
      {ci, "40 02", {{"wcdma_band", "(unknown: 2)"}}, "40 02"},
      {ci, "40 A8 01", {{"wcdma_band", "SYS_BAND_UMTS_BAND6"}}, "40 A8 01"},
      {ci, "40 " + kMinusOne, {{"wcdma_band", "(unknown: -1)"}}, "40 " + kMinusOne},
      // Only the four values of this class's own table are named.
      {ci, "70 04", {{"hspa", "(unknown: 4)"}}, "70 04"},
      {ci, "70 " + kMinusOne, {{"hspa", "(unknown: -1)"}}, "70 " + kMinusOne},
      {ci,
       "70 01 68 02 50 D2 01 48 C2 52 40 50 38 0F 30 E8 07 28 0A 20 B8 03 18 01 10 00 08 07",
       {{"timestamp", u64(7)},
        {"subs_id", u32(0)},
        {"num_subs", u32(1)},
        {"mcc", u32(440)},
        {"mnc", u32(10)},
        {"lac", u32(1000)},
        {"cell_id", u32(15)},
        {"wcdma_band", "SYS_BAND_WCDMA_I_IMT_2000"},
        {"dl_uarfcn", u32(10562)},
        {"psc", u32(210)},
        {"num_mnc_digits", u32(2)},
        {"hspa", "SYS_HS_IND_HSDPA_SUPP_CELL"}},
       "08 07 10 00 18 01 20 B8 03 28 0A 30 E8 07 38 0F 40 50 48 C2 52 50 D2 01 68 02 70 01"},
  });
}

// Signal and power levels are zigzag numbers, where an odd n stands for -(n + 1) / 2 and an even n
// for n / 2. C7 01 is 0x47 + 128 = 199 and reads as -100; in the power elements 03 reads as -2 and
// 04 as 2. The frame index is a plain unsigned number, so 07 stays 7.
TEST(WcdmaMessagesTest, ServingCellMeasurementAndTransmitPower) {
  const char* meas = "KCellularWcdmaScellMeasurement";
  const char* power = "KCellularWcdmaTxPower";
  // The ten-byte varint in the second row has just bit 63 set: nine bytes of 80 carry 63 zero bits
  // and the final 01 lands above them. A reader that cut the value to 32 bits before testing it
  // would see 0 and give false. The row with the reversed element shows that nested elements are
  // also rewritten in field order.
  expectWire({
      // Any non-zero varint is YES and goes back as 1; an empty element
      // still counts.
      {meas,
       "10 02 1A 03 08 C7 01 1A 02 10 03 1A 00 78 01",
       {{"connected_mode", boolean(true)},
        {"rx_info", list({dict({{"rssi", i32(-100)}}), dict({{"rscp", i32(-2)}}), dict({})})},
        {"subs_id", u32(1)}},
       "10 01 1A 03 08 C7 01 1A 02 10 03 1A 00 78 01"},
      {meas, "10 80 80 80 80 80 80 80 80 80 01", {{"connected_mode", boolean(true)}}, "10 01"},
      {meas, "10 00", {{"connected_mode", boolean(false)}}, "10 00"},
      {meas, "08 05", {{"timestamp", u64(5)}}, "08 05"},
      {meas,
       "1A 08 20 04 18 03 10 02 08 01",
       {{"rx_info",
         list({dict(
             {{"rssi", i32(-1)}, {"rscp", i32(1)}, {"ecno", i32(-2)}, {"frame_index", u32(4)}})})}},
       "1A 08 08 01 10 02 18 03 20 04"},
      // Here field 2 is the element list; the subscription is field 15.
      {power,
       "12 04 08 03 10 05 12 02 18 07 12 00 12 02 08 04 78 09",
       {{"tx_power_info",
         list({dict({{"dpcch_tx_power", i32(-2)}, {"total_tx_power", i32(-3)}}),
               dict({{"frame_index", u32(7)}}), dict({}), dict({{"dpcch_tx_power", i32(2)}})})},
        {"subs_id", u32(9)}},
       "12 04 08 03 10 05 12 02 18 07 12 00 12 02 08 04 78 09"},
      {power, "08 0C", {{"timestamp", u64(12)}}, "08 0C"},
  });
}

// The three tables run to 10, 22 and 27, so a new table row must move both the last-row case and
// the one-past-the-end case. The configuration rows check two varint forms: 80 08 is 8 << 7 = 1024
// milliseconds, and a boolean sent as 2 goes back as 1.
TEST(WcdmaMessagesTest, RrcConnectionStateAndConfiguration) {
  const char* state = "KCellularWcdmaRrcConnectionState";
  const char* config = "KCellularWcdmaRrcConfiguration";
  // Keys 10, 18 and 20 are fields 2, 3 and 4, all carrying -1. The string serves as both input and
  // expected output, which makes the row fail if a value without a name is dropped, clamped or
  // written in a different length.
  const std::string minusOnes = "10 " + kMinusOne + " 18 " + kMinusOne + " 20 " + kMinusOne;
  expectWire({
      // One past the end of each table, and -1.
      {state,
       "10 0B 18 17 20 1C",
       {{"state", "(unknown: 11)"},
        {"establishment_cause", "(unknown: 23)"},
        {"release_cause", "(unknown: 28)"}},
       "10 0B 18 17 20 1C"},
      {state,
       minusOnes,
       {{"state", "(unknown: -1)"},
        {"establishment_cause", "(unknown: -1)"},
        {"release_cause", "(unknown: -1)"}},
       minusOnes},
      // The last row of each table.
      {state,
       "10 0A 18 16 20 1B",
       {{"state", "KWCDMA_RRC_CONN_STATE_SCRI_SENT"},
        {"establishment_cause", "KRRC_EST_DELAY_TOLERANT_ACCESS"},
        {"release_cause", "KRRC_REL_RLC_LINK_ERROR"}},
       "10 0A 18 16 20 1B"},
      {state,
       "78 02 20 00 18 09 10 07 08 01",
       {{"timestamp", u64(1)},
        {"state", "KWCDMA_RRC_CONN_STATE_CELL_DCH"},
        {"establishment_cause", "KRRC_EST_EMERGENCY_CALL"},
        {"release_cause", "KRRC_REL_OTHER_CAUSE"},
        {"subs_id", u32(2)}},
       "08 01 10 07 18 09 20 00 78 02"},
      {state, "28 01 70 01 10 01", {{"state", "KWCDMA_RRC_CONN_STATE_INACTIVE"}}, "10 01"},
      {config, "18 02", {{"is_mimo_configured", boolean(true)}}, "18 01"},
      {config, "78 03", {{"subs_id", u32(3)}}, "78 03"},
      {config,
       "78 01 20 00 18 01 10 80 08 08 05",
       {{"timestamp", u64(5)},
        {"drx_cycle_length_ms", u32(1024)},
        {"is_mimo_configured", boolean(true)},
        {"is_dc_configured", boolean(false)},
        {"subs_id", u32(1)}},
       "08 05 10 80 08 18 01 20 00 78 01"},
  });
}

// The subscription is field 15 in this class. The key F8 07 is 0x78 + (7 << 7) = 1016 = 127 << 3,
// so it means field 127, which is unknown here although the selection report keeps its
// subscription there.
TEST(WcdmaMessagesTest, NeighbourCellMeasurements) {
  const char* nbr = "KCellularWcdmaNbrCellMeas";
  // Element lengths are worked out again on writing. The GSM element arrives as six bytes, loses
  // the two bytes of its unknown field 4 and leaves with length 04. In the LTE element E4 12 is
  // 100 + (18 << 7) = 2404, while D7 01 is 215 and, being zigzag, reads as -108.
  expectWire({
      // Interleaved lists leave grouped by field, each in arrival order.
      {nbr,
       "12 02 08 01 12 02 08 02 1A 02 18 05 12 02 08 03 78 04",
       {{"meas_utra_result", list({dict({{"uarfcn", u32(1)}}), dict({{"uarfcn", u32(2)}}),
                                   dict({{"uarfcn", u32(3)}})})},
        {"meas_gsm_result", list({dict({{"rxlev", u32(5)}})})},
        {"subs_id", u32(4)}},
       "12 02 08 01 12 02 08 02 12 02 08 03 1A 02 18 05 78 04"},
      // RSCP is zigzag, Ec/No a plain unsigned number.
      {nbr,
       "12 0D 28 C7 01 20 0A 18 D2 01 10 01 08 C2 52",
       {{"meas_utra_result", list({dict({{"uarfcn", u32(10562)},
                                         {"band", u32(1)},
                                         {"psc", u32(210)},
                                         {"ecno", u32(10)},
                                         {"rscp", i32(-100)}})})}},
       "12 0D 08 C2 52 10 01 18 D2 01 20 0A 28 C7 01"},
      {nbr,
       "22 0D 28 13 20 D7 01 18 03 10 C8 01 08 E4 12",
       {{"meas_lte_result", list({dict({{"earfcn", u32(2404)},
                                        {"phy_cell_id", u32(200)},
                                        {"eutra_band", u32(3)},
                                        {"rsrp", i32(-108)},
                                        {"rsrq", i32(-10)}})})}},
       "22 0D 08 E4 12 10 C8 01 18 03 20 D7 01 28 13"},
      // Field 1 of an element is its frequency, never a timestamp; field 4
      // of a GSM element is unknown.
      {nbr,
       "1A 06 08 11 20 01 18 05",
       {{"meas_gsm_result", list({dict({{"arfcn", u32(17)}, {"rxlev", u32(5)}})})}},
       "1A 04 08 11 18 05"},
      {nbr, "F8 07 01", {}, ""},
      {nbr, "08 09", {{"timestamp", u64(9)}}, "08 09"},
  });
}

// Unknown keys next to known ones catch a reader that mixes up neighbouring numbers. Keys 70, 80
// 01, A0 01, F0 07 and 80 08 are fields 14, 16, 20, 126 and 128; with all of them present the
// dictionary and the output must still be empty.
TEST(WcdmaMessagesTest, CellSelectionAndReselection) {
  const char* sel = "KCellularWcdmaSelReselCellInfo";
  // Key 2A is field 5 as a length-prefixed run and 28 is the same field as a single varint. An
  // empty run, "2A 00", adds no values, so the list is not shown and no key is written for it. "2A
  // 03 01 04" promises three bytes and holds two; the closing false marks such cut-off input, and
  // the two values that did arrive are not expected in the dictionary.
  expectWire({
      // Packed and unpacked field 5 append to one list, which leaves packed.
      {sel, "2A 02 01 04 28 08", {{"multi_band_info", u32s({1, 4, 8})}}, "2A 03 01 04 08"},
      {sel, "2A 00 08 01", {{"timestamp", u64(1)}}, "08 01"},
      {sel, "2A 03 01 04", {}, "", {}, false},
      // The subscription is field 127, a two-byte key; 15 is unknown.
      {sel, "F8 07 05", {{"subs_id", u32(5)}}, "F8 07 05"},
      {sel, "78 05", {}, ""},
      {sel, "20 01", {{"duplex_mode", "TDD"}}, "20 01"},
      {sel, "20 02", {{"duplex_mode", "(unknown: 2)"}}, "20 02"},
      {sel, "48 07", {{"s_rxlev", i32(-4)}}, "48 07"},
      {sel, "70 01 A0 01 01 80 01 02 F0 07 03 80 08 04", {}, ""},
      {sel,
       "B2 01 04 18 01 08 02",
       {{"eutra_prio_info", list({dict({{"earfcn", u32(2)}})})}},
       "B2 01 02 08 02"},
      {sel,
       "F8 07 01 C2 01 02 08 05 BA 01 04 08 0A 10 03 B2 01 02 10 07 A8 01 04 68 03 60 05 58 02 "
       "50 01 48 07 40 01 38 00 30 01 28 03 20 01 18 01 10 00 08 09",
       {{"timestamp", u64(9)},
        {"hsdpa_capable", u32(0)},
        {"edch_capable", u32(1)},
        {"duplex_mode", "TDD"},
        {"multi_band_info", u32s({3})},
        {"ims_emergency_support", u32(1)},
        {"cell_barred", u32(0)},
        {"fach_meas_occ_info_present", u32(1)},
        {"s_rxlev", i32(-4)},
        {"s_qual", i32(-1)},
        {"s_intrasearch", i32(1)},
        {"s_intersearch", i32(-3)},
        {"s_search_rat", i32(-2)},
        {"s_cell_prio", u32(4)},
        {"eutra_prio_info", list({dict({{"prio", u32(7)}})})},
        {"utra_prio_info", list({dict({{"uarfcn", u32(10)}, {"prio", u32(3)}})})},
        {"gsm_prio_info", list({dict({{"arfcn", u32(5)}})})},
        {"subs_id", u32(1)}},
       "08 09 10 00 18 01 20 01 2A 01 03 30 01 38 00 40 01 48 07 50 01 58 02 60 05 68 03 A8 01 04 "
       "B2 01 02 10 07 BA 01 04 08 0A 10 03 C2 01 02 08 05 F8 07 01"},
  });
}

// In the connection state report, fields 5 to 11 are a gap between the duration and the number of
// subscriptions, and the third row fills the whole gap. The network identity is raw bytes and is
// compared as such, so AB CD must come back without being read as numbers.
TEST(WcdmaMessagesTest, RrcStateStatistics) {
  const char* state = "CellularWcdmaRrcState";
  const char* hist = "CellularUmtsRrcStateHist";
  // The histogram row with "2A 08" sends an element made up of nothing but unknown fields 1, 2, 4
  // and 6. Its contents go but the element stays, leaving as "2A 00", because dropping it would
  // change the number of entries in the list.
  expectWire({
      {state,
       "10 06 18 " + kMinusOne,
       {{"rrc_state", "(unknown: 6)"}, {"new_rrc_state", "(unknown: -1)"}},
       "10 06 18 " + kMinusOne},
      {state, "20 05", {{"prev_state_dur_ms", u32(5)}}, "20 05"},
      {state, "28 01 30 02 38 03 40 04 48 05 50 06 58 07 60 01", {{"num_subs", u32(1)}}, "60 01"},
      {state,
       "78 01 72 02 AB CD 68 03 60 02 20 10 18 05 10 03 08 01",
       {{"timestamp", u64(1)},
        {"rrc_state", "WCDMA_RRC_STATE_CELL_DCH"},
        {"new_rrc_state", "WCDMA_RRC_STATE_URA_PCH"},
        {"prev_state_dur_ms", u32(16)},
        {"num_subs", u32(2)},
        {"ps_pref", u32(3)},
        {"plmn", bytes("AB CD")},
        {"subs_id", u32(1)}},
       "08 01 10 03 18 05 20 10 60 02 68 03 72 02 AB CD 78 01"},
      // The elements name their states from the LTE table.
      {hist,
       "2A 02 18 04 2A 04 28 02 38 64 2A 02 18 09",
       {{"state_hist", list({dict({{"rrc_state", "LTE_RRC_CONNECTED"}}),
                             dict({{"in_state_count", u32(2)}, {"in_state_ms", u32(100)}}),
                             dict({{"rrc_state", "(unknown: 9)"}})})}},
       "2A 02 18 04 2A 04 28 02 38 64 2A 02 18 09"},
      {hist, "2A 08 08 01 10 02 20 03 30 04", {{"state_hist", list({dict({})})}}, "2A 00"},
      {hist, "18 00", {{"wcdma", boolean(false)}}, "18 00"},
      {hist,
       "40 03 38 02 30 01 2A 02 18 02 22 01 00 18 05 10 07 08 01",
       {{"timestamp", u64(1)},
        {"total_duration_ms", u32(7)},
        {"wcdma", boolean(true)},
        {"plmn", bytes("00")},
        {"state_hist", list({dict({{"rrc_state", "LTE_RRC_IDLE_CAMPED"}})})},
        {"num_subs", u32(1)},
        {"subs_id", u32(2)},
        {"ps_pref", u32(3)}},
       "08 01 10 07 18 01 22 01 00 2A 02 18 02 30 01 38 02 40 03"},
  });
}

// Two forms of repeated number meet in one report, so the writer has to choose the form by field
// and not by what arrived. For field 11 the input "5A 02 01 02 58 03" mixes both forms and gives
// 1, 2, 3 in arrival order, then leaves as three separate keys of 58.
TEST(WcdmaMessagesTest, RrcConnectionCounts) {
  const char* count = "CellularWcdmaRrcConnCount";
  const char* rel = "RrcConnReqRel";
  // The row that ends in a duration of 60 sends fields 4, 7, 8, 9 and 14, the gaps in this report,
  // and 20, the number after its last field. The request and release element has its own gaps at
  // 2, 4, 6 and 8, tested the same way. Its tables end at 22, 2 and 23, and the values one above
  // each are shown as unknown.
  expectWire({
      // Field 3 leaves packed, fields 10 to 13 one key per value, whatever
      // form they came in.
      {count, "52 03 01 02 03", {{"rlf_cause_sensor", u32s({1, 2, 3})}}, "50 01 50 02 50 03"},
      {count, "18 05 18 06", {{"rrc_conn_req_cause", u32s({5, 6})}}, "1A 02 05 06"},
      {count,
       "5A 02 01 02 58 03 62 01 07 68 09 6A 00",
       {{"establish_cause", u32s({1, 2, 3})},
        {"release_cause", u32s({7})},
        {"rlf_cause", u32s({9})}},
       "58 01 58 02 58 03 60 07 68 09"},
      {count, "", {}, ""},
      // The report's "establish_cause" is a list of numbers, the element's a name.
      {count,
       "58 0C 7A 00 7A 02 08 0C",
       {{"establish_cause", u32s({12})},
        {"conn_req_rel", list({dict({}), dict({{"establish_cause", "RRC_EST_REGISTRATION"}})})}},
       "58 0C 7A 00 7A 02 08 0C"},
      {count,
       "20 01 38 01 40 01 48 01 70 01 A0 01 01 10 3C",
       {{"duration_seconds", u32(60)}},
       "10 3C"},
      {count,
       "9A 01 01 AA 90 01 03 88 01 02 80 01 01 7A 02 38 01 68 04 60 03 58 02 50 01 30 06 28 05 "
       "1A 01 07 10 02 08 01",
       {{"timestamp", u64(1)},
        {"duration_seconds", u32(2)},
        {"rrc_conn_req_cause", u32s({7})},
        {"rrc_setup_comp", u32(5)},
        {"drb_est_comp", u32(6)},
        {"rlf_cause_sensor", u32s({1})},
        {"establish_cause", u32s({2})},
        {"release_cause", u32s({3})},
        {"rlf_cause", u32s({4})},
        {"conn_req_rel", list({dict({{"counter", u32(1)}})})},
        {"subs_id", u32(1)},
        {"num_subs", u32(2)},
        {"ps_pref", u32(3)},
        {"plmn", bytes("AA")}},
       "08 01 10 02 1A 01 07 28 05 30 06 50 01 58 02 60 03 68 04 7A 02 38 01 80 01 01 88 01 02 "
       "90 01 03 9A 01 01 AA"},
      {rel,
       "08 17 18 03 28 18",
       {{"establish_cause", "(unknown: 23)"},
        {"conn_stage", "(unknown: 3)"},
        {"release_cause", "(unknown: 24)"}},
       "08 17 18 03 28 18"},
      {rel,
       "38 05 28 17 18 02 08 16",
       {{"establish_cause", "RRC_EST_DELAY_TOLERANT_ACCESS"},
        {"conn_stage", "RrcConnStage_DrbEstComp"},
        {"release_cause", "RRC_REL_DUAL_STANDBY_PS_ABORT_SUCCESS"},
        {"counter", u32(5)}},
       "08 16 18 02 28 17 38 05"},
      {rel, "10 01 20 01 30 01 40 01 38 05", {{"counter", u32(5)}}, "38 05"},
  });
}

// The minimum levels are zigzag: F1 01 is 113 + 128 = 241 and reads as -121, and 6F is 111 and
// reads as -56. These are the same numbers the getters return for an absent level, so the rows
// prove that presence, not the value, decides whether a level is shown and written.
TEST(WcdmaMessagesTest, TxRxHistogramsAndChannelInfo) {
  const char* hist = "CellularWcdmaTxRxHist";
  const char* v2 = "CellularWcdmaTxRxHistV2";
  // Bins that arrive both packed and as single values join one list, which leaves packed: "32 03
  // 01 02 03 30 04" becomes "32 04 01 02 03 04". The row with length 05 and two bytes is cut off
  // and yields no bins. Fields 17 and 18 are a gap between the secondary and the next transmit
  // histogram, and both are dropped.
  expectWire({
      // An absent minimum level is neither rendered nor written; a present
      // -121 is, like any other value.
      {hist, "", {}, ""},
      {hist, "28 F1 01", {{"min_rx_level_dbm", i32(-121)}}, "28 F1 01"},
      {hist, "88 01 01 90 01 02 48 6F", {{"min_tx_level_dbm", i32(-56)}}, "48 6F"},
      {hist, "32 03 01 02 03 30 04", {{"rx_bins", u32s({1, 2, 3, 4})}}, "32 04 01 02 03 04"},
      // An over-long varint appends 0 and the reading goes on.
      {hist, "30 FF FF FF FF FF FF FF FF FF FF 30 05", {{"rx_bins", u32s({0, 5})}}, "32 02 00 05"},
      {hist, "32 05 01 02", {}, "", {}, false},
      {hist,
       "B2 01 01 09 A8 01 02 A2 01 01 08 98 01 04 82 01 01 07 78 06 72 01 06 68 05 62 01 05 58 04 "
       "52 01 04 48 03 42 01 03 38 02 32 01 02 28 01 20 01 18 50 10 3C 08 07",
       {{"timestamp", u64(7)},
        {"duration", u32(60)},
        {"wcdma_band", "SYS_BAND_WCDMA_I_IMT_2000"},
        {"in_voice_call", u32(1)},
        {"min_rx_level_dbm", i32(-1)},
        {"rx_bins", u32s({2})},
        {"min_sec_rx_level_dbm", i32(1)},
        {"sec_rx_bins", u32s({3})},
        {"min_tx_level_dbm", i32(-2)},
        {"tx_bins", u32s({4})},
        {"min_rx_level_idle_dbm", i32(2)},
        {"rx_bins_idle", u32s({5})},
        {"min_sec_rx_level_idle_dbm", i32(-3)},
        {"sec_rx_bins_idle", u32s({6})},
        {"min_sec_tx_level_dbm", i32(3)},
        {"sec_tx_bins", u32s({7})},
        {"min_ac_tx_level_dbm", i32(2)},
        {"ac_tx_bins", u32s({8})},
        {"min_ad_tx_level_dbm", i32(1)},
        {"ad_tx_bins", u32s({9})}},
       "08 07 10 3C 18 50 20 01 28 01 32 01 02 38 02 42 01 03 48 03 52 01 04 58 04 62 01 05 68 05 "
       "72 01 06 78 06 82 01 01 07 98 01 04 A2 01 01 08 A8 01 02 B2 01 01 09"},
      {v2,
       "1A 00 1A 02 18 50 60 01 68 02 72 01 AA 78 03",
       {{"hist_per_band", list({withLists(hist, {}),
                                withLists(hist, {{"wcdma_band", "SYS_BAND_WCDMA_I_IMT_2000"}})})},
        {"num_subs", u32(1)},
        {"ps_pref", u32(2)},
        {"plmn", bytes("AA")},
        {"subs_id", u32(3)}},
       "1A 00 1A 02 18 50 60 01 68 02 72 01 AA 78 03"},
      {v2,
       "20 01 2A 00 30 01 38 01 40 01 48 01 50 01 58 01 10 05",
       {{"duration", u32(5)}},
       "10 05"},
      {v2, "08 01", {{"timestamp", u64(1)}}, "08 01"},
      {"UmtsChannelInfo",
       "20 00 18 01 10 04 08 03",
       {{"rscp", i32(-2)}, {"rxagc", i32(2)}, {"ecio", i32(-1)}, {"ul_if", i32(0)}},
       "08 03 10 04 18 01 20 00"},
  });
}

// Bytes and packed numbers share a wire type, so only the field's declared type tells them apart.
// Key 52 in the RACH report is the network identity, and 01 02 03 stays three raw bytes, whereas
// the same key in the connection counts is a run of three numbers.
TEST(WcdmaMessagesTest, RlcThroughputAndRachAttempt) {
  const char* rlc = "CellularWcdmaRlcThroughput";
  const char* rach = "CellularWcdmaRachAttempt";
  // The key 80 04 is 4 << 7 = 512 = 64 << 3, so field 64; F8 03 and 88 04 are 63 and 65. A
  // histogram sent under the packed key A2 01 leaves under A0 01, the same field 20 as a varint.
  // Rows with a value of 00 check that a zero rate or status counts as present.
  expectWire({
      // Field 64 has a two-byte key and is written last.
      {rlc, "80 04 03 08 07", {{"version", u32(3)}, {"timestamp", u64(7)}}, "08 07 80 04 03"},
      // The histograms leave unpacked, one key per value.
      {rlc,
       "A2 01 04 01 02 03 04",
       {{"tx_power_hist", u32s({1, 2, 3, 4})}},
       "A0 01 01 A0 01 02 A0 01 03 A0 01 04"},
      {rlc,
       "A8 01 05 A8 01 06 A8 01 07",
       {{"rx_power_hist", u32s({5, 6, 7})}},
       "A8 01 05 A8 01 06 A8 01 07"},
      {rlc, "", {}, ""},
      // 63 and 65 are not taken for 64.
      {rlc,
       "30 01 48 01 B0 01 01 B8 01 01 D0 01 01 F8 03 01 88 04 01 C8 01 09",
       {{"dl_total_bytes", u32(9)}},
       "C8 01 09"},
      {rlc, "90 01 00", {{"ul_retx_block_rate_ppt", u32(0)}}, "90 01 00"},
      {rlc,
       "80 04 02 C8 01 19 C0 01 18 AA 01 01 06 A0 01 05 98 01 13 88 01 11 78 0F 40 08 38 07 10 02 "
       "08 01",
       {{"timestamp", u64(1)},
        {"ps_duration", u32(2)},
        {"last_ul_inactive_dur", u32(7)},
        {"last_dl_inactive_dur", u32(8)},
        {"max_dl_rb_rate", u32(15)},
        {"dl_active_dur", u32(17)},
        {"dl_bler_ppt", u32(19)},
        {"tx_power_hist", u32s({5})},
        {"rx_power_hist", u32s({6})},
        {"ul_total_bytes", u32(24)},
        {"dl_total_bytes", u32(25)},
        {"version", u32(2)}},
       "08 01 10 02 38 07 40 08 78 0F 88 01 11 98 01 13 A0 01 05 A8 01 06 C0 01 18 C8 01 19 80 04 "
       "02"},
      {rach, "30 0B", {{"tx_pwr_dbm", i32(-6)}}, "30 0B"},
      {rach, "28 01 68 01 70 01", {}, ""},
      {rach, "52 03 01 02 03", {{"plmn", bytes("01 02 03")}}, "52 03 01 02 03"},
      {rach, "20 00", {{"aich_status", u32(0)}}, "20 00"},
      {rach,
       "60 07 58 06 52 01 FF 48 05 40 04 38 03 30 05 20 02 18 01 10 64 08 01",
       {{"timestamp", u64(1)},
        {"msg_length_ms", u32(100)},
        {"num_preambles", u32(1)},
        {"aich_status", u32(2)},
        {"tx_pwr_dbm", i32(-3)},
        {"antenna", u32(3)},
        {"accb_state", u32(4)},
        {"num_subs", u32(5)},
        {"plmn", bytes("FF")},
        {"subs_id", u32(6)},
        {"ps_pref", u32(7)}},
       "08 01 10 64 18 01 20 02 30 05 38 03 40 04 48 05 52 01 FF 58 06 60 07"},
  });
}

// This class has a wider table for "hspa" than the serving cell report: here -1 and 4 have names,
// and there both are unknown. The tables must therefore stay apart, even though the two fields
// share a dictionary key and field number 14.
TEST(WcdmaMessagesTest, GsmWcdmaCellSummary) {
  const char* cs = "CellularGsmWcdmaCellInfo";
  // Some tables have holes, so a range check would not do. The service status names 100 but not 6,
  // and the mode names 15 but not 12. In "40 28 58 A3 01" the WCDMA field takes band 40, a GSM
  // name, and the GSM field takes 35 + 128 = 163, a UMTS name: the field does not restrict which
  // bands it may show.
  expectWire({
      {cs, "70 " + kMinusOne, {{"hspa", "SYS_HS_IND_NONE"}}, "70 " + kMinusOne},
      {cs,
       "70 04 78 05",
       {{"hspa", "SYS_HS_IND_HSDPAPLUS_SUPP_CELL"}, {"tds_band", "SYS_BAND_TDS_BANDF"}},
       "70 04 78 05"},
      {cs, "70 06", {{"hspa", "SYS_HS_IND_MAX"}}, "70 06"},
      {cs, "70 07 78 06", {{"hspa", "(unknown: 7)"}, {"tds_band", "(unknown: 6)"}}, "70 07 78 06"},
      {cs, "78 09", {{"tds_band", "(unknown: 9)"}}, "78 09"},
      // Either band field takes every row of the band table.
      {cs,
       "40 28 58 A3 01",
       {{"wcdma_band", "SYS_BAND_GSM_450"}, {"gsm_band", "SYS_BAND_UMTS_BAND1"}},
       "40 28 58 A3 01"},
      {cs,
       "40 31 58 59",
       {{"wcdma_band", "(unknown: 49)"}, {"gsm_band", "(unknown: 89)"}},
       "40 31 58 59"},
      {cs,
       "10 0F 18 64",
       {{"rat", "SYS_MODE_CDMA_HDR"}, {"srv_status", "SYS_SRV_STATUS_LOW_POWER_MODE"}},
       "10 0F 18 64"},
      {cs,
       "10 0C 18 06 68 " + kMinusOne,
       {{"rat", "(unknown: 12)"},
        {"srv_status", "(unknown: 6)"},
        {"srv_domain", "SYS_SRV_DOMAIN_NONE"}},
       "10 0C 18 06 68 " + kMinusOne},
      {cs, "A0 01 05 A8 01 01 90 01 04", {{"subs_id", u32(4)}}, "90 01 04"},
      {cs,
       "98 01 01 90 01 00 88 01 02 80 01 01 78 01 70 03 68 03 60 80 05 58 2F 50 D2 01 48 C2 52 40 "
       "50 38 0F 30 E8 07 28 0A 20 B8 03 18 02 10 05 08 01",
       {{"timestamp", u64(1)},
        {"rat", "SYS_MODE_WCDMA"},
        {"srv_status", "SYS_SRV_STATUS_SRV"},
        {"mcc", u32(440)},
        {"mnc", u32(10)},
        {"lac", u32(1000)},
        {"cell_id", u32(15)},
        {"wcdma_band", "SYS_BAND_WCDMA_I_IMT_2000"},
        {"dl_uarfcn", u32(10562)},
        {"psc", u32(210)},
        {"gsm_band", "SYS_BAND_GSM_DCS_1800"},
        {"gsm_arfcn", u32(640)},
        {"srv_domain", "SYS_SRV_DOMAIN_CS_PS"},
        {"hspa", "SYS_HS_IND_HSDPA_HSUPA_SUPP_CELL"},
        {"tds_band", "SYS_BAND_TDS_BANDB"},
        {"fmt_id", u32(1)},
        {"num_subs", u32(2)},
        {"subs_id", u32(0)},
        {"ps_pref", u32(1)}},
       "08 01 10 05 18 02 20 B8 03 28 0A 30 E8 07 38 0F 40 50 48 C2 52 50 D2 01 58 2F 60 80 05 68 "
       "03 70 03 78 01 80 01 01 88 01 02 90 01 00 98 01 01"},
  });
}

// The band numbers come in runs with gaps, and the rows test the edges of the runs. LTE band n is
// numbered 119 + n, so band 17 is 136 and band 43 is 162. UMTS band n follows on at 162 + n, which
// puts band 1 at 163, right after LTE band 43.
TEST(WcdmaMessagesTest, BandTableNamesAndGaps) {
  struct Row {
    std::int32_t value;
    const char* name;
  };
  const std::vector<Row> rows = {
      {0, "SYS_BAND_BC0"},
      {1, "SYS_BAND_BC1"},
      {2, "(unknown: 2)"},
      {3, "SYS_BAND_BC3"},
      {19, "SYS_BAND_BC19"},
      {20, "(unknown: 20)"},
      {39, "(unknown: 39)"},
      {40, "SYS_BAND_GSM_450"},
      {48, "SYS_BAND_GSM_PCS_1900"},
      {49, "(unknown: 49)"},
      {79, "(unknown: 79)"},
      {80, "SYS_BAND_WCDMA_I_IMT_2000"},
      {88, "SYS_BAND_WCDMA_IX_1700"},
      {89, "(unknown: 89)"},
      {90, "SYS_BAND_WCDMA_XI_1500"},
      {91, "SYS_BAND_WCDMA_XIX_850"},
      {92, "(unknown: 92)"},
      {119, "(unknown: 119)"},
      {120, "SYS_BAND_LTE_EUTRAN_BAND1"},
      {133, "SYS_BAND_LTE_EUTRAN_BAND14"},
      {134, "(unknown: 134)"},
      {135, "(unknown: 135)"},
      {136, "SYS_BAND_LTE_EUTRAN_BAND17"},
      {140, "SYS_BAND_LTE_EUTRAN_BAND21"},
      {141, "(unknown: 141)"},
      {142, "(unknown: 142)"},
      {143, "SYS_BAND_LTE_EUTRAN_BAND24"},
      {145, "SYS_BAND_LTE_EUTRAN_BAND26"},
      {146, "(unknown: 146)"},
      {151, "(unknown: 151)"},
      {152, "SYS_BAND_LTE_EUTRAN_BAND33"},
      {162, "SYS_BAND_LTE_EUTRAN_BAND43"},
      {163, "SYS_BAND_UMTS_BAND1"},
      {168, "SYS_BAND_UMTS_BAND6"},
      {169, "(unknown: 169)"},
      {-1, "(unknown: -1)"},
  };
  // One list drives three classes, so a band added to the table needs a single row here, and a
  // class whose names drift from the others fails on that row.
  for (const Row& r : rows) {
    EXPECT_EQ(KCellularWcdmaCellInfo::wcdmaBandAsString(r.value), r.name);
    // Each field that takes the table renders it alike.
    EXPECT_EQ(CellularGsmWcdmaCellInfo::gsmBandAsString(r.value), r.name);
    EXPECT_EQ(CellularWcdmaTxRxHist::wcdmaBandAsString(r.value), r.name);
    // A name that starts with a parenthesis is the text made up for an unnamed number, not a table
    // row. It is left out of the reverse lookup, which would not find it and would fall back to a
    // default instead of the number.
    if (r.name[0] != '(') {
      EXPECT_EQ(KCellularWcdmaCellInfo::StringAsWcdmaBand(r.name), r.value);
    }
  }
  // BC2 falls in the gap at number 2, so the lookup gives the default, 0. As 0 is also the number
  // of BC0, a caller cannot tell from the result alone whether the name was found.
  EXPECT_EQ(KCellularWcdmaCellInfo::StringAsWcdmaBand("SYS_BAND_BC2"), SYS_BAND_BC0);
}

// Getters give a default for an absent enum, and lookups give the same default for a name they do
// not know. Several expected numbers are deliberately not the default, such as 3, 9, 10 and 20,
// since a lookup that failed would otherwise look like one that worked.
TEST(WcdmaMessagesTest, EnumGettersAndNamesOfAbsentOrUnknownValues) {
  KCellularWcdmaCellInfo ci;
  EXPECT_EQ(ci.hspa(), 0);
  EXPECT_EQ(KCellularWcdmaCellInfo::hspaAsString(ci.hspa()), "SYS_HS_IND_HSDPA_HSUPA_UNSUPP_CELL");
  EXPECT_EQ(ci.wcdmaBand(), SYS_BAND_BC0);
  // The name belongs to the other cell report's table, where it stands for 4. Here it is unknown
  // and gives 0, while the next name is in this class's table and gives 3.
  EXPECT_EQ(KCellularWcdmaCellInfo::StringAsHspa("SYS_HS_IND_HSDPAPLUS_SUPP_CELL"), 0);
  EXPECT_EQ(KCellularWcdmaCellInfo::StringAsHspa("SYS_HS_IND_HSDPA_HSUPA_SUPP_CELL"), 3);

  KCellularWcdmaRrcConnectionState rrc;
  EXPECT_EQ(KCellularWcdmaRrcConnectionState::stateAsString(rrc.state()),
            "KWCDMA_RRC_CONN_STATE_INVALID");
  EXPECT_EQ(KCellularWcdmaRrcConnectionState::establishmentCauseAsString(rrc.establishmentCause()),
            "KRRC_EST_ORIG_CONV_CALL");
  EXPECT_EQ(KCellularWcdmaRrcConnectionState::releaseCauseAsString(rrc.releaseCause()),
            "KRRC_REL_OTHER_CAUSE");
  // The causes of the connection counts are other tables.
  EXPECT_EQ(KCellularWcdmaRrcConnectionState::StringAsReleaseCause("RRC_REL_CAUSE_NORMAL"), 0);
  // The two cause tables differ by a leading K in their names. Without it the name is unknown here
  // and gives 0; with it the same cause gives 9.
  EXPECT_EQ(KCellularWcdmaRrcConnectionState::StringAsEstablishmentCause("RRC_EST_EMERGENCY_CALL"),
            0);
  EXPECT_EQ(KCellularWcdmaRrcConnectionState::StringAsEstablishmentCause("KRRC_EST_EMERGENCY_CALL"),
            9);
  EXPECT_EQ(KCellularWcdmaRrcConnectionState::StringAsState("KWCDMA_RRC_CONN_STATE_SCRI_SENT"), 10);

  KCellularWcdmaSelReselCellInfo sel;
  EXPECT_EQ(sel.duplexMode(), KCellularWcdmaSelReselCellInfo::FDD);
  EXPECT_EQ(KCellularWcdmaSelReselCellInfo::duplexModeAsString(sel.duplexMode()), "FDD");
  EXPECT_EQ(KCellularWcdmaSelReselCellInfo::StringAsDuplexMode("TDD"), 1);
  // Lookups compare case, so "tdd" is not TDD and gives the default, FDD.
  EXPECT_EQ(KCellularWcdmaSelReselCellInfo::StringAsDuplexMode("tdd"), 0);

  CellularWcdmaRrcState state;
  EXPECT_EQ(state.rrcState(), CellularWcdmaRrcState::WCDMA_RRC_STATE_DISCONNECTED);
  EXPECT_EQ(state.newRrcState(), 0);
  EXPECT_EQ(CellularWcdmaRrcState::StringAsNewRrcState("WCDMA_RRC_STATE_URA_PCH"), 5);
  // The full name is required. Leaving off the prefix gives 0, the disconnected state, and not 5.
  EXPECT_EQ(CellularWcdmaRrcState::StringAsNewRrcState("URA_PCH"), 0);
  EXPECT_EQ(CellularWcdmaRrcState::StringAsRrcState("WCDMA_RRC_STATE_CELL_DCH"), 3);

  RrcConnReqRel rel;
  EXPECT_FALSE(rel.hasEstablishCause());
  EXPECT_EQ(RrcConnReqRel::establishCauseAsString(rel.establishCause()), "RRC_EST_ORIG_CONV_CALL");
  EXPECT_EQ(RrcConnReqRel::connStageAsString(rel.connStage()), "RrcConnStage_AfterReq");
  EXPECT_EQ(RrcConnReqRel::releaseCauseAsString(rel.releaseCause()), "RRC_FAIL_TO_CAMP_ON");
  EXPECT_EQ(RrcConnReqRel::StringAsReleaseCause("RRC_REL_CAUSE_OOS"), 20);
  EXPECT_EQ(RrcConnReqRel::StringAsConnStage("RrcConnStage_DrbEstComp"), 2);
  EXPECT_EQ(RrcConnReqRel::StringAsEstablishCause("KRRC_EST_REGISTRATION"), 0);

  CellularGsmWcdmaCellInfo cs;
  // Three fields of this class default to -1 and the other four to 0. For "hspa" and the service
  // domain, -1 is itself a named row meaning none, so code that needs to know whether a value
  // arrived must ask the has bit.
  EXPECT_EQ(cs.srvStatus(), -1);
  EXPECT_EQ(cs.srvDomain(), -1);
  EXPECT_EQ(cs.hspa(), -1);
  EXPECT_EQ(cs.rat(), 0);
  EXPECT_EQ(cs.wcdmaBand(), 0);
  EXPECT_EQ(cs.gsmBand(), 0);
  EXPECT_EQ(cs.tdsBand(), 0);
  // A partial name does not match. The result is the field's own default, -1 here, unlike the band
  // lookup below, which falls back to 0.
  EXPECT_EQ(CellularGsmWcdmaCellInfo::StringAsHspa("SYS_HS_IND"), -1);
  EXPECT_EQ(CellularGsmWcdmaCellInfo::StringAsSrvDomain("none"), -1);
  EXPECT_EQ(CellularGsmWcdmaCellInfo::StringAsTdsBand("SYS_BAND_TDS_BANDG"), 0);
  EXPECT_EQ(CellularGsmWcdmaCellInfo::StringAsHspa("SYS_HS_IND_HSDPAPLUS_HSUPA_SUPP_CELL"), 5);
}

// Setting a field to a value equal to its default must still mark it as present. The getter cannot
// show the difference, so the test looks at the has bit, the dictionary and the written bytes.
TEST(WcdmaMessagesTest, PresentMinusOneIsWrittenAndClearingItsHasBitRemovesIt) {
  CellularGsmWcdmaCellInfo cs;
  cs.setHspa(CellularGsmWcdmaCellInfo::SYS_HS_IND_NONE);
  EXPECT_TRUE(cs.hasHspa());
  EXPECT_TRUE(sameValue(cs.dictionaryRepresentation(), dict({{"hspa", "SYS_HS_IND_NONE"}})));
  EXPECT_EQ(hexOf(cs.data()), "70 " + kMinusOne);
  // The value is sign-extended before it is hashed.
  EXPECT_EQ(cs.hash(), 0xFFFFFFFFFFFFFFFFull * 2654435761ull);
  // The getter returns -1 before and after this call. The empty dictionary and empty data are what
  // prove that the field has gone.
  cs.setHasHspa(false);
  EXPECT_EQ(cs.hspa(), -1);
  EXPECT_TRUE(cs.dictionaryRepresentation().empty());
  EXPECT_EQ(cs.data(), core::Data{});
}

// A default that leaked out of a getter would turn an absent level into a real reading of -121 or
// -56. The test follows the stored value through the dictionary, comparison, copying, merging,
// writing and hashing to show that it does not.
TEST(WcdmaMessagesTest, MinimumLevelDefaultsLiveInTheGettersOnly) {
  // The accessors are held as member pointers so that one loop can run the same checks on all
  // eight levels. The last member is the number the getter must give while the level is absent.
  struct Level {
    const char* key;
    std::int32_t (CellularWcdmaTxRxHist::*get)() const;
    bool (CellularWcdmaTxRxHist::*has)() const;
    void (CellularWcdmaTxRxHist::*setHas)(bool);
    std::int32_t absent;
  };
  using H = CellularWcdmaTxRxHist;
  // The four receive levels default to -121 and the four transmit levels to -56. A new level needs
  // a row here and its key in the byte string checked after the loop.
  const std::vector<Level> levels = {
      {"min_rx_level_dbm", &H::minRxLevelDbm, &H::hasMinRxLevelDbm, &H::setHasMinRxLevelDbm, -121},
      {"min_sec_rx_level_dbm", &H::minSecRxLevelDbm, &H::hasMinSecRxLevelDbm,
       &H::setHasMinSecRxLevelDbm, -121},
      {"min_tx_level_dbm", &H::minTxLevelDbm, &H::hasMinTxLevelDbm, &H::setHasMinTxLevelDbm, -56},
      {"min_rx_level_idle_dbm", &H::minRxLevelIdleDbm, &H::hasMinRxLevelIdleDbm,
       &H::setHasMinRxLevelIdleDbm, -121},
      {"min_sec_rx_level_idle_dbm", &H::minSecRxLevelIdleDbm, &H::hasMinSecRxLevelIdleDbm,
       &H::setHasMinSecRxLevelIdleDbm, -121},
      {"min_sec_tx_level_dbm", &H::minSecTxLevelDbm, &H::hasMinSecTxLevelDbm,
       &H::setHasMinSecTxLevelDbm, -56},
      {"min_ac_tx_level_dbm", &H::minAcTxLevelDbm, &H::hasMinAcTxLevelDbm,
       &H::setHasMinAcTxLevelDbm, -56},
      {"min_ad_tx_level_dbm", &H::minAdTxLevelDbm, &H::hasMinAdTxLevelDbm,
       &H::setHasMinAdTxLevelDbm, -56},
  };
  // The object is read from empty data and not just constructed, so the defaults are checked on
  // the path a received report takes. It also serves below as the absent side of the comparisons.
  const auto empty = CellularWcdmaTxRxHist::initWithData(core::Data{});
  ASSERT_NE(empty, nullptr);
  for (const Level& l : levels) {
    SCOPED_TRACE(l.key);
    EXPECT_EQ(((*empty).*l.get)(), l.absent);
    EXPECT_FALSE(((*empty).*l.has)());

    // Setting only the has bit shows the stored 0, not the default.
    CellularWcdmaTxRxHist present;
    (present.*l.setHas)(true);
    EXPECT_EQ((present.*l.get)(), 0);
    EXPECT_TRUE(sameValue(present.dictionaryRepresentation().at(l.key), i32(0)));
    // One object has the level present as 0 and the other lacks it. Equality has to look at the
    // has bits as well as the values.
    EXPECT_FALSE(present.isEqual(*empty));

    // Copies and merges carry the stored value, never the default.
    const auto copy = empty->copyWithZone();
    ((*copy).*l.setHas)(true);
    // The copy was made while the level was absent. Setting its has bit afterwards exposes what
    // was stored, and a copy made through the getter would show -121 or -56 here instead of 0.
    EXPECT_EQ(((*copy).*l.get)(), 0);
    CellularWcdmaTxRxHist merged;
    merged.mergeFrom(present);
    EXPECT_TRUE(((merged).*l.has)());
    EXPECT_EQ((merged.*l.get)(), 0);
  }
  // Each level has a field number of its own on the wire.
  CellularWcdmaTxRxHist all;
  // Setting just the has bits writes eight zeros, one per level. The keys are fields 5, 7, 9, 11,
  // 13, 15, 19 and 21, so two levels sharing a number, or one missing its own, would change the
  // string.
  for (const Level& l : levels) (all.*l.setHas)(true);
  EXPECT_EQ(hexOf(all.data()), "28 00 38 00 48 00 58 00 68 00 78 00 98 01 00 A8 01 00");

  // A read -121 is a value: it is compared and hashed, unlike an absent one.
  const auto read = CellularWcdmaTxRxHist::initWithData(hex("28 F1 01"));
  ASSERT_NE(read, nullptr);
  // Both getters return -121, one from a stored value and one as the default, yet the objects must
  // not be equal.
  EXPECT_EQ(read->minRxLevelDbm(), empty->minRxLevelDbm());
  EXPECT_FALSE(read->isEqual(*empty));
  // Field hashes are combined with exclusive or, so this cancels everything the two objects share
  // and leaves the share of the one level. That share is the value, sign-extended to 64 bits,
  // times the multiplier.
  EXPECT_EQ(read->hash() ^ empty->hash(), static_cast<std::uint64_t>(-121) * 2654435761ull);
  CellularWcdmaTxRxHist zero;
  zero.setHasMinRxLevelDbm(true);
  // A present 0 multiplies to 0 and hashes like an absent level, although the two objects are not
  // equal. Equal hashes therefore do not prove equal messages.
  EXPECT_EQ(zero.hash(), empty->hash());

  // An absent level in the source leaves the target's alone.
  CellularWcdmaTxRxHist target;
  // The value -40 differs from both 0 and the default -56, so the checks below would notice if
  // copying or merging overwrote it with either. The receive level, absent on both sides, must
  // still read as its default afterwards.
  target.setMinTxLevelDbm(-40);
  empty->copyTo(target);
  target.mergeFrom(*empty);
  EXPECT_EQ(target.minTxLevelDbm(), -40);
  EXPECT_EQ(target.minRxLevelDbm(), -121);
}

// The histogram class has lists with nearly the same names, and a method wired to the wrong one
// would compile without complaint. The test fills two lists with different values and looks at a
// third that should stay empty.
TEST(WcdmaMessagesTest, ListSelectorsFollowTheirKeys) {
  CellularWcdmaTxRxHist h;
  const std::uint32_t values[] = {4, 5};
  // The setter takes a pointer and a count, so the count must not exceed the array. The value
  // added next goes behind these two, giving 4, 5, 6.
  h.setRxBinsIdles(values, 2);
  h.addRxBinsIdle(6);
  h.addRxBins(1);
  EXPECT_EQ(h.rxBinsIdlesCount(), 3u);
  EXPECT_EQ(h.rxBinsIdleAtIndex(2), 6u);
  EXPECT_EQ(h.rxBinsAtIndex(0), 1u);
  // Nothing was put in the secondary idle list, so index 0 is already past its end and throws. Had
  // the values gone there by mistake, this would return one of them.
  EXPECT_THROW(h.secRxBinsIdleAtIndex(0), std::out_of_range);
  // Key 32 is field 6, the receive bins with one value, and 62 is field 12, the idle receive bins
  // with three. Field order decides the output, although the idle list was filled first.
  EXPECT_EQ(hexOf(h.data()), "32 01 01 62 03 04 05 06");

  // Each list field names its element class.
  EXPECT_EQ(&KCellularWcdmaScellMeasurement::rxInfoType(), &RxInfo::classObject());
  EXPECT_EQ(&KCellularWcdmaTxPower::txPowerInfoType(), &TxPowerInfo::classObject());
  EXPECT_EQ(&KCellularWcdmaNbrCellMeas::measUtraResultType(), &UtraCellMeasResult::classObject());
  EXPECT_EQ(&KCellularWcdmaNbrCellMeas::measGsmResultType(), &GsmCellMeasResult::classObject());
  EXPECT_EQ(&KCellularWcdmaNbrCellMeas::measLteResultType(), &LteCellMeasResult::classObject());
  EXPECT_EQ(&KCellularWcdmaSelReselCellInfo::eutraPrioInfoType(), &EutraFreqInfo::classObject());
  EXPECT_EQ(&KCellularWcdmaSelReselCellInfo::utraPrioInfoType(), &UtraFreqInfo::classObject());
  EXPECT_EQ(&KCellularWcdmaSelReselCellInfo::gsmPrioInfoType(), &GsmFreqInfo::classObject());
  EXPECT_EQ(&CellularUmtsRrcStateHist::stateHistType(), &StateHist::classObject());
  EXPECT_EQ(&CellularWcdmaRrcConnCount::connReqRelType(), &RrcConnReqRel::classObject());
  EXPECT_EQ(&CellularWcdmaTxRxHistV2::histPerBandType(), &CellularWcdmaTxRxHist::classObject());
}

// A metric ID used as a field number is treated unlike other unknown fields that carry a length:
// the payload is not skipped. Both cases check the fields read after it and the single line that
// is logged.
TEST(WcdmaMessagesTest, ReportWrappedUnderItsMetricIdIsReadAsItsOwnFields) {
  {
    // The metric ID's key is logged with the length it carries; the bytes
    // after it are then the report's own fields.
    oslog::Capture capture;
    // The wire type 2 makes the 04 that follows a length, and exactly four bytes come after it.
    // Skipping them as an unknown field would leave the dictionary empty; read on, "10 05" gives
    // the subscription and "20 07" the country code.
    const core::Data bytes = varint((0x3C300Cull << 3) | 2) + hex("04 10 05 20 07");
    const auto m = KCellularWcdmaCellInfo::initWithData(bytes);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(
        sameValue(m->dictionaryRepresentation(), dict({{"subs_id", u32(5)}, {"mcc", u32(7)}})));
    // The text holds the field number in hexadecimal and then the length. The capture is created
    // before the message is read, and its block ends before the second case, so that case checks
    // its own log line.
    EXPECT_THAT(capture.defaultLogTexts(), ElementsAre("Unknown tag: 3c300c:4"));
  }
  {
    // Inside an element as well.
    oslog::Capture capture;
    // This key has wire type 0, so 09 is its varint value and appears in the log where the length
    // stood before. The bytes "08 03" after it are field 1 of the element, the frequency.
    const core::Data element = varint(0x3CD105ull << 3) + hex("09 08 03");
    // The element's length is computed because the metric key takes several bytes: four for the
    // key, one for its value and two for the frequency make 7. Key 1A puts the element in the GSM
    // list.
    const core::Data bytes = hex("1A") + varint(element.size()) + element;
    const auto m = KCellularWcdmaNbrCellMeas::initWithData(bytes);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->measGsmResultsCount(), 1u);
    EXPECT_EQ(m->measGsmResultAtIndex(0)->arfcn(), 3u);
    EXPECT_THAT(capture.defaultLogTexts(), ElementsAre("Unknown tag: 3cd105:9"));
  }
}

}  // namespace
