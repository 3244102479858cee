// The LTE cell reports decoded from their bytes: serving cell, RRC state,
// C-DRX, transmit power, signal quality, component carriers and reselection.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/messages/MessageTestCases.h"
#include "app/messages/gen/ComponentCarrierInfo.h"
#include "app/messages/gen/GeraNeighborCell.h"
#include "app/messages/gen/GeraReselectionInfo.h"
#include "app/messages/gen/KCellularLteCdrxConfig.h"
#include "app/messages/gen/KCellularLteComponentCarrierInfo.h"
#include "app/messages/gen/KCellularLteNbrEutraCellMeas.h"
#include "app/messages/gen/KCellularLteNbrInterRatCellMeas.h"
#include "app/messages/gen/KCellularLteRrcState.h"
#include "app/messages/gen/KCellularLteRsrpRsrqSinr.h"
#include "app/messages/gen/KCellularLteScellInfo.h"
#include "app/messages/gen/KCellularLteSelReselCellInfo.h"
#include "app/messages/gen/KCellularLteServingCellMeasurement.h"
#include "app/messages/gen/KCellularLteTxPower.h"
#include "app/messages/gen/KCellularWcdmaTxPower.h"
#include "app/messages/gen/NbrEutra.h"
#include "app/messages/gen/RsrpRsrqSinr.h"
#include "app/messages/gen/RxInfo.h"
#include "app/messages/gen/TxPowerInfo.h"
#include "app/messages/gen/UtraNeighborCell.h"
#include "app/messages/gen/UtraReselectionInfo.h"

