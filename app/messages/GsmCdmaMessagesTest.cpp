// The GSM and CDMA reports and their elements, from the bytes the baseband
// sends: what each field reads as, how the dictionary shows it and how the
// message writes it back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/messages/MessageTestCases.h"
#include "app/messages/gen/CellularCdmaCellInfo.h"
#include "app/messages/gen/CellularCdmaTxRxHist.h"
#include "app/messages/gen/CellularCdmaTxRxHistV2.h"
#include "app/messages/gen/KCellularGsmCsRfMeasurement.h"
#include "app/messages/gen/KCellularGsmGprsConfig.h"
#include "app/messages/gen/KCellularGsmGrrEventMeasCr.h"
#include "app/messages/gen/KCellularGsmIdleConfig.h"
#include "app/messages/gen/KCellularGsmScellInfo.h"
#include "platform/log/Capture.h"

namespace {

using namespace messages::testing;
using ::testing::ElementsAre;

// Each row gives a class name, the bytes read, the dictionary expected and the bytes expected on
// writing back. A key is the field number times 8 plus the wire type, so 58 is field 11 as a
// varint, and varints put the low seven bits first: 80 05 is 0 + 5 * 128 = 640. The row with
// fields 2, 3, 12 and 14 shows that numbers the message lacks are skipped and lost, leaving only
// 78 05. The long row arrives in descending field order and leaves in ascending order, so written
// bytes need not equal those read.
TEST(GsmCdmaMessagesTest, GsmServingCellInformation) {
  const char* gs = "KCellularGsmScellInfo";
  expectWire({
      {gs, "", {}, ""},
      // Neither table names these; they stay as read.
      {gs, "40 02 58 00", {{"gsm_band", "(unknown: 2)"}, {"state", "(unknown: 0)"}}, "40 02 58 00"},
      {gs, "58 " + kMinusOne, {{"state", "(unknown: -1)"}}, "58 " + kMinusOne},
      {gs, "58 02", {{"state", "NON_DEDICATED_STATE"}}, "58 02"},
      {gs, "58 01", {{"state", "DEDICATED_STATE"}}, "58 01"},
      {gs, "10 01 18 02 60 03 70 04 78 05", {{"subs_id", u32(5)}}, "78 05"},
      {gs,
       "78 01 68 02 58 02 50 3F 48 80 05 40 2F 38 0F 30 E8 07 28 0A 20 B8 03 08 07",
       {{"timestamp", u64(7)},
        {"mcc", u32(440)},
        {"mnc", u32(10)},
        {"lac", u32(1000)},
        {"cell_id", u32(15)},
        {"gsm_band", "SYS_BAND_GSM_DCS_1800"},
        {"arfcn", u32(640)},
        {"bsic", u32(63)},
        {"state", "NON_DEDICATED_STATE"},
        {"num_mnc_digits", u32(2)},
        {"subs_id", u32(1)}},
       "08 07 20 B8 03 28 0A 30 E8 07 38 0F 40 2F 48 80 05 50 3F 58 02 68 02 78 01"},
  });
}

// The idle level and the transmit powers are zigzag numbers: an even n reads as n / 2 and an odd n
// as -(n + 1) / 2, so 4 gives 2 and 3 gives -2. In the second class key 2A opens a packed run of
// field 5 and key 28 carries one value of it, and the reader must take both. An empty run adds
// nothing and is not written back. The row ending in false must fail to read: its run claims three
// bytes but only two follow. The smallest value is spelled -2147483647 - 1 because 2147483648 does
// not fit an int.
TEST(GsmCdmaMessagesTest, GsmServingCellMeasurements) {
  const char* idle = "KCellularGsmIdleScellMeasurement";
  const char* cs = "KCellularGsmCsRfMeasurement";
  expectWire({
      {idle, "28 03", {{"idle_rxlev_dBm", i32(-2)}}, "28 03"},
      {idle, "28 04", {{"idle_rxlev_dBm", i32(2)}}, "28 04"},
      // The zigzag form covers the whole 32-bit range.
      {idle, "28 FE FF FF FF 0F", {{"idle_rxlev_dBm", i32(2147483647)}}, "28 FE FF FF FF 0F"},
      {idle, "28 FF FF FF FF 0F", {{"idle_rxlev_dBm", i32(-2147483647 - 1)}}, "28 FF FF FF FF 0F"},
      {idle, "30 01 70 01", {}, ""},
      {idle,
       "78 01 28 03 20 01 18 02 10 80 05 08 07",
       {{"timestamp", u64(7)},
        {"scell_arfcn", u32(640)},
        {"simplified_l1_state", u32(2)},
        {"current_antenna", u32(1)},
        {"idle_rxlev_dBm", i32(-2)},
        {"subs_id", u32(1)}},
       "08 07 10 80 05 18 02 20 01 28 03 78 01"},
      {cs, "", {}, ""},
      {cs, "2A 03 01 02 03", {{"cs_tx_pwr", i32s({-1, 1, -2})}}, "2A 03 01 02 03"},
      // Runs and single values append to one list, which always leaves packed.
      {cs,
       "2A 01 01 2A 02 02 03 28 04",
       {{"cs_tx_pwr", i32s({-1, 1, -2, 2})}},
       "2A 04 01 02 03 04"},
      {cs, "2A 00 10 05", {{"scell_arfcn", u32(5)}}, "10 05"},
      {cs,
       "2A 0A FE FF FF FF 0F FF FF FF FF 0F",
       {{"cs_tx_pwr", i32s({2147483647, -2147483647 - 1})}},
       "2A 0A FE FF FF FF 0F FF FF FF FF 0F"},
      {cs, "2A 03 01 02", {}, "", {}, false},
      // The band is a bare number here.
      {cs, "40 2C", {{"scell_band", u32(44)}}, "40 2C"},
      {cs, "48 01 70 01", {}, ""},
      {cs,
       "78 01 40 02 38 03 30 04 2A 01 05 20 01 18 02 10 03 08 09",
       {{"timestamp", u64(9)},
        {"scell_arfcn", u32(3)},
        {"simplified_l1_state", u32(2)},
        {"current_antenna", u32(1)},
        {"cs_tx_pwr", i32s({-3})},
        {"cs_rxlev_sub", u32(4)},
        {"cs_rxqual_sub", u32(3)},
        {"scell_band", u32(2)},
        {"subs_id", u32(1)}},
       "08 09 10 03 18 02 20 01 2A 01 05 30 04 38 03 40 02 78 01"},
  });
}

// Field 127 has key 127 * 8 = 1016, which is F8 07, and field 34 has key 272, which is 90 02.
// Fields 35, 126 and 128 lie just beside those two and must be skipped, so a reader that is off by
// one in a two-byte key shows up here. In the second class the flags are stored by truth value: 10
// 02 reads as true and leaves as 10 01, and 48 05 leaves as 48 01. A false that was sent is still
// present, so 20 00 is kept and written back.
TEST(GsmCdmaMessagesTest, GsmIdleAndGprsConfiguration) {
  const char* idle = "KCellularGsmIdleConfig";
  const char* gprs = "KCellularGsmGprsConfig";
  expectWire({
      // The subscription is field 127, a two-byte key, written last.
      {idle, "F8 07 01", {{"subs_id", u32(1)}}, "F8 07 01"},
      {idle,
       "F8 07 02 90 02 01",
       {{"si_2_ter_needed", u32(1)}, {"subs_id", u32(2)}},
       "90 02 01 F8 07 02"},
      {idle, "98 02 01 F0 07 01 80 08 01 10 05", {{"arfcn_bcch", u32(5)}}, "10 05"},
      {gprs, "10 02", {{"gprs_sup", boolean(true)}}, "10 01"},
      {gprs, "20 00", {{"sp_pg_cy", boolean(false)}}, "20 00"},
      {gprs, "60 01 68 01 70 01 78 05", {{"subs_id", u32(5)}}, "78 05"},
      {gprs,
       "78 02 58 03 50 04 48 05 40 06 38 07 30 08 28 09 20 01 18 0A 10 00 08 01",
       {{"timestamp", u64(1)},
        {"gprs_sup", boolean(false)},
        {"rac", u32(10)},
        {"sp_pg_cy", boolean(true)},
        {"nco", u32(9)},
        {"nom", u32(8)},
        {"cr_hyst", u32(7)},
        {"acc_thr", u32(6)},
        {"ext_upl_tbf_supported", boolean(true)},
        {"priority_class", u32(4)},
        {"cell_bar_access_2", u32(3)},
        {"subs_id", u32(2)}},
       "08 01 10 00 18 0A 20 01 28 09 30 08 38 07 40 06 48 01 50 04 58 03 78 02"},
  });
}

// Elements are nested messages, each behind a key and a byte length: 12 02 08 01 is one GSM
// element of two bytes holding mcc 1. An element of length zero still counts, so 1A 00 gives a
// list with one empty dictionary and is written again. Lengths are worked out afresh on writing:
// the full GSM element arrives as 16 bytes (12 10), loses the two bytes of its unknown field and
// leaves as 14 (12 0E). Inside elements, too, the fields leave in ascending order.
TEST(GsmCdmaMessagesTest, GsmNeighbourCellMeasurements) {
  const char* cr = "KCellularGsmGrrEventMeasCr";
  expectWire({
      {cr,
       "12 02 08 01 12 02 08 02 12 02 08 03 22 02 08 04",
       {{"gsm_ncell_meas",
         list({dict({{"mcc", u32(1)}}), dict({{"mcc", u32(2)}}), dict({{"mcc", u32(3)}})})},
        {"lte_ncell_meas", list({dict({{"physical_cell_id", u32(4)}})})}},
       "12 02 08 01 12 02 08 02 12 02 08 03 22 02 08 04"},
      // Interleaved lists leave grouped by field, each in arrival order.
      {cr,
       "12 02 38 01 1A 02 08 01 12 02 38 02 22 02 18 05 1A 02 08 02",
       {{"gsm_ncell_meas", list({dict({{"rxlev", u32(1)}}), dict({{"rxlev", u32(2)}})})},
        {"umts_ncell_meas", list({dict({{"cell_type", u32(1)}}), dict({{"cell_type", u32(2)}})})},
        {"lte_ncell_meas", list({dict({{"rsrp", u32(5)}})})}},
       "12 02 38 01 12 02 38 02 1A 02 08 01 1A 02 08 02 22 02 18 05"},
      {cr, "1A 00", {{"umts_ncell_meas", list({dict({})})}}, "1A 00"},
      {cr,
       "1A 02 28 0C",
       {{"umts_ncell_meas", list({dict({{"cpich_ecn0", u32(12)}})})}},
       "1A 02 28 0C"},
      // Every value is unsigned; field 8 of a GSM element is unknown.
      {cr,
       "78 03 22 0E 28 05 20 04 18 FF FF FF FF 0F 10 02 08 01 1A 0A 28 05 20 04 18 03 10 02 08 01 "
       "12 10 40 01 38 07 30 06 28 05 20 04 18 03 10 02 08 01 08 09",
       {{"timestamp", u64(9)},
        {"gsm_ncell_meas", list({dict({{"mcc", u32(1)},
                                       {"mnc", u32(2)},
                                       {"lac", u32(3)},
                                       {"ci", u32(4)},
                                       {"bsic", u32(5)},
                                       {"arfcn", u32(6)},
                                       {"rxlev", u32(7)}})})},
        {"umts_ncell_meas", list({dict({{"cell_type", u32(1)},
                                        {"cpich_sc", u32(2)},
                                        {"dl_uarfcn", u32(3)},
                                        {"cpich_rscp", u32(4)},
                                        {"cpich_ecn0", u32(5)}})})},
        {"lte_ncell_meas", list({dict({{"physical_cell_id", u32(1)},
                                       {"bandwidth", u32(2)},
                                       {"rsrp", u32(4294967295u)},
                                       {"earfcn", u32(4)},
                                       {"rsrq", u32(5)}})})},
        {"subs_id", u32(3)}},
       "08 09 12 0E 08 01 10 02 18 03 20 04 28 05 30 06 38 07 1A 0A 08 01 10 02 18 03 20 04 28 05 "
       "22 0E 08 01 10 02 18 FF FF FF FF 0F 20 04 28 05 78 03"},
      {cr, "28 01 70 01 78 02", {{"subs_id", u32(2)}}, "78 02"},
  });
}

// A flag is judged on the whole varint: 70 80 02 carries 256, whose low byte is zero, and must
// still read as true. The service status fields take -1 as a named value, SYS_SRV_STATUS_NONE,
// whereas an unnamed number such as 6 is shown as unknown but written back unchanged. Band and
// mode tables have gaps as well, so band 2 and mode 13 have no name while 91 and 15 do. Fields 19,
// 20 and 26 are not part of the message and vanish, even though known numbers lie around them.
TEST(GsmCdmaMessagesTest, CdmaCellInformation) {
  const char* cdma = "CellularCdmaCellInfo";
  expectWire({
      {cdma, "98 01 01 A0 01 02 D0 01 03 C0 01 05", {{"ps_pref", u32(5)}}, "C0 01 05"},
      {cdma, "70 00", {{"hdr_hybrid", boolean(false)}}, "70 00"},
      {cdma, "70 02", {{"hdr_hybrid", boolean(true)}}, "70 01"},
      {cdma, "70 80 02", {{"hdr_hybrid", boolean(true)}}, "70 01"},
      {cdma,
       "B0 01 " + kMinusOne,
       {{"gw_srv_status", "SYS_SRV_STATUS_NONE"}},
       "B0 01 " + kMinusOne},
      {cdma, "68 " + kMinusOne, {{"hdr_srv_status", "SYS_SRV_STATUS_NONE"}}, "68 " + kMinusOne},
      {cdma, "18 65", {{"srv_status", "SYS_SRV_STATUS_CMAS_ONLY_MODE"}}, "18 65"},
      {cdma, "18 06", {{"srv_status", "(unknown: 6)"}}, "18 06"},
      {cdma,
       "48 02 78 5B",
       {{"band", "(unknown: 2)"}, {"hybrid_active_band", "SYS_BAND_WCDMA_XIX_850"}},
       "48 02 78 5B"},
      {cdma, "A8 01 0F", {{"gw_rat", "SYS_MODE_CDMA_HDR"}}, "A8 01 0F"},
      {cdma, "A8 01 0D", {{"gw_rat", "(unknown: 13)"}}, "A8 01 0D"},
      // The last block of a bytes field wins, an empty one included.
      {cdma,
       "42 01 AA 42 02 BB CC CA 01 01 01 CA 01 00",
       {{"sector_id", bytes("BB CC")}, {"plmn", bytes("")}},
       "42 02 BB CC CA 01 00"},
      {cdma,
       "CA 01 02 03 04 C0 01 18 B8 01 17 B0 01 01 A8 01 05 90 01 12 88 01 11 80 01 10 78 50 70 01 "
       "68 04 60 0C 58 0B 50 E1 02 48 0F 42 02 01 02 38 06 30 05 28 01 20 B8 03 18 02 10 02 08 01",
       {{"timestamp", u64(1)},
        {"rat", "SYS_MODE_CDMA"},
        {"srv_status", "SYS_SRV_STATUS_SRV"},
        {"mcc", u32(440)},
        {"subs_id", u32(1)},
        {"is95_sid", u32(5)},
        {"is95_nid", u32(6)},
        {"sector_id", bytes("01 02")},
        {"band", "SYS_BAND_BC15"},
        {"channel", u32(353)},
        {"base_id", u32(11)},
        {"zone_id", u32(12)},
        {"hdr_srv_status", "SYS_SRV_STATUS_PWR_SAVE"},
        {"hdr_hybrid", boolean(true)},
        {"hybrid_active_band", "SYS_BAND_WCDMA_I_IMT_2000"},
        {"hybrid_active_channel", u32(16)},
        {"hdr_pilot_pn", u32(17)},
        {"pilot_pn", u32(18)},
        {"gw_rat", "SYS_MODE_WCDMA"},
        {"gw_srv_status", "SYS_SRV_STATUS_LIMITED"},
        {"num_subs", u32(23)},
        {"ps_pref", u32(24)},
        {"plmn", bytes("03 04")}},
       "08 01 10 02 18 02 20 B8 03 28 01 30 05 38 06 42 02 01 02 48 0F 50 E1 02 58 0B 60 0C 68 04 "
       "70 01 78 50 80 01 10 88 01 11 90 01 12 A8 01 05 B0 01 01 B8 01 17 C0 01 18 CA 01 02 03 "
       "04"},
  });
}

// The lists here are unsigned, so 04 06 reads as 4 and 6 with no zigzag step. Single values under
// key 38 are gathered and leave as one packed run under 3A. The band has key C8 01 (field 25), and
// its value may take two bytes: A8 01 is 40 + 128 = 168, which has a name, while 169 has none.
// Fields 11, 12 and 21 to 24 are gaps and are dropped. The second class nests whole histograms in
// per_band, where an empty one keeps its place ahead of the one with band 5.
TEST(GsmCdmaMessagesTest, CdmaTxRxHistogramsAndSidNidPair) {
  const char* hist = "CellularCdmaTxRxHist";
  const char* v2 = "CellularCdmaTxRxHistV2";
  const char* pair = "HSIDNIDPair";
  expectWire({
      {hist, "38 01 38 02", {{"rx0_idle_count", u32s({1, 2})}}, "3A 02 01 02"},
      {hist, "8A 01 03 05 06 07", {{"hdr_rx0_idle_count", u32s({5, 6, 7})}}, "8A 01 03 05 06 07"},
      {hist, "", {}, ""},
      // A list and its count are independent.
      {hist,
       "18 03 3A 02 04 06",
       {{"rx0_idle_count_all", u32(3)}, {"rx0_idle_count", u32s({4, 6})}},
       "18 03 3A 02 04 06"},
      {hist, "C8 01 A8 01", {{"band", "SYS_BAND_UMTS_BAND6"}}, "C8 01 A8 01"},
      {hist, "C8 01 02", {{"band", "(unknown: 2)"}}, "C8 01 02"},
      {hist, "C8 01 A9 01", {{"band", "(unknown: 169)"}}, "C8 01 A9 01"},
      {hist, "C8 01 " + kMinusOne, {{"band", "(unknown: -1)"}}, "C8 01 " + kMinusOne},
      {hist, "58 01 5A 01 05 60 01 A8 01 01 B0 01 01 B8 01 01 C0 01 01", {}, ""},
      {hist,
       "C8 01 50 A2 01 01 14 9A 01 01 13 92 01 01 12 8A 01 01 11 80 01 10 78 0F 70 0E 68 0D 52 01 "
       "0A 4A 01 09 42 01 08 3A 01 07 30 06 28 05 20 04 18 03 10 02 08 01",
       {{"timestamp", u64(1)},
        {"duration", u32(2)},
        {"rx0_idle_count_all", u32(3)},
        {"rx0_traffic_count_all", u32(4)},
        {"rx1_traffic_count_all", u32(5)},
        {"tx_traffic_count_all", u32(6)},
        {"rx0_idle_count", u32s({7})},
        {"rx0_traffic_count", u32s({8})},
        {"rx1_traffic_count", u32s({9})},
        {"tx_traffic_count", u32s({10})},
        {"hdr_rx0_idle_count_all", u32(13)},
        {"hdr_rx0_traffic_count_all", u32(14)},
        {"hdr_rx1_traffic_count_all", u32(15)},
        {"hdr_tx_traffic_count_all", u32(16)},
        {"hdr_rx0_idle_count", u32s({17})},
        {"hdr_rx0_traffic_count", u32s({18})},
        {"hdr_rx1_traffic_count", u32s({19})},
        {"hdr_tx_traffic_count", u32s({20})},
        {"band", "SYS_BAND_WCDMA_I_IMT_2000"}},
       "08 01 10 02 18 03 20 04 28 05 30 06 3A 01 07 42 01 08 4A 01 09 52 01 0A 68 0D 70 0E 78 0F "
       "80 01 10 8A 01 01 11 92 01 01 12 9A 01 01 13 A2 01 01 14 C8 01 50"},
      {v2, "08 01", {{"timestamp", u64(1)}}, "08 01"},
      {v2,
       "4A 01 AA 40 03 38 02 30 01 28 05 20 04 1A 00 1A 03 C8 01 05 10 02 08 01",
       {{"timestamp", u64(1)},
        {"duration", u32(2)},
        {"per_band", list({withLists(hist, {}), withLists(hist, {{"band", "SYS_BAND_BC5"}})})},
        {"sid", u32(4)},
        {"nid", u32(5)},
        {"num_subs", u32(1)},
        {"subs_id", u32(2)},
        {"ps_pref", u32(3)},
        {"plmn", bytes("AA")}},
       "08 01 10 02 1A 00 1A 03 C8 01 05 20 04 28 05 30 01 38 02 40 03 4A 01 AA"},
      {pair, "10 07", {{"h_NID", u32(7)}}, "10 07"},
      {pair, "10 02 08 01", {{"h_SID", u32(1)}, {"h_NID", u32(2)}}, "08 01 10 02"},
  });
}

// Getters must return something even when a field was never set, so this pins the fallback of each
// enum and shows that the presence flag, not the value, tells whether the field was sent.
TEST(GsmCdmaMessagesTest, EnumGettersAndNamesOfAbsentOrUnknownValues) {
  KCellularGsmScellInfo gs;
  EXPECT_FALSE(gs.hasState());
  // The fallback for the state is a real name, not zero: zero has no entry in that table, as the
  // "(unknown: 0)" check below shows.
  EXPECT_EQ(gs.state(), KCellularGsmScellInfo::DEDICATED_STATE);
  EXPECT_EQ(gs.gsmBand(), SYS_BAND_BC0);
  // A name the table lacks gives the same number as an absent field: 1 for the state, and 0 for
  // the band two checks further on.
  EXPECT_EQ(KCellularGsmScellInfo::StringAsState("IDLE_STATE"), 1);
  EXPECT_EQ(KCellularGsmScellInfo::StringAsState("NON_DEDICATED_STATE"), 2);
  EXPECT_EQ(KCellularGsmScellInfo::stateAsString(0), "(unknown: 0)");
  EXPECT_EQ(KCellularGsmScellInfo::StringAsGsmBand("SYS_BAND_GSM"), 0);
  EXPECT_EQ(KCellularGsmScellInfo::StringAsGsmBand("SYS_BAND_GSM_EGSM_900"), 44);

  CellularCdmaCellInfo cdma;
  // The service statuses fall back to -1, which is also the number of SYS_SRV_STATUS_NONE. A
  // caller who must tell "not sent" from "none" has to look at presence.
  EXPECT_EQ(cdma.srvStatus(), -1);
  EXPECT_EQ(cdma.hdrSrvStatus(), -1);
  EXPECT_EQ(cdma.gwSrvStatus(), -1);
  EXPECT_EQ(cdma.rat(), 0);
  EXPECT_EQ(cdma.gwRat(), 0);
  EXPECT_EQ(cdma.band(), 0);
  EXPECT_EQ(cdma.hybridActiveBand(), 0);
  EXPECT_FALSE(cdma.hdrHybrid());
  EXPECT_FALSE(cdma.sectorId().has_value());
  EXPECT_FALSE(cdma.plmn().has_value());
  // None of the fallbacks read above may leak out: getters leave the message empty, so it shows no
  // entries and writes no bytes.
  EXPECT_TRUE(cdma.dictionaryRepresentation().empty());
  EXPECT_EQ(cdma.data(), core::Data{});
  // A bare prefix of real names is no match; the whole name has to be equal, otherwise the
  // fallback -1 comes back.
  EXPECT_EQ(CellularCdmaCellInfo::StringAsGwSrvStatus("SYS_SRV_STATUS"), -1);
  EXPECT_EQ(CellularCdmaCellInfo::StringAsHdrSrvStatus("SYS_SRV_STATUS_CMAS_ONLY_MODE"), 101);
  EXPECT_EQ(CellularCdmaCellInfo::StringAsGwRat("SYS_MODE"), 0);
  EXPECT_EQ(CellularCdmaCellInfo::StringAsHybridActiveBand("SYS_BAND_WCDMA_XIX_850"), 91);

  CellularCdmaTxRxHist hist;
  EXPECT_FALSE(hist.hasBand());
  EXPECT_EQ(hist.band(), SYS_BAND_BC0);
  EXPECT_FALSE(hist.dictionaryRepresentation().count("band"));
  EXPECT_EQ(CellularCdmaTxRxHist::StringAsBand("SYS_BAND_BC5"), 5);
  // This name is unknown to the histogram's table, in line with band 2 having no name when read
  // from bytes. The result 0 is the fallback, not a band that was found.
  EXPECT_EQ(CellularCdmaTxRxHist::StringAsBand("SYS_BAND_BC2"), 0);
  EXPECT_EQ(CellularCdmaTxRxHist::bandAsString(-1), "(unknown: -1)");
}

// Thirty-five flags do not fit in one 32-bit word, so clearing or merging one field must be shown
// not to disturb another. Each field is taken out of a full message in turn, checked against the
// bytes and entries that should remain, and then merged back until the message equals the full one
// again.
TEST(GsmCdmaMessagesTest, IdleConfigurationKeepsThirtyFivePresenceFlags) {
  using C = KCellularGsmIdleConfig;
  // One row per field, with member pointers so that the same loop can test and clear any flag.
  struct Field {
    const char* key;
    std::uint32_t number;
    bool (C::*has)() const;
    void (C::*setHas)(bool);
  };
  // The rows must stay in ascending field number: the payload is built in this order and compared
  // byte for byte with what the message writes, which is ascending too.
  const std::vector<Field> fields = {
      {"timestamp", 1, &C::hasTimestamp, &C::setHasTimestamp},
      {"arfcn_bcch", 2, &C::hasArfcnBcch, &C::setHasArfcnBcch},
      {"mcc", 3, &C::hasMcc, &C::setHasMcc},
      {"mnc", 4, &C::hasMnc, &C::setHasMnc},
      {"lac", 5, &C::hasLac, &C::setHasLac},
      {"ci", 6, &C::hasCi, &C::setHasCi},
      {"bsic", 7, &C::hasBsic, &C::setHasBsic},
      {"dtx_from_bs", 8, &C::hasDtxFromBs, &C::setHasDtxFromBs},
      {"radio_link_timeout", 9, &C::hasRadioLinkTimeout, &C::setHasRadioLinkTimeout},
      {"multib_rep", 10, &C::hasMultibRep, &C::setHasMultibRep},
      {"gsm_band", 11, &C::hasGsmBand, &C::setHasGsmBand},
      {"access_tech", 12, &C::hasAccessTech, &C::setHasAccessTech},
      {"type_of_cur_chan", 13, &C::hasTypeOfCurChan, &C::setHasTypeOfCurChan},
      {"ms_txpwr", 14, &C::hasMsTxpwr, &C::setHasMsTxpwr},
      {"rx_acc_min", 15, &C::hasRxAccMin, &C::setHasRxAccMin},
      {"cbq", 16, &C::hasCbq, &C::setHasCbq},
      {"cba", 17, &C::hasCba, &C::setHasCba},
      {"c2_valid", 18, &C::hasC2Valid, &C::setHasC2Valid},
      {"cr_offset", 19, &C::hasCrOffset, &C::setHasCrOffset},
      {"tmp_offset", 20, &C::hasTmpOffset, &C::setHasTmpOffset},
      {"penalty_t", 21, &C::hasPenaltyT, &C::setHasPenaltyT},
      {"t3212", 22, &C::hasT3212, &C::setHasT3212},
      {"acc", 23, &C::hasAcc, &C::setHasAcc},
      {"bs_pa_mfrms", 24, &C::hasBsPaMfrms, &C::setHasBsPaMfrms},
      {"cs_pagemode", 25, &C::hasCsPagemode, &C::setHasCsPagemode},
      {"max_retrans_cs", 26, &C::hasMaxRetransCs, &C::setHasMaxRetransCs},
      {"emerg_call_allowed", 27, &C::hasEmergCallAllowed, &C::setHasEmergCallAllowed},
      {"attach_allowed", 28, &C::hasAttachAllowed, &C::setHasAttachAllowed},
      {"half_rate_supported", 29, &C::hasHalfRateSupported, &C::setHasHalfRateSupported},
      {"si_7_8_broadcast", 30, &C::hasSi78Broadcast, &C::setHasSi78Broadcast},
      {"cbch_supported", 31, &C::hasCbchSupported, &C::setHasCbchSupported},
      {"reest_allowed", 32, &C::hasReestAllowed, &C::setHasReestAllowed},
      {"ecsc", 33, &C::hasEcsc, &C::setHasEcsc},
      {"si_2_ter_needed", 34, &C::hasSi2TerNeeded, &C::setHasSi2TerNeeded},
      {"subs_id", 127, &C::hasSubsId, &C::setHasSubsId},
  };
  // Every field carries its own number as its value.
  std::vector<core::Data> encoded;
  core::Data payload;
  core::Dictionary expected;
  for (const Field& f : fields) {
    // Shifting the number by 3 leaves wire type 0, a varint. Field 34, for example, becomes 90 02
    // 22: key 272, then the value 34.
    const core::Data e = varint(std::uint64_t{f.number} << 3) + varint(f.number);
    payload.insert(payload.end(), e.begin(), e.end());
    encoded.push_back(e);
    // Only the timestamp, field 1, is 64 bits wide; the comparison needs the matching number kind
    // for the others.
    expected.emplace(f.key, f.number == 1 ? u64(1) : u32(f.number));
  }
  const auto all = KCellularGsmIdleConfig::initWithData(payload);
  ASSERT_NE(all, nullptr);
  EXPECT_TRUE(sameValue(all->dictionaryRepresentation(), expected));
  EXPECT_EQ(all->data(), payload);

  for (std::size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(fields[i].key);
    // Work on a copy, since the full message is the reference for every later round.
    const auto m = all->copyWithZone();
    ((*m).*fields[i].setHas)(false);
    core::Data rest;
    for (std::size_t j = 0; j < fields.size(); ++j) {
      // Exactly one flag may be off. The same pass collects the bytes of the other fields, so a
      // flag that shares a bit with its neighbour fails both here and in the byte comparison
      // below.
      EXPECT_EQ(((*m).*fields[j].has)(), j != i) << fields[j].key;
      if (j != i) rest.insert(rest.end(), encoded[j].begin(), encoded[j].end());
    }
    EXPECT_EQ(m->dictionaryRepresentation().size(), fields.size() - 1);
    EXPECT_FALSE(m->dictionaryRepresentation().count(fields[i].key));
    EXPECT_EQ(hexOf(m->data()), hexOf(rest));
    EXPECT_FALSE(m->isEqual(*all));

    // Merging the field back alone sets only that flag again.
    KCellularGsmIdleConfig one;
    // Copying everything and then clearing 34 flags leaves a message with one field. The merge
    // must take only fields whose flag is set, or it would also carry over values that are no
    // longer present.
    all->copyTo(one);
    for (std::size_t j = 0; j < fields.size(); ++j) {
      if (j != i) (one.*fields[j].setHas)(false);
    }
    EXPECT_EQ(one.dictionaryRepresentation().size(), 1u);
    m->mergeFrom(one);
    EXPECT_TRUE(m->isEqual(*all));
    // Equal messages must hash alike, even when one of them got a field back through a merge.
    EXPECT_EQ(m->hash(), all->hash());
  }
}

// Two messages that received different non-zero numbers for a flag count as equal, so equality and
// hash have to work on true or false and not on the number that was sent.
TEST(GsmCdmaMessagesTest, BoolsCompareAndHashByTruthValue) {
  const auto two = KCellularGsmGprsConfig::initWithData(hex("10 02"));
  const auto one = KCellularGsmGprsConfig::initWithData(hex("10 01"));
  ASSERT_NE(two, nullptr);
  ASSERT_NE(one, nullptr);
  EXPECT_TRUE(two->gprsSup());
  EXPECT_TRUE(two->isEqual(*one));
  EXPECT_EQ(two->hash(), 2654435761ull);

  const auto no = KCellularGsmGprsConfig::initWithData(hex("20 00"));
  ASSERT_NE(no, nullptr);
  EXPECT_TRUE(no->hasSpPgCy());
  // A false that was sent differs from a flag that was never sent, although the present false
  // leaves the hash at 0. Presence is therefore decided by equality, not by the hash.
  EXPECT_FALSE(no->isEqual(KCellularGsmGprsConfig()));
  EXPECT_EQ(no->hash(), 0u);

  // The number is 0 + 2 * 128 = 256. Cutting it to one byte before the test would make it false
  // and unequal to 70 01.
  const auto hybrid = CellularCdmaCellInfo::initWithData(hex("70 80 02"));
  ASSERT_NE(hybrid, nullptr);
  EXPECT_TRUE(hybrid->isEqual(*CellularCdmaCellInfo::initWithData(hex("70 01"))));
}

// Covers the list calls that the byte rows do not reach: filling from an array, appending, reading
// by index and clearing.
TEST(GsmCdmaMessagesTest, SignedPackedListAccessors) {
  KCellularGsmCsRfMeasurement m;
  const std::int32_t values[] = {-2147483647 - 1, 2147483647};
  // The second argument is the number of elements in the array. The following call appends, so the
  // list holds three values and index 2 is the -1.
  m.setCsTxPwrs(values, 2);
  m.addCsTxPwr(-1);
  EXPECT_EQ(m.csTxPwrsCount(), 3u);
  EXPECT_EQ(m.csTxPwrAtIndex(0), -2147483647 - 1);
  EXPECT_EQ(m.csTxPwrs()[2], -1);
  try {
    // Valid indexes run from 0 to 2, so 3 is the first one refused. FAIL makes the test fail if
    // nothing is thrown; the message names the index first and the count second.
    m.csTxPwrAtIndex(3);
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "idx (3) is out of range (3)");
  }
  const auto back = KCellularGsmCsRfMeasurement::initWithData(m.data());
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->isEqual(m));
  // A cleared list writes no bytes at all, yet the dictionary still shows it as an empty list.
  m.clearCsTxPwrs();
  EXPECT_EQ(m.data(), core::Data{});
  EXPECT_TRUE(sameValue(m.dictionaryRepresentation(), dict({{"cs_tx_pwr", list({})}})));

  // Each list field names its element class.
  EXPECT_EQ(&KCellularGsmGrrEventMeasCr::gsmNcellMeasType(), &GsmNcellMeas::classObject());
  EXPECT_EQ(&KCellularGsmGrrEventMeasCr::umtsNcellMeasType(), &UmtsNcellMeas::classObject());
  EXPECT_EQ(&KCellularGsmGrrEventMeasCr::lteNcellMeasType(), &LteNcellMeas::classObject());
  EXPECT_EQ(&CellularCdmaTxRxHistV2::perBandType(), &CellularCdmaTxRxHist::classObject());
}

// A key whose field number is a metric ID is not treated as a length-delimited field, even though
// its wire type says so. Its length is read as a plain number and nothing is skipped, so the next
// bytes 20 07 58 02 are decoded as fields 4 and 11 of the same message.
TEST(GsmCdmaMessagesTest, ReportWrappedUnderItsMetricIdIsReadAsItsOwnFields) {
  // The metric ID's key is logged with the length it carries; the bytes
  // after it are then the report's own fields.
  oslog::Capture capture;
  // The 2 in the low bits is the length-delimited wire type, and 04 is the length of the four
  // bytes after it.
  const core::Data bytes = varint((0x3C2E0Cull << 3) | 2) + hex("04 20 07 58 02");
  const auto m = KCellularGsmScellInfo::initWithData(bytes);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(sameValue(m->dictionaryRepresentation(),
                        dict({{"mcc", u32(7)}, {"state", "NON_DEDICATED_STATE"}})));
  // The log line holds the ID in hex and the length. ElementsAre also demands that it is the only
  // such line, so the capture has to exist before the message is read.
  EXPECT_THAT(capture.defaultLogTexts(), ElementsAre("Unknown tag: 3c2e0c:4"));
}

}  // namespace