namespace {

using namespace messages::testing;
using D = core::Dictionary;
using A = core::Array;

// The lists of a reselection report that are always present.
D withReselLists(D d, A multiBandInfo = {}, A intraFreqPci = {}) {
  // Both keys go in even when the caller passes no lists, so withReselLists({}) gives a dictionary
  // with two empty arrays, the form expected of a report read from no bytes. The neighbour list
  // "nbr_eutra" gets no such default: a report without neighbours must lack that key, and adding
  // it here would break those rows.
  d.emplace("multi_band_info", std::move(multiBandInfo));
  d.emplace("intra_freq_pci", std::move(intraFreqPci));
  return d;
}

// The three classes share a table but not a numbering. The subscription is field 127 in the
// serving cell report and field 15 in the other two, while field 15 of the serving cell report is
// "tdd_ssf_patterns". The bytes 78 02 therefore mean a pattern in one class and a subscription in
// the others, so rows can't be copied between classes without new keys.
TEST(LteMessagesTest, ServingCellRrcStateAndCdrxReports) {
  // In this class a 32-bit field drops the upper half of a longer varint: FF nine times and then
  // 01 under field 2 reads as 0xFFFFFFFF and goes back out in five bytes, FF FF FF FF 0F. The same
  // payload under field 1 is UINT64_MAX, since the timestamp is 64 bits wide. A zero-length
  // "sim_hplmn" (C2 01 00) still counts as present and renders as empty bytes.
  const char* scell = "KCellularLteScellInfo";
  // The cause names have a gap: 30, 254 and 255 are named, while 31 and 253 render as "(unknown:
  // n)". Enumerations are signed 32-bit numbers. The payload 83 80 80 80 10 is 3 + 2^32, of which
  // 3 remains, so it names the connected state and is written back as the single byte 03.
  const char* rrc = "KCellularLteRrcState";
  // The state names are those of the RRC report, here under field 12, so 3 is connected and 7 has
  // no name. The durations are plain numbers: C0 02 is 0x40 + 2 * 128 = 320. A subscription of 0
  // that was in the bytes is still rendered.
  const char* cdrx = "KCellularLteCdrxConfig";
  // A row holds a class name, the report in hex, the expected dictionary and, in some rows, the
  // bytes expected when it is written back. A key is the field number times 8 plus the wire type,
  // itself stored as a varint: F8 07 is 0x78 + 7 * 128 = 1016, so field 127 with type 0. In the
  // row with fields 13 and 23, 68 05 and 6A 02 01 02 are both field 13 in two wire types. Each
  // must be skipped by its own length, or the reader would lose its place and miss 10 07.
  expectWire({
      // Every field, written back in ascending order: "subs_id" (127) last.
      {scell,
       "08 80 D0 95 FF BC 31 10 65 18 BA 0E 20 8A 9B 01 28 03 30 02 38 BC D6 68 40 03 48 B9 60 "
       "50 02 58 B6 02 60 9A 03 70 01 78 07 80 01 04 88 01 01 B0 01 02 C2 01 03 13 00 62 F8 07 01",
       {{"timestamp", u64(1700000000000)},
        {"phy_cell_id", u32(101)},
        {"dl_freq", u32(1850)},
        {"ul_freq", u32(19850)},
        {"dl_bw", u32(3)},
        {"ul_bw", u32(2)},
        {"cell_id", u32(0x1A2B3C)},
        {"freq_band_ind", u32(3)},
        {"tracking_area_code", u32(12345)},
        {"num_mnc_digits", u32(2)},
        {"sel_plmn_mcc", u32(310)},
        {"sel_plmn_mnc", u32(410)},
        {"tdd_sf_assignment", u32(1)},
        {"tdd_ssf_patterns", u32(7)},
        {"prio_of_camped_lte_band", u32(4)},
        {"hst_cell_info", u32(1)},
        {"num_subs", u32(2)},
        {"sim_hplmn", bytes("13 00 62")},
        {"subs_id", u32(1)}}},
      {scell,
       "F8 07 01 C2 01 01 AA B0 01 02 08 01",
       {{"timestamp", u64(1)},
        {"num_subs", u32(2)},
        {"sim_hplmn", bytes("AA")},
        {"subs_id", u32(1)}},
       "08 01 B0 01 02 C2 01 01 AA F8 07 01"},
      // Fields 13 and 23 are not the class's: skipped by wire type.
      {scell, "68 05 10 07 B8 01 09 6A 02 01 02 BA 01 00", {{"phy_cell_id", u32(7)}}, "10 07"},
      // The subscription under 15, its number in the other reports, is
      // "tdd_ssf_patterns" here.
      {scell, "78 02", {{"tdd_ssf_patterns", u32(2)}}},
      {scell, "F8 07 02", {{"subs_id", u32(2)}}},
      {scell, "C2 01 00", {{"sim_hplmn", bytes("")}}},
      // The timestamp keeps all 64 bits, a uint32 the low 32.
      {scell, "08 FF FF FF FF FF FF FF FF FF 01", {{"timestamp", u64(UINT64_MAX)}}},
      {scell,
       "10 FF FF FF FF FF FF FF FF FF 01",
       {{"phy_cell_id", u32(0xFFFFFFFF)}},
       "10 FF FF FF FF 0F"},
      {scell, "", {}, ""},

      {rrc,
       "08 05 10 03 18 01 20 E8 07 28 FE 01 78 01",
       {{"timestamp", u64(5)},
        {"state", "KLTE_RRC_STATE_CONNECTED"},
        {"prev_state", "KLTE_RRC_STATE_IDLE"},
        {"prev_state_dur_ms", u32(1000)},
        {"cause", "KLTE_RRC_CAUSE_NO_SERVICE"},
        {"subs_id", u32(1)}}},
      {rrc, "28 FF 01", {{"cause", "KLTE_RRC_CAUSE_NA"}}},
      {rrc, "28 1E", {{"cause", "KLTE_RRC_CAUSE_REEST_OTHER_FAIL_INTEG_CHECK"}}},
      {rrc, "28 1F", {{"cause", "(unknown: 31)"}}},
      {rrc, "28 FD 01", {{"cause", "(unknown: 253)"}}},
      {rrc,
       "10 07 18 06",
       {{"state", "(unknown: 7)"}, {"prev_state", "KLTE_RRC_STATE_ATMPT_INBND_MOBILITY"}}},
      // Negative values arrive as ten-byte varints and are written back so.
      {rrc, "28 FF FF FF FF FF FF FF FF FF 01", {{"cause", "(unknown: -1)"}}},
      {rrc, "10 FE FF FF FF FF FF FF FF FF 01", {{"state", "(unknown: -2)"}}},
      // Only the low 32 bits of an enumeration's varint count.
      {rrc, "10 83 80 80 80 10", {{"state", "KLTE_RRC_STATE_CONNECTED"}}, "10 03"},
      // Field 6 and everything from 16 up are not defined.
      {rrc, "30 01 80 01 02 78 03", {{"subs_id", u32(3)}}, "78 03"},
      {rrc, "", {}, ""},

      {cdrx,
       "08 05 10 01 18 0A 20 64 28 08 38 C0 02 50 28 58 02 60 03 68 01 70 04 78 00",
       {{"timestamp", u64(5)},
        {"cell_status", u32(1)},
        {"on_duration_ms", u32(10)},
        {"drx_inactivity_ms", u32(100)},
        {"drx_retx_timer_ms", u32(8)},
        {"long_drx_cycle_ms", u32(320)},
        {"short_drx_cycle_ms", u32(40)},
        {"drx_short_cycle_num", u32(2)},
        {"rrc_state", "KLTE_RRC_STATE_CONNECTED"},
        {"cdrx_config_status", u32(1)},
        {"transmission_mode", u32(4)},
        {"subs_id", u32(0)}}},
      // Fields 6, 8 and 9 are not defined.
      {cdrx, "30 01 40 02 48 03 38 14", {{"long_drx_cycle_ms", u32(20)}}, "38 14"},
      {cdrx, "60 07", {{"rrc_state", "(unknown: 7)"}}},
  });
}

// Checks the conversions between numbers and names without going through a dictionary, and holds
// the three places that use the state names to one another. Adding a state or a cause means
// changing the numbers below as well.
TEST(LteMessagesTest, RrcStateEnumerations) {
  // Absent enumerations answer their first value; nothing is rendered.
  KCellularLteRrcState none;
  EXPECT_EQ(none.state(), KLTE_RRC_STATE_NULL);
  EXPECT_EQ(none.prevState(), KLTE_RRC_STATE_NULL);
  EXPECT_EQ(none.cause(), KCellularLteRrcState::KLTE_RRC_CAUSE_EST_EMERGENCY);
  EXPECT_EQ(KCellularLteCdrxConfig().rrcState(), KLTE_RRC_STATE_NULL);

  // Field 5 with value 31, which has no name. The getter must still hand out the raw number; the
  // "(unknown: 31)" text belongs to rendering alone, so a caller that switches on cause() has to
  // expect numbers outside the enumeration.
  const auto cause = KCellularLteRrcState::initWithData(hex("28 1F"));
  ASSERT_NE(cause, nullptr);
  EXPECT_EQ(cause->cause(), 31);

  EXPECT_EQ(KCellularLteRrcState::StringAsCause("KLTE_RRC_CAUSE_NA"), 255);
  EXPECT_EQ(KCellularLteRrcState::StringAsCause("KLTE_RRC_CAUSE_NO_SERVICE"), 254);
  // Names match exactly, case included. Text that matches nothing answers 0, so the result alone
  // can't tell a failed lookup from a name whose number is 0.
  EXPECT_EQ(KCellularLteRrcState::StringAsCause("KLTE_RRC_CAUSE_na"), 0);
  EXPECT_EQ(KCellularLteRrcState::StringAsCause(""), 0);
  EXPECT_EQ(KCellularLteRrcState::causeAsString(29),
            "KLTE_RRC_CAUSE_REEST_OTHER_FAIL_MAX_RLC_RETX");
  EXPECT_EQ(KCellularLteRrcState::causeAsString(-7), "(unknown: -7)");

  // One table, three converter pairs, the same names.
  for (std::int32_t v = 0; v <= 7; ++v) {
    // The loop runs one past the last named state, 6, so the fallback text for 7 is compared
    // across the three converters too.
    const std::string name = KCellularLteRrcState::stateAsString(v);
    EXPECT_EQ(KCellularLteRrcState::prevStateAsString(v), name);
    EXPECT_EQ(KCellularLteCdrxConfig::rrcStateAsString(v), name);
    // For 0 to 6 a name converts back to its own number. The text made for 7, "(unknown: 7)", is
    // no name, so the way back gives 0 and the trip from number to text to number loses the value.
    const std::int32_t back = v == 7 ? 0 : v;
    EXPECT_EQ(KCellularLteRrcState::StringAsState(name), back);
    EXPECT_EQ(KCellularLteRrcState::StringAsPrevState(name), back);
    EXPECT_EQ(KCellularLteCdrxConfig::StringAsRrcState(name), back);
  }
  EXPECT_EQ(KCellularLteRrcState::stateAsString(7), "(unknown: 7)");
  EXPECT_EQ(KCellularLteCdrxConfig::rrcStateAsString(2), "KLTE_RRC_STATE_ATMPT_CONNECTION");
  EXPECT_EQ(KCellularLteCdrxConfig::StringAsRrcState("KLTE_RRC_STATE_ENDING"), 4);
}

// Covers the report and its element class together: first the bytes of both, then the getters and
// name tables, and last the same element read through the WCDMA report.
TEST(LteMessagesTest, TransmitPowerReports) {
  // The report's band fields are plain numbers, but its bandwidths are indexes into a name table:
  // 0 is "N6", 1 "N15", 3 "N50", 4 "N75" and 5 "N100". Value 6 is past the end and renders as
  // unknown. The elements sit under field 2, key 12, and one of length 0 still adds an empty
  // dictionary to the list.
  const char* tx = "KCellularLteTxPower";
  // The two powers are zigzag encoded, so small negative numbers stay short: an even n stands for
  // n / 2 and an odd n for -(n + 1) / 2. Thus 05 is -3, 2E (46) is 23, C7 01 (199) is -100 and C8
  // 01 (200) is 100. The largest 32-bit payloads reach both ends, FF FF FF FF 0F for INT32_MIN and
  // FE FF FF FF 0F for INT32_MAX.
  const char* info = "TxPowerInfo";
  // The row with shuffled fields shows two kinds of order. Fields are sorted by number when
  // written, so 78 02 moves from the front to the end, while the two field 2 elements stay in
  // arrival order although other fields stood between them.
  expectWire({
      {tx,
       "08 05 12 06 08 05 10 2E 18 09 12 00 1A 03 69 64 31 40 42 48 02 50 05 58 01 78 01",
       {{"timestamp", u64(5)},
        {"tx_power_info",
         A{D{{"dpcch_tx_power", i32(-3)}, {"total_tx_power", i32(23)}, {"frame_index", u32(9)}},
           D{}}},
        {"volte_call_id", "id1"},
        {"last_pcell_dl_band", u32(66)},
        {"last_scell_ul_band", u32(2)},
        {"last_pcell_dl_bw", "N100"},
        {"last_scell_ul_bw", "N15"},
        {"subs_id", u32(1)}}},
      // Written in ascending field number; the elements keep their order.
      {tx,
       "78 02 12 02 08 02 58 03 1A 01 78 08 01 12 02 18 01",
       {{"timestamp", u64(1)},
        {"tx_power_info", A{D{{"dpcch_tx_power", i32(1)}}, D{{"frame_index", u32(1)}}}},
        {"volte_call_id", "x"},
        {"last_scell_ul_bw", "N50"},
        {"subs_id", u32(2)}},
       "08 01 12 02 08 02 12 02 18 01 1A 01 78 58 03 78 02"},
      // No element: no "tx_power_info" entry, not an empty list.
      {tx, "08 01", {{"timestamp", u64(1)}}},
      {tx,
       "12 02 10 05 12 00 12 06 18 FF FF FF FF 0F",
       {{"tx_power_info",
         A{D{{"total_tx_power", i32(-3)}}, D{}, D{{"frame_index", u32(4294967295u)}}}}}},
      {tx, "50 06 58 00", {{"last_pcell_dl_bw", "(unknown: 6)"}, {"last_scell_ul_bw", "N6"}}},
      // Fields 4 to 7 and 12 to 14 are not defined.
      {tx, "20 01 2A 01 00 30 01 38 01 60 01 68 01 72 00 78 03", {{"subs_id", u32(3)}}, "78 03"},
      {tx, "1A 00", {{"volte_call_id", ""}}},

      {info,
       "08 C7 01 10 C8 01 18 00",
       {{"dpcch_tx_power", i32(-100)}, {"total_tx_power", i32(100)}, {"frame_index", u32(0)}}},
      {info,
       "08 FF FF FF FF 0F 10 FE FF FF FF 0F",
       {{"dpcch_tx_power", i32(INT32_MIN)}, {"total_tx_power", i32(INT32_MAX)}}},
      {info, "20 01 18 02", {{"frame_index", u32(2)}}, "18 02"},
  });

  // With no element read the count is 0 and the list pointer is null, so callers must look at the
  // count before they index the list.
  KCellularLteTxPower none;
  EXPECT_EQ(none.txPowerInfosCount(), 0u);
  EXPECT_EQ(none.txPowerInfos(), nullptr);
  EXPECT_EQ(none.lastPcellDlBw(), KCellularLteTxPower::N6);
  EXPECT_EQ(none.lastScellUlBw(), KCellularLteTxPower::N6);
  EXPECT_EQ(&KCellularLteTxPower::txPowerInfoType(), &TxPowerInfo::classObject());
  EXPECT_EQ(KCellularLteTxPower::lastPcellDlBwAsString(3), "N50");
  EXPECT_EQ(KCellularLteTxPower::lastScellUlBwAsString(6), "(unknown: 6)");
  EXPECT_EQ(KCellularLteTxPower::StringAsLastPcellDlBw("N100"), 5);
  EXPECT_EQ(KCellularLteTxPower::StringAsLastScellUlBw("N75"), 4);
  // "LTE_BW_20M" is a name from the component carrier table. The two bandwidth tables share no
  // fallback or aliases here, so the lookup fails and answers 0, the same number as "N6".
  EXPECT_EQ(KCellularLteTxPower::StringAsLastScellUlBw("LTE_BW_20M"), 0);

  // The WCDMA report carries the same element class, read and rendered alike.
  const core::Data bytes = hex("12 06 08 05 10 2E 18 09");
  // The same eight bytes go to both reports, which each keep the element under field 2. It holds
  // -3, 23 and 9, and must come out equal both as a rendered list and as an object.
  const auto lte = KCellularLteTxPower::initWithData(bytes);
  const auto wcdma = KCellularWcdmaTxPower::initWithData(bytes);
  // Both pointers are dereferenced below, and initWithData answers null for bytes it can't read,
  // so the test has to stop here in that case.
  ASSERT_NE(lte, nullptr);
  ASSERT_NE(wcdma, nullptr);
  EXPECT_EQ(&KCellularWcdmaTxPower::txPowerInfoType(), &TxPowerInfo::classObject());
  EXPECT_TRUE(sameValue(wcdma->dictionaryRepresentation().at("tx_power_info"),
                        lte->dictionaryRepresentation().at("tx_power_info"), "tx_power_info"));
  EXPECT_TRUE(wcdma->txPowerInfoAtIndex(0)->isEqual(*lte->txPowerInfoAtIndex(0)));
}

// The two classes differ in how nested data is held. "avg_values" is a single entry, "inst_values"
// and "rx_info" are lists, and that decides what a repeated key does: the single entry is
// replaced, the lists grow.
TEST(LteMessagesTest, SignalQualityReports) {
  // An element's field numbers have holes and don't follow the pairs: rsrp0 and rsrp1 are 4 and 5,
  // rsrp2 and rsrp3 are 12 and 13. The long row gives every value of its first element a different
  // number, from 01 for -1 up to 17 for -12, so two swapped fields would show.
  const char* sinr = "KCellularLteRsrpRsrqSinr";
  // A flag looks at the whole varint, unlike the enumerations, which keep the low 32 bits. 80 80
  // 80 80 10 is 2^32, whose low half is zero, yet it must read as true. Whatever set it, a true
  // flag is written back as 01.
  const char* scellMeas = "KCellularLteServingCellMeasurement";
  // In the text row E2 82 is the start of a three-byte character cut off by 42, and 80 is a stray
  // continuation byte. Each becomes one U+FFFD of three bytes, so the length grows from 7 to 1 + 3
  // + 1 + 3 + 2 = 10. The expected string is split in two because the B after \xBD would otherwise
  // be taken as another hex digit.
  expectWire({
      {sinr,
       "08 E8 07 10 01 1A 02 41 42 30 05 38 0A 40 28 50 C8 01 58 0A 72 05 08 65 20 C7 01 7A 1C 08 "
       "01 20 01 28 03 38 05 40 07 50 09 58 0B 60 0D 68 0F 70 11 78 13 80 01 15 88 01 17 7A 00",
       {{"timestamp", u64(1000)},
        {"subs_id", u32(1)},
        {"call_id", "AB"},
        {"last_x_seconds", u32(5)},
        {"last_y_samples", u32(10)},
        {"sample_period_ms", u32(40)},
        {"duration_ms", u32(200)},
        {"num_samples", u32(10)},
        {"avg_values", D{{"phy_cell_id", u32(101)}, {"rsrp0", i32(-100)}}},
        {"inst_values", A{D{{"phy_cell_id", u32(1)},
                            {"rsrp0", i32(-1)},
                            {"rsrp1", i32(-2)},
                            {"rsrq0", i32(-3)},
                            {"rsrq1", i32(-4)},
                            {"sinr0", i32(-5)},
                            {"sinr1", i32(-6)},
                            {"rsrp2", i32(-7)},
                            {"rsrp3", i32(-8)},
                            {"rsrq2", i32(-9)},
                            {"rsrq3", i32(-10)},
                            {"sinr2", i32(-11)},
                            {"sinr3", i32(-12)}},
                          D{}}}}},
      {sinr, "7A 02 50 05", {{"inst_values", A{D{{"sinr0", i32(-3)}}}}}},
      {sinr, "08 01", {{"timestamp", u64(1)}}},
      // A second "avg_values" replaces the first.
      {sinr, "72 02 08 01 72 02 20 01", {{"avg_values", D{{"rsrp0", i32(-1)}}}}, "72 02 20 01"},
      {sinr, "72 00", {{"avg_values", D{}}}},
      // Fields 4, 5, 9, 12 and 13 of the report, 2, 3, 6 and 9 of an element,
      // are not defined.
      {sinr, "20 01 28 01 4A 01 00 60 01 68 01 10 02", {{"subs_id", u32(2)}}, "10 02"},
      {sinr, "7A 08 10 01 18 01 30 01 48 01", {{"inst_values", A{D{}}}}, "7A 00"},
      // Invalid UTF-8: one U+FFFD per maximal invalid subpart; the text is
      // written back as the valid UTF-8 it now is.
      {sinr,
       "1A 07 41 E2 82 42 80 C3 A9",
       {{"call_id",
         "A\xEF\xBF\xBD"
         "B\xEF\xBF\xBD\xC3\xA9"}},
       "1A 0A 41 EF BF BD 42 EF BF BD C3 A9"},

      {scellMeas,
       "08 05 10 01 1A 0A 08 C7 01 10 05 18 06 20 FF 01 1A 00 78 01",
       {{"timestamp", u64(5)},
        {"is_connected_mode", boolean(true)},
        {"rx_info",
         A{D{{"rssi", i32(-100)}, {"rscp", i32(-3)}, {"ecno", i32(3)}, {"frame_index", u32(255)}},
           D{}}},
        {"subs_id", u32(1)}}},
      // A bool is YES when any bit of the whole varint is set.
      {scellMeas, "10 02", {{"is_connected_mode", boolean(true)}}, "10 01"},
      {scellMeas, "10 80 80 80 80 10", {{"is_connected_mode", boolean(true)}}, "10 01"},
      {scellMeas, "10 00", {{"is_connected_mode", boolean(false)}}},
      // Fields 4 to 14 are not defined; without elements there is no "rx_info".
      {scellMeas, "20 01 70 01 78 02", {{"subs_id", u32(2)}}, "78 02"},
      {scellMeas, "", {}, ""},
  });

  EXPECT_EQ(&KCellularLteRsrpRsrqSinr::instValuesType(), &RsrpRsrqSinr::classObject());
  EXPECT_EQ(&KCellularLteServingCellMeasurement::rxInfoType(), &RxInfo::classObject());
}

// Bandwidth appears in two forms in one report. In the report's own fields it is a bare number, in
// a carrier element it is an index into a name table, so 05 is the number 5 in the first and
// "LTE_BW_20M" in the second.
TEST(LteMessagesTest, ComponentCarrierReports) {
  const char* cc = "KCellularLteComponentCarrierInfo";
  // In the first row the carrier has length 7: 08 BA 0E is channel 0x3A + 14 * 128 = 1850, 10 05
  // the bandwidth index and 18 42 band 66. A bandwidth of -1 needs ten payload bytes, which with
  // its key makes the element length 0B. The empty element between two others must keep its place
  // in the list.
  expectWire({
      {cc,
       "08 05 10 BA 0E 18 EA 17 20 EE 28 28 64 30 32 38 19 40 03 48 07 50 14 5A 07 08 BA 0E 10 "
       "05 18 42 78 01",
       {{"timestamp", u64(5)},
        {"pcc_earfcn", u32(1850)},
        {"scc0_earfcn", u32(3050)},
        {"scc1_earfcn", u32(5230)},
        {"pcc_bandwidth", u32(100)},
        {"scc0_bandwidth", u32(50)},
        {"scc1_bandwidth", u32(25)},
        {"pcc_rf_band", u32(3)},
        {"scc0_rf_band", u32(7)},
        {"scc1_rf_band", u32(20)},
        {"carrier_info",
         A{D{{"dl_earfcn", u32(1850)}, {"dl_bandwidth", "LTE_BW_20M"}, {"dl_rf_band", u32(66)}}}},
        {"subs_id", u32(1)}}},
      {cc, "5A 02 10 03", {{"carrier_info", A{D{{"dl_bandwidth", "LTE_BW_10M"}}}}}},
      {cc, "5A 02 10 09", {{"carrier_info", A{D{{"dl_bandwidth", "(unknown: 9)"}}}}}},
      {cc,
       "5A 0B 10 FF FF FF FF FF FF FF FF FF 01",
       {{"carrier_info", A{D{{"dl_bandwidth", "(unknown: -1)"}}}}}},
      {cc,
       "5A 02 08 01 5A 00 5A 02 08 03",
       {{"carrier_info", A{D{{"dl_earfcn", u32(1)}}, D{}, D{{"dl_earfcn", u32(3)}}}}}},
      // The report's own bandwidths are plain numbers.
      {cc, "28 05", {{"pcc_bandwidth", u32(5)}}},
      // Fields 12, 13 and 14 are not defined.
      {cc, "60 01 6A 01 00 70 01 78 00", {{"subs_id", u32(0)}}, "78 00"},
      {cc, "", {}, ""},
  });

  // As with the RRC cause, an index without a name comes back from the getter as it was read.
  // Unset, the field answers the first name of the table, so hasDlBandwidth() is what tells absent
  // from LTE_BW_1M4.
  const auto nine = ComponentCarrierInfo::initWithData(hex("10 09"));
  ASSERT_NE(nine, nullptr);
  EXPECT_EQ(nine->dlBandwidth(), 9);
  ComponentCarrierInfo none;
  EXPECT_FALSE(none.hasDlBandwidth());
  EXPECT_EQ(none.dlBandwidth(), ComponentCarrierInfo::LTE_BW_1M4);
  EXPECT_EQ(ComponentCarrierInfo::StringAsDlBandwidth("LTE_BW_5M"), 2);
  // "N100" is a name of the transmit power table and unknown here, so the answer is 0 and not the
  // index 5 it has there.
  EXPECT_EQ(ComponentCarrierInfo::StringAsDlBandwidth("N100"), 0);
  EXPECT_EQ(&KCellularLteComponentCarrierInfo::carrierInfoType(),
            &ComponentCarrierInfo::classObject());
}

TEST(LteMessagesTest, ReselectionReports) {
  // Lists of numbers are accepted packed or one value per key and are written packed. In 12 03 01
  // 02 03 10 07 the run gives 1, 2, 3 and the loose value adds 7, so the result is a single run of
  // length 4. Field 26 is read the same way from D0 01 05 and goes back out as D2 01 01 05.
  const char* sel = "KCellularLteSelReselCellInfo";
  // A neighbour renders "pci" even when it holds none, unlike the lists of messages, so the
  // expected dictionaries for this class carry that key, also where the class is nested in a
  // report. Levels are zigzag encoded: 8B 01 is 139, which is -70.
  const char* nbr = "NbrEutra";
  // The row of undeclared numbers uses field 29 with wire types 0, 5 and 1 and field 126 with
  // types 0 and 2. They take a varint, four bytes, eight bytes and a length-prefixed run, and each
  // size must be right for the closing F8 07 00 to be found.
  expectWire({
      {sel,
       "08 05 12 02 03 07 18 03 20 04 28 05 30 06 38 07 40 08 48 09 50 0A 58 8B 01 60 23 68 0D 70 "
       "0E 78 0F 80 01 10 88 01 11 90 01 12 98 01 13 A0 01 14 AA 01 02 08 05 B0 01 BA 0E B8 01 65 "
       "C0 01 03 C8 01 64 D2 01 02 65 66 DA 01 02 08 02 E2 01 02 18 04 F8 07 01",
       withReselLists({{"timestamp", u64(5)},
                       {"ims_emergency_support", u32(3)},
                       {"ac_barring_for_emergency", u32(4)},
                       {"mo_signalling_ac_barring_factor", u32(5)},
                       {"mo_signalling_ac_barring_time", u32(6)},
                       {"mo_signalling_ac_barring_for_special_ac", u32(7)},
                       {"mo_data_ac_barring_factor", u32(8)},
                       {"mo_data_ac_barring_time", u32(9)},
                       {"mo_data_ac_barring_for_special_ac", u32(10)},
                       {"QRxLevMin", i32(-70)},
                       {"QQualMin", i32(-18)},
                       {"Q_hyst", u32(13)},
                       {"S_non_intra_search_P", u32(14)},
                       {"S_non_intra_search_Q", u32(15)},
                       {"S_intra_search_P", u32(16)},
                       {"S_intra_search_Q", u32(17)},
                       {"Thresh_serving_lowP", u32(18)},
                       {"Thresh_serving_lowQ", u32(19)},
                       {"priority_operating_freq", u32(20)},
                       {"nbr_eutra", A{D{{"earfcn", u32(5)}, {"pci", A{}}}}},
                       {"dl_earfcn", u32(1850)},
                       {"pci", u32(101)},
                       {"dl_rf_band", u32(3)},
                       {"dl_bandwidth", u32(100)},
                       {"utra_resel_info", D{{"t_reselection", u32(2)}}},
                       {"gera_resel_info", D{{"sf_high", u32(4)}}},
                       {"subs_id", u32(1)}},
                      {u32(3), u32(7)}, {u32(101), u32(102)})},
      // The packed run and a following unpacked value add to one list.
      {sel, "12 03 01 02 03 10 07", withReselLists({}, {u32(1), u32(2), u32(3), u32(7)}),
       "12 04 01 02 03 07"},
      // "subs_id" is written after every other field; field 26 read unpacked
      // is written packed.
      {sel, "F8 07 02 D0 01 05 08 01",
       withReselLists({{"timestamp", u64(1)}, {"subs_id", u32(2)}}, {}, {u32(5)}),
       "08 01 D2 01 01 05 F8 07 02"},
      {sel, "58 8B 01 60 01", withReselLists({{"QRxLevMin", i32(-70)}, {"QQualMin", i32(-1)}})},
      {sel, "AA 01 02 08 05 AA 01 00",
       withReselLists({{"nbr_eutra", A{D{{"earfcn", u32(5)}, {"pci", A{}}}, D{{"pci", A{}}}}}})},
      // Field numbers the class does not declare.
      {sel,
       "E8 01 01 ED 01 01 02 03 04 E9 01 01 02 03 04 05 06 07 08 F0 07 01 F2 07 02 00 00 F8 07 00",
       withReselLists({{"subs_id", u32(0)}}), "F8 07 00"},
      {sel, "", withReselLists({}), ""},

      {nbr,
       "08 01 10 8B 01 18 05 20 03 28 2E 30 03 38 07 40 08 48 09 50 0A 58 0B 60 01 68 29 70 02 78 "
       "03 80 01 04 8A 01 03 64 C8 01",
       {{"earfcn", u32(1)},
        {"Q_rxlev_min", i32(-70)},
        {"Q_qual_min", i32(-3)},
        {"Q_offset", i32(-2)},
        {"Pmax", i32(23)},
        {"dl_bw", u32(3)},
        {"Thres_X_highP", u32(7)},
        {"Thres_X_lowP", u32(8)},
        {"Thres_X_highQ", u32(9)},
        {"Thres_X_lowQ", u32(10)},
        {"priority", u32(11)},
        {"frame_type", "TDD"},
        {"band", u32(41)},
        {"t_reselection", u32(2)},
        {"sf_medium", u32(3)},
        {"sf_high", u32(4)},
        {"pci", A{u32(100), u32(200)}}}},
      {nbr, "60 02", {{"frame_type", "INVALID"}, {"pci", A{}}}},
      {nbr, "60 07", {{"frame_type", "(unknown: 7)"}, {"pci", A{}}}},
      {nbr, "88 01 05 88 01 06", {{"pci", A{u32(5), u32(6)}}}, "8A 01 02 05 06"},
      {nbr, "", {{"pci", A{}}}, ""},
  });

  // An unset frame type reads as FDD, so hasFrameType() is needed to tell the two apart. "INVALID"
  // is a real name with number 2 and not the fallback; text outside the table gives 0, which is
  // FDD again.
  NbrEutra none;
  EXPECT_FALSE(none.hasFrameType());
  EXPECT_EQ(none.frameType(), NbrEutra::FDD);
  EXPECT_EQ(NbrEutra::frameTypeAsString(none.frameType()), "FDD");
  EXPECT_EQ(NbrEutra::StringAsFrameType("INVALID"), 2);
  EXPECT_EQ(NbrEutra::StringAsFrameType("KCELLULAR_TIME_DIVISION_DUPLEX"), 0);
  EXPECT_EQ(&KCellularLteSelReselCellInfo::nbrEutraType(), &NbrEutra::classObject());
}

// A report nests two levels here: report, block, neighbour. The blocks are single entries under
// fields 27 and 28, and the neighbours a list under field 4 of either block, so an outer length
// has to cover the inner keys and lengths. In DA 01 09 22 07 the 9 is the neighbour's 7 bytes plus
// its key and length.
TEST(LteMessagesTest, UtraAndGeranReselectionBlocks) {
  const char* sel = "KCellularLteSelReselCellInfo";
  const char* utra = "UtraReselectionInfo";
  const char* gera = "GeraReselectionInfo";
  const char* utraCell = "UtraNeighborCell";
  const char* geraCell = "GeraNeighborCell";
  // The short neighbour rows guard the numbering: 10 3B is "p_max" for GERAN but "q_rxlev_min" for
  // UTRA, and the UTRA "p_max" is field 4. Since 3B is 59, or -30, in both, a mix-up would produce
  // a believable value under the wrong key.
  expectWire({
      {sel, "DA 01 00", withReselLists({{"utra_resel_info", D{}}})},
      {sel, "DA 01 09 22 07 08 CC 53 10 73 50 01",
       withReselLists(
           {{"utra_resel_info",
             D{{"utra_ncell", A{D{{"uarfcn", u32(10700)},
                                  {"q_rxlev_min", i32(-58)},
                                  {"duplex_mode", "KCELLULAR_TIME_DIVISION_DUPLEX"}}}}}}})},
      {sel, "E2 01 0A 08 03 22 06 08 80 04 38 FF 01",
       withReselLists({{"gera_resel_info", D{{"t_reselection", u32(3)},
                                             {"gera_ncell", A{D{{"arfcn", u32(512)},
                                                                {"ncc_permitted", u32(255)}}}}}}})},

      {utra,
       "08 02 10 03 18 04 22 15 08 CC 53 10 73 18 23 20 30 28 05 30 06 38 07 40 08 48 09 50 01 22 "
       "00",
       {{"t_reselection", u32(2)},
        {"sf_medium", u32(3)},
        {"sf_high", u32(4)},
        {"utra_ncell", A{D{{"uarfcn", u32(10700)},
                           {"q_rxlev_min", i32(-58)},
                           {"q_qual_min", i32(-18)},
                           {"p_max", i32(24)},
                           {"thresh_x_high_p", u32(5)},
                           {"thresh_x_low_p", u32(6)},
                           {"thresh_x_high_q", u32(7)},
                           {"thresh_x_low_q", u32(8)},
                           {"priority", u32(9)},
                           {"duplex_mode", "KCELLULAR_TIME_DIVISION_DUPLEX"}},
                         D{}}}}},
      // Scalars without neighbours: no list key.
      {utra, "10 01", {{"sf_medium", u32(1)}}},
      {gera,
       "08 02 10 03 18 04 22 11 08 80 04 10 3B 18 DB 01 20 04 28 05 30 06 38 FF 01",
       {{"t_reselection", u32(2)},
        {"sf_medium", u32(3)},
        {"sf_high", u32(4)},
        {"gera_ncell", A{D{{"arfcn", u32(512)},
                           {"p_max", i32(-30)},
                           {"q_rxlev_min", i32(-110)},
                           {"thresh_x_high_p", u32(4)},
                           {"thresh_x_low_p", u32(5)},
                           {"priority", u32(6)},
                           {"ncc_permitted", u32(255)}}}}}},
      {gera, "08 03", {{"t_reselection", u32(3)}}},

      // The same keys sit under other numbers in the two neighbour classes.
      {geraCell, "10 3B", {{"p_max", i32(-30)}}},
      {geraCell, "18 3B", {{"q_rxlev_min", i32(-30)}}},
      {utraCell, "10 3B", {{"q_rxlev_min", i32(-30)}}},
      {utraCell, "20 3B", {{"p_max", i32(-30)}}},
      // GERAN neighbours have no field 8 or 10.
      {geraCell, "40 01 50 01", {}, ""},
      {utraCell, "50 00", {{"duplex_mode", "KCELLULAR_FREQ_DIVISION_DUPLEX"}}},
      {utraCell, "50 02", {{"duplex_mode", "(unknown: 2)"}}},
      {utraCell, "", {}, ""},
  });

  UtraNeighborCell none;
  EXPECT_FALSE(none.hasDuplexMode());
  EXPECT_EQ(none.duplexMode(), UtraNeighborCell::KCELLULAR_FREQ_DIVISION_DUPLEX);
  EXPECT_EQ(UtraNeighborCell::StringAsDuplexMode("KCELLULAR_TIME_DIVISION_DUPLEX"), 1);
  // "TDD" is how the E-UTRA neighbour spells its frame type. This table knows the long names
  // alone, so the short one falls back to 0, frequency division.
  EXPECT_EQ(UtraNeighborCell::StringAsDuplexMode("TDD"), 0);
  EXPECT_EQ(&UtraReselectionInfo::utraNcellType(), &UtraNeighborCell::classObject());
  EXPECT_EQ(&GeraReselectionInfo::geraNcellType(), &GeraNeighborCell::classObject());

  // A block of length 0 has no fields but is present. It must be distinguishable from the GERAN
  // block, whose key doesn't occur at all.
  const auto block = KCellularLteSelReselCellInfo::initWithData(hex("DA 01 00"));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(block->hasUtraReselInfo());
  EXPECT_FALSE(block->hasGeraReselInfo());
}

TEST(LteMessagesTest, NeighbourListsWithoutElementsHaveNoEntry) {
  // 12 00 is one neighbour with nothing set, which gives a list holding an empty dictionary. The
  // last row has no neighbour key, so no list key may appear. Reading an empty element as "no
  // element" would merge the two cases.
  expectWire({
      {"KCellularLteNbrInterRatCellMeas",
       "1A 02 08 01",
       {{"meas_nbr_geran", A{D{{"arfcn", u32(1)}}}}}},
      {"KCellularLteNbrInterRatCellMeas",
       "12 00 78 01",
       {{"meas_nbr_utra", A{D{}}}, {"subs_id", u32(1)}}},
      {"KCellularLteNbrEutraCellMeas", "08 01 78 01", {{"timestamp", u64(1)}, {"subs_id", u32(1)}}},
  });
}

// Fields numbered as metric IDs must leave a log line and no other trace in the report. The last
// string list of a row is the expected log: the field number in hex, a colon, then the varint
// behind the key in decimal.
TEST(LteMessagesTest, MetricIdFieldsOfEachWireType) {
  // Such a field takes up its key and one varint, whatever its wire type says. With A5 E0 89 0F
  // the type is 5, yet of the bytes 05 10 03 just 05 belongs to it and 10 03 is read as the state.
  // Skipping four bytes would lose the state and run past the end. For the neighbour the field
  // disappears on writing, so the element's length drops from 7 to 2.
  expectWire({
      // Wire type 2: the report wrapped under its own metric ID reads as the
      // report itself.
      {"KCellularLteTxPower",
       "92 B0 9A 0F 04 08 05 78 01",
       {{"timestamp", u64(5)}, {"subs_id", u32(1)}},
       "08 05 78 01",
       {"Unknown tag: 3cd302:4"}},
      {"KCellularLteRsrpRsrqSinr",
       "D2 F6 89 0F 02 10 03",
       {{"subs_id", u32(3)}},
       "10 03",
       {"Unknown tag: 3c4f6a:2"}},
      // Wire type 5: a varint from the start of the fixed-width value.
      {"KCellularLteRrcState",
       "A5 E0 89 0F 05 10 03",
       {{"state", "KLTE_RRC_STATE_CONNECTED"}},
       "10 03",
       {"Unknown tag: 3c4e04:5"}},
      // Wire type 1, with a two-byte varint.
      {"KCellularLteCdrxConfig",
       "C1 E1 89 0F 96 01 10 01",
       {{"cell_status", u32(1)}},
       "10 01",
       {"Unknown tag: 3c4e18:150"}},
      // Wire type 3: the varint after the key.
      {"KCellularLteScellInfo",
       "93 8C 88 0F 07 10 65",
       {{"phy_cell_id", u32(101)}},
       "10 65",
       {"Unknown tag: 3c40c2:7"}},
      // Wire type 0 inside a neighbour element.
      {"KCellularLteSelReselCellInfo",
       "AA 01 07 F0 B0 9A 0F 05 08 01",
       withReselLists({{"nbr_eutra", A{D{{"earfcn", u32(1)}, {"pci", A{}}}}}}),
       "AA 01 02 08 01",
       {"Unknown tag: 3cd30e:5"}},
  });
}

// Each block reads bytes that break off or carry a length that is too large. The read must report
// failure, keep what came before and stop there, so fields behind the damage stay unset. Which
// half-read parts survive depends on the order of the steps in reading: attach the element, mark
// the field, then read its value.
TEST(LteMessagesTest, DamagedReportsKeepWhatWasRead) {
  {
    // The second element's length runs past the end: it is attached first.
    const auto [ok, m] = read<KCellularLteTxPower>(hex("08 01 12 02 08 01 12 04 10 03 18"));
    EXPECT_FALSE(ok);
    EXPECT_EQ(m->timestamp(), 1u);
    ASSERT_EQ(m->txPowerInfosCount(), 2u);
    EXPECT_EQ(m->txPowerInfoAtIndex(0)->dpcchTxPower(), -1);
    // The length says 4 but three bytes remain, so none of them is read into the element, not even
    // the complete 10 03. The entry is in the list and empty.
    EXPECT_TRUE(
        m->dictionaryRepresentation().at("tx_power_info").array()->at(1).dictionary()->empty());
    // The same bytes through initWithData give no object. Callers who want the partial content
    // have to read into an object of their own.
    EXPECT_EQ(KCellularLteTxPower::initWithData(hex("08 01 12 02 08 01 12 04 10 03 18")), nullptr);
  }
  {
    // An element that ends inside a value ends the whole report there.
    const auto [ok, m] = read<KCellularLteTxPower>(hex("12 02 10 05 12 01 10 78 05"));
    // The second element is one byte long and holds just the key 10. The byte 78 behind it belongs
    // to the report and must not serve as the missing value, where it would read as 60.
    EXPECT_FALSE(ok);
    ASSERT_EQ(m->txPowerInfosCount(), 2u);
    // The field is marked present before its value is read, so it reports itself set with a value
    // of 0. A present field is thus no proof of a complete one after a failed read.
    EXPECT_TRUE(m->txPowerInfoAtIndex(1)->hasTotalTxPower());
    EXPECT_EQ(m->txPowerInfoAtIndex(1)->totalTxPower(), 0);
    EXPECT_FALSE(m->hasSubsId());
  }
  {
    // The same cut directly after a key, this time in a list of the serving cell measurement; 78
    // 02 behind it would have set the subscription to 2.
    const auto [ok, m] = read<KCellularLteServingCellMeasurement>(hex("1A 01 08 78 02"));
    EXPECT_FALSE(ok);
    ASSERT_EQ(m->rxInfosCount(), 1u);
    EXPECT_TRUE(m->rxInfoAtIndex(0)->hasRssi());
    EXPECT_FALSE(m->hasSubsId());
  }
  {
    // Here the single entry breaks off at the end of the data. It stays attached with rsrp0 read
    // from 01 as -1, and the key 50 without a value still marks sinr0 as present.
    const auto [ok, m] = read<KCellularLteRsrpRsrqSinr>(hex("72 03 20 01 50"));
    EXPECT_FALSE(ok);
    ASSERT_TRUE(m->hasAvgValues());
    EXPECT_EQ(m->avgValues()->rsrp0(), -1);
    EXPECT_TRUE(m->avgValues()->hasSinr0());
  }
  {
    // The second carrier has its full three bytes, but the last one is a key with nothing after
    // it. The channel read before it, 2, is kept.
    const auto [ok, m] = read<KCellularLteComponentCarrierInfo>(hex("5A 02 08 01 5A 03 08 02 10"));
    EXPECT_FALSE(ok);
    ASSERT_EQ(m->carrierInfosCount(), 2u);
    EXPECT_EQ(m->carrierInfoAtIndex(1)->dlEarfcn(), 2u);
    EXPECT_TRUE(m->carrierInfoAtIndex(1)->hasDlBandwidth());
  }
  {
    // A neighbour longer than its block fails the block and the report; the
    // neighbour stays in the block.
    const auto [ok, m] = read<KCellularLteSelReselCellInfo>(hex("DA 01 04 22 05 08 01 08 01"));
    // The block has 4 bytes, of which 2 are left after the neighbour's key and length, and the
    // neighbour asks for 5. The failure has to pass through both levels: were it dropped at the
    // block, the trailing 08 01 would be read as timestamp 1.
    EXPECT_FALSE(ok);
    ASSERT_TRUE(m->hasUtraReselInfo());
    EXPECT_EQ(m->utraReselInfo()->utraNcellsCount(), 1u);
    EXPECT_FALSE(m->hasTimestamp());
  }
  {
    // The neighbour ends in the middle of a varint: 80 announces another byte that lies outside
    // its length of 2. Reading on would give 80 08, or 1024, and swallow the key of the report's
    // next field.
    const auto [ok, m] = read<KCellularLteSelReselCellInfo>(hex("E2 01 04 22 02 08 80 08 01"));
    EXPECT_FALSE(ok);
    ASSERT_TRUE(m->hasGeraReselInfo());
    ASSERT_EQ(m->geraReselInfo()->geraNcellsCount(), 1u);
    EXPECT_TRUE(m->geraReselInfo()->geraNcellAtIndex(0)->hasArfcn());
    EXPECT_FALSE(m->hasTimestamp());
  }
  {
    // A packed list longer than its report.
    const auto [ok, m] = read<NbrEutra>(hex("08 01 8A 01 05 01 02"));
    // The list claims 5 bytes and 2 remain. The test fixes the failure and the channel read
    // earlier, but says nothing about which list values are kept.
    EXPECT_FALSE(ok);
    EXPECT_EQ(m->earfcn(), 1u);
  }
  {
    // A byte string is cut off the same way as a list: 5 bytes announced, 2 there. The cell
    // identity in front of it remains readable.
    const auto [ok, m] = read<KCellularLteScellInfo>(hex("10 01 C2 01 05 01 02"));
    EXPECT_FALSE(ok);
    EXPECT_EQ(m->phyCellId(), 1u);
  }
}

}  // namespace
