// The mobility, bearer, SIM and service-statistics reports: their own
// numbering, value tables and odd fields, checked from the bytes of reports.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/messages/MessageRegistry.h"
#include "app/messages/MessageTestCases.h"
#include "app/messages/gen/BearerContext.h"
#include "app/messages/gen/CellularServiceStatus.h"
#include "app/messages/gen/KCellularActivatedBearerContexts.h"
#include "app/messages/gen/KCellularEmmContext.h"
#include "app/messages/gen/KCellularGmmContext.h"
#include "app/messages/gen/KCellularMmContext.h"
#include "app/messages/gen/MCCMNCPair.h"
#include "app/messages/gen/ModeDuration.h"
#include "app/messages/gen/PerReleaseCause.h"
#include "app/messages/gen/RecoverHist.h"
#include "app/messages/gen/SrvStatDuration.h"

namespace {

using namespace messages::testing;

// The three contexts use the numbers 1 to 3 and 15 alike, but most of what lies between differs,
// so a table or a number taken over from another class shows up here. Key 38, field 7, is
// proc_failure_cause in the MM and GMM contexts and reject_cause in the EMM one: 38 0B renders as
// KNAS_MM_PROC_FAILURE_CAUSE_REJECTED_BY_NW in the first two and as EMM_CAUSE_PLMN_NOT_ALLOWED in
// the third.
TEST(MobilityServiceMessagesTest, ContextsRenderTheirOwnNumberingAndTables) {
  // A key here is one byte, the field number times 8 plus the wire type, and a varint carries
  // seven bits per byte, lowest first. In the first payload 08 is field 1 as a varint, and E8 07
  // is 0x68 + 7 * 128 = 1000. 22 08 opens field 4 with eight bytes of content, in which 10 B9 60
  // is field 2 with 0x39 + 0x60 * 128 = 12345. A nested value that changes its size needs a new
  // length in front of the element too.
  const std::vector<WireCase> cases = {
      // Every field of each context, with values that are not the defaults.
      {"KCellularMmContext",
       "08 E8 07 10 64 18 04 22 08 0A 03 13 00 14 10 B9 60 28 FF FF FF FF 0F 30 90 1C 38 0F 40 6F "
       "48 01 78 01",
       {{"timestamp", u64(1000)},
        {"reg_status", "KREG_STATUS_SUSPENDED"},
        {"update_status", "STATUS_UPDATE_DISABLED"},
        {"lai", dict({{"encoded_plmn", bytes("13 00 14")}, {"lac", u32(12345)}})},
        {"tmsi", u32(4294967295u)},
        {"t3212_dur_s", u32(3600)},
        {"proc_failure_cause", "KNAS_MM_PROC_FAILURE_CAUSE_OTHER"},
        {"reject_cause", "KNAS_MM_REJ_CAUSE_PROTOCOL_ERROR_UNSPECIFIED"},
        {"is_combined_proc", boolean(true)},
        {"subs_id", u32(1)}}},
      {"KCellularGmmContext",
       "08 E8 07 10 01 18 02 22 09 0A 03 13 00 14 18 39 20 05 28 FF FF FF FF 0F 30 90 1C 38 05 40 "
       "11 48 03 78 00",
       {{"timestamp", u64(1000)},
        {"reg_status", "KREG_STATUS_REGISTRATION_FAILURE"},
        {"update_status", "GPRS_STATUS_ROAMING_NOT_ALLOWED"},
        {"rai", dict({{"encoded_plmn", bytes("13 00 14")}, {"lac", u32(57)}, {"rac", u32(5)}})},
        {"p_tmsi", u32(4294967295u)},
        {"t3312_dur_s", u32(3600)},
        {"proc_failure_cause", "KNAS_MM_PROC_FAILURE_CAUSE_T3210_EXPIRY"},
        {"reject_cause", "KNAS_MM_REJ_CAUSE_NW_FAILURE"},
        {"reg_proc", "KNAS_MM_REG_PROC_COMBINED_RAU"},
        {"subs_id", u32(0)}}},
      {"KCellularEmmContext",
       "08 E8 07 10 0A 18 02 20 02 2A 06 0A 02 13 00 10 07 32 0C 08 80 80 02 10 01 18 FF FF FF FF "
       "0F 38 0F 40 06 48 B8 17 50 01 58 00 78 01",
       {{"timestamp", u64(1000)},
        {"reg_status", "KREG_STATUS_REGISTERED_SMS_ONLY"},
        {"update_status", "EPS_STATUS_ROAMING_NOT_ALLOWED"},
        {"ue_op_mode", "EPS_UE_OP_MODE_CSPS_MODE_1"},
        {"tai_list", list({dict({{"encoded_plmn", bytes("13 00")}, {"tac", u32(7)}})})},
        {"guti", dict({{"mmegi", u32(32768)}, {"mmec", u32(1)}, {"m_tmsi", u32(4294967295u)}})},
        {"reject_cause", "EMM_CAUSE_NO_SUITABLE_CELLS_IN_TRACKING_AREA"},
        {"reg_proc", "EMM_PROC_PERIODIC_TAU"},
        {"t3412_dur_s", u32(3000)},
        {"is_ims_voice_supported", boolean(true)},
        {"is_emerg_bearer_supported", boolean(false)},
        {"subs_id", u32(1)}}},

      // The same bytes in the three contexts: the update status has a table
      // per class, and from field 4 on each context numbers its own fields.
      {"KCellularMmContext", "18 01", {{"update_status", "STATUS_UPDATED"}}},
      {"KCellularGmmContext", "18 01", {{"update_status", "GPRS_STATUS_NOT_UPDATED"}}},
      {"KCellularEmmContext", "18 01", {{"update_status", "EPS_STATUS_NOT_UPDATED"}}},
      {"KCellularMmContext", "18 00", {{"update_status", "(unknown: 0)"}}},
      {"KCellularGmmContext", "18 00", {{"update_status", "GPRS_STATUS_UPDATED"}}},
      {"KCellularMmContext", "18 03", {{"update_status", "STATUS_ROAMING_NOT_ALLOWED"}}},
      {"KCellularGmmContext", "18 03", {{"update_status", "(unknown: 3)"}}},
      {"KCellularEmmContext", "18 03", {{"update_status", "(unknown: 3)"}}},
      {"KCellularMmContext",
       "38 0B",
       {{"proc_failure_cause", "KNAS_MM_PROC_FAILURE_CAUSE_REJECTED_BY_NW"}}},
      {"KCellularGmmContext",
       "38 0B",
       {{"proc_failure_cause", "KNAS_MM_PROC_FAILURE_CAUSE_REJECTED_BY_NW"}}},
      {"KCellularEmmContext", "38 0B", {{"reject_cause", "EMM_CAUSE_PLMN_NOT_ALLOWED"}}},
      {"KCellularMmContext", "40 04", {{"reject_cause", "KNAS_MM_REJ_CAUSE_IMSI_UNKNOWN_IN_VLR"}}},
      {"KCellularGmmContext", "40 04", {{"reject_cause", "KNAS_MM_REJ_CAUSE_IMSI_UNKNOWN_IN_VLR"}}},
      {"KCellularEmmContext", "40 04", {{"reg_proc", "EMM_PROC_TAU"}}},
      {"KCellularMmContext", "48 01", {{"is_combined_proc", boolean(true)}}},
      {"KCellularGmmContext", "48 01", {{"reg_proc", "KNAS_MM_REG_PROC_ATTACH"}}},
      {"KCellularEmmContext", "48 01", {{"t3412_dur_s", u32(1)}}},
      {"KCellularGmmContext", "48 0A", {{"reg_proc", "KNAS_MM_REG_PROC_PROC_NONE"}}},
      {"KCellularEmmContext", "40 0A", {{"reg_proc", "(unknown: 10)"}}},
      // The MM reject causes are TS 24.008 numbers with gaps; the EMM causes
      // are TS 24.301 numbers with gaps of their own.
      {"KCellularMmContext", "40 01", {{"reject_cause", "(unknown: 1)"}}},
      {"KCellularMmContext", "40 12", {{"reject_cause", "(unknown: 18)"}}},
      {"KCellularMmContext", "40 18", {{"reject_cause", "(unknown: 24)"}}},
      {"KCellularGmmContext", "40 19", {{"reject_cause", "KNAS_MM_REJ_CAUSE_CSG_NOT_AUTHORIZED"}}},
      {"KCellularEmmContext", "38 04", {{"reject_cause", "(unknown: 4)"}}},
      {"KCellularEmmContext", "38 12", {{"reject_cause", "EMM_CAUSE_CS_DOMAIN_NOT_AVAILABLE"}}},
      {"KCellularEmmContext",
       "38 18",
       {{"reject_cause", "EMM_CAUSE_SECURITY_MODE_REJECTED_UNSPECIFIED"}}},
      // A negative value is kept in ten bytes; a five-byte form of it is
      // written back in ten.
      {"KCellularMmContext", "10 FF FF FF FF FF FF FF FF FF 01", {{"reg_status", "(unknown: -1)"}}},
      {"KCellularEmmContext",
       "20 FF FF FF FF 0F",
       {{"ue_op_mode", "(unknown: -1)"}},
       "20 FF FF FF FF FF FF FF FF FF 01"},

      {"KCellularMmContext", "08 E8 07", {{"timestamp", u64(1000)}}},
      // Field 15 has the one-byte key 78; 10 to 14, of every wire type, are dropped.
      {"KCellularMmContext",
       "50 01 5A 01 00 60 05 6D 00 00 00 00 71 00 00 00 00 00 00 00 00 78 02",
       {{"subs_id", u32(2)}},
       "78 02"},
      {"KCellularEmmContext", "60 01 6A 00 70 01 78 02", {{"subs_id", u32(2)}}, "78 02"},
      {"KCellularMmContext", "22 02 10 05", {{"lai", dict({{"lac", u32(5)}})}}},
      {"KCellularMmContext", "22 00", {{"lai", dict({})}}},
      // lac is field 3 in a routing area, and field 2 is not defined there.
      {"RoutingAreaId", "10 07 18 01", {{"lac", u32(1)}}, "18 01"},
      {"RoutingAreaId", "20 02 18 01", {{"lac", u32(1)}, {"rac", u32(2)}}, "18 01 20 02"},
      {"KCellularLocationAreaId", "10 07", {{"lac", u32(7)}}},
      {"KCellularEmmContext",
       "2A 05 0A 01 AA 10 07 2A 02 10 08",
       {{"tai_list",
         list({dict({{"encoded_plmn", bytes("AA")}, {"tac", u32(7)}}), dict({{"tac", u32(8)}})})}}},
      {"KCellularEmmContext",
       "32 06 18 FF FF FF FF 0F",
       {{"guti", dict({{"m_tmsi", u32(4294967295u)}})}}},
      {"KCellularEmmContext", "08 01", {{"timestamp", u64(1)}}},
  };
  // No case names log lines, so each read must also leave the default log empty: dropping an
  // undefined field such as 10 is silent, unlike the wrapper keys in the last test. Cases without
  // a written text must come back byte for byte, so their fields have to stand in ascending order,
  // with ten bytes for a negative enum value.
  expectWire(cases);
}

// An element counts even when it has no content: 1A 00 1A 00 gives two entries of eplmn_list with
// empty dictionaries, and both are written back. In the same way 0A 00 inside an element is a
// present but empty encoded_plmn, which renders as empty bytes instead of dropping out of the
// dictionary.
TEST(MobilityServiceMessagesTest, CommonInformationListsAndPairs) {
  // The long payload brings field 15 first and then 7, 5 and 3, the reverse of the order of
  // writing; the written text has the keys 1A, 2A, 3A and 78 ascending, with the bytes of each
  // element unchanged. In the pairs, B6 02 is 0x36 + 2 * 128 = 310 and 84 02 is 4 + 2 * 128 = 260.
  const std::vector<WireCase> cases = {
      // Lists interleaved on the wire are each kept in order and written in
      // field order.
      {"KCellularMmCommonInfo",
       "22 02 10 01 32 02 10 02 22 02 10 03",
       {{"roaming_flai_list", list({dict({{"lac", u32(1)}}), dict({{"lac", u32(3)}})})},
        {"roaming_ftai_list", list({dict({{"tac", u32(2)}})})}},
       "22 02 10 01 22 02 10 03 32 02 10 02"},
      {"KCellularMmCommonInfo",
       "08 01 12 08 09 10 10 32 54 76 98 F0",
       {{"timestamp", u64(1)}, {"imsi", bytes("09 10 10 32 54 76 98 F0")}}},
      {"KCellularMmCommonInfo", "1A 00 1A 00", {{"eplmn_list", list({dict({}), dict({})})}}},
      {"KCellularMmCommonInfo",
       "78 01 3A 02 10 04 2A 04 0A 00 10 03 1A 03 0A 01 AA",
       {{"eplmn_list", list({dict({{"encoded_plmn", bytes("AA")}})})},
        {"reg_prov_flai_list", list({dict({{"encoded_plmn", bytes("")}, {"lac", u32(3)}})})},
        {"reg_prov_ftai_list", list({dict({{"tac", u32(4)}})})},
        {"subs_id", u32(1)}},
       "1A 03 0A 01 AA 2A 04 0A 00 10 03 3A 02 10 04 78 01"},
      {"MCCMNCPair", "08 B6 02 10 84 02", {{"MCC", u32(310)}, {"MNC", u32(260)}}},
      {"MCCMNCPair", "10 84 02", {{"MNC", u32(260)}}},
  };
  expectWire(cases);

  // Built through the setter rather than from bytes, to show that presence is kept per field: the
  // field that was not set writes nothing, not even a zero. The result is the same three bytes as
  // the payload of the last case above.
  MCCMNCPair pair;
  pair.setMNC(260);
  EXPECT_TRUE(pair.hasMNC());
  EXPECT_FALSE(pair.hasMCC());
  EXPECT_EQ(pair.mNC(), 260u);
  EXPECT_EQ(hexOf(pair.data()), "10 84 02");
}

// A value equal to the default is still rendered and written once it has been on the wire, as the
// three -1 cases show. The five-byte form FF FF FF FF 0F gives 0xFFFFFFFF, which is -1 as a signed
// 32-bit value, so it finds the same name, but it goes back out in ten bytes.
TEST(MobilityServiceMessagesTest, ServiceStatusBearersAndSimFiles) {
  // In the full bearer the three type fields hold three different values, 20 02 for IPv4v6, 30 01
  // for IPv6 and 40 00 for IPv4, so that mixing them up cannot pass. The ef_id 87 DE 01 is 7 +
  // 0x5E * 128 + 16384 = 28423, or 0x6F07; the case after it carries 6F 07 as plain content bytes,
  // which are kept in the order they came.
  const std::vector<WireCase> cases = {
      {"CellularServiceStatus",
       "08 E8 07 10 09 18 02 20 03 28 01 30 88 27 3A 03 13 00 14 40 01 48 02 50 01 5A 03 13 00 41",
       {{"timestamp", u64(1000)},
        {"sys_mode", "SYS_MODE_LTE"},
        {"srv_status", "SYS_SRV_STATUS_SRV"},
        {"srv_domain", "SYS_SRV_DOMAIN_CS_PS"},
        {"roam_status", "SYS_ROAM_STATUS_ON"},
        {"duration_ms", u32(5000)},
        {"sim_hplmn", bytes("13 00 14")},
        {"subs_id", u32(1)},
        {"num_subs", u32(2)},
        {"ps_pref", u32(1)},
        {"plmn", bytes("13 00 41")}}},
      // -1 is a named value (the default) of three tables, ten bytes on the wire.
      {"CellularServiceStatus", "18 " + kMinusOne, {{"srv_status", "SYS_SRV_STATUS_NONE"}}},
      {"CellularServiceStatus", "20 " + kMinusOne, {{"srv_domain", "SYS_SRV_DOMAIN_NONE"}}},
      {"CellularServiceStatus", "28 " + kMinusOne, {{"roam_status", "SYS_ROAM_STATUS_NONE"}}},
      {"CellularServiceStatus",
       "18 FF FF FF FF 0F",
       {{"srv_status", "SYS_SRV_STATUS_NONE"}},
       "18 " + kMinusOne},
      {"CellularServiceStatus", "28 40", {{"roam_status", "SYS_ROAM_STATUS_HOME_SYSTEM"}}},
      {"CellularServiceStatus", "28 0D", {{"roam_status", "(unknown: 13)"}}},
      {"CellularServiceStatus",
       "28 FE FF FF FF FF FF FF FF FF 01",
       {{"roam_status", "(unknown: -2)"}}},
      {"CellularServiceStatus",
       "10 0F 18 65",
       {{"sys_mode", "SYS_MODE_CDMA_HDR"}, {"srv_status", "SYS_SRV_STATUS_CMAS_ONLY_MODE"}}},
      {"CellularServiceStatus", "10 0C", {{"sys_mode", "(unknown: 12)"}}},

      {"KCellularActivatedBearerContexts",
       "10 03 1A 02 08 01",
       {{"bearer_context_count", u32(3)}, {"bearer_contexts", list({dict({{"cid", u32(1)}})})}}},
      {"KCellularActivatedBearerContexts",
       "1A 02 08 02 1A 02 08 01 78 00",
       {{"bearer_contexts", list({dict({{"cid", u32(2)}}), dict({{"cid", u32(1)}})})},
        {"subs_id", u32(0)}}},
      {"KCellularActivatedBearerContexts", "08 01", {{"timestamp", u64(1)}}},
      {"BearerContext",
       "08 05 10 05 1A 03 69 6D 73 20 02 2A 04 0A 00 00 01 30 01 3A 02 FD 00 40 00 4A 00 50 00",
       {{"cid", u32(5)},
        {"nsapi", u32(5)},
        {"apn", "ims"},
        {"pdp_type", "PDP_TYPE_IPv4v6"},
        {"pdp_addr", bytes("0A 00 00 01")},
        {"primary_dns_type", "PDP_TYPE_IPv6"},
        {"primary_dns_addr", bytes("FD 00")},
        {"secondary_dns_type", "PDP_TYPE_IPv4"},
        {"secondary_dns_addr", bytes("")},
        {"is_addr_irat_mobile", boolean(false)}}},
      {"BearerContext",
       "20 08 30 07",
       {{"pdp_type", "(unknown: 8)"}, {"primary_dns_type", "PDP_TYPE_NONE"}}},
      {"BearerContext", "50 02", {{"is_addr_irat_mobile", boolean(true)}}, "50 01"},

      {"KCellularSimCardFiles", "08 01 78 00", {{"timestamp", u64(1)}, {"subs_id", u32(0)}}},
      {"KCellularSimCardFiles",
       "12 02 08 05 12 05 08 05 12 01 AA",
       {{"ef",
         list({dict({{"ef_id", u32(5)}}), dict({{"ef_id", u32(5)}, {"content", bytes("AA")}})})}}},
      {"ElementaryFile", "08 87 DE 01", {{"ef_id", u32(28423)}}},
      {"ElementaryFile", "12 02 6F 07", {{"content", bytes("6F 07")}}},
  };
  // Fields are not checked against one another: bearer_context_count may say 3 with a single
  // context in the list, and two ef entries with the same ef_id 5 both stay, in wire order. A
  // boolean is normalized, though: 50 02 reads as true and is written as 50 01.
  expectWire(cases);
}

// The row types look alike but number their fields differently, so they are also read on their
// own. duration_ms is field 5 in SrvStatDuration, key 28, and field 4 in ModeDuration, key 20.
// Undefined fields in between are skipped by their wire type and are not written back: 10 01 1A 00
// 20 0A leaves just 20 0A.
TEST(MobilityServiceMessagesTest, HistoriesAndStatistics) {
  // From field 16 on a key takes two bytes: 92 01 is 0x12 + 128 = 146, or 18 * 8 + 2, a
  // length-prefixed field 18. Its length 0D is 13: one key byte and ten value bytes for -1, then
  // two bytes for num_calls. A packed run has wire type 2 as well: 32 03 01 02 03 is field 6 with
  // three one-byte values, and 30 04, the same field as a plain varint, adds a fourth to the list.
  const std::vector<WireCase> cases = {
      // Field 3 is skipped; the total is not checked against the entries.
      {"CellularServiceStatusHist",
       "08 E8 07 10 A0 1F 1A 01 00 22 04 08 04 10 02 22 06 08 03 10 07 28 0A 28 02 32 02 13 00 38 "
       "01 40 01 4A 01 AA",
       {{"timestamp", u64(1000)},
        {"total_duration_ms", u32(4000)},
        {"srv_stat", list({dict({{"rat", "ZOQ_SS_RAT_LTE"}, {"stat", "ZOQ_SS_STAT_CAMPED"}}),
                           dict({{"rat", "ZOQ_SS_RAT_WCDMA"},
                                 {"stat", "ZOQ_SS_STAT_CS_PS"},
                                 {"duration_ms", u32(10)}})})},
        {"num_subs", u32(2)},
        {"sim_hplmn", bytes("13 00")},
        {"subs_id", u32(1)},
        {"ps_pref", u32(1)},
        {"plmn", bytes("AA")}},
       "08 E8 07 10 A0 1F 22 04 08 04 10 02 22 06 08 03 10 07 28 0A 28 02 32 02 13 00 38 01 40 01 "
       "4A 01 AA"},
      {"CellularServiceStatusHist", "10 05", {{"total_duration_ms", u32(5)}}},
      {"SrvStatDuration", "10 09 28 64", {{"stat", "(unknown: 9)"}, {"duration_ms", u32(100)}}},
      {"SrvStatDuration", "08 09 10 08", {{"rat", "ZOQ_SS_RAT_MAX"}, {"stat", "ZOQ_SS_STAT_MAX"}}},
      {"SrvStatDuration", "18 01 22 00 28 05", {{"duration_ms", u32(5)}}, "28 05"},
      {"ModeDuration",
       "08 " + kMinusOne + " 20 0A",
       {{"mode", "SYS_OPRT_MODE_NONE"}, {"duration_ms", u32(10)}}},
      {"ModeDuration", "10 01 1A 00 20 0A", {{"duration_ms", u32(10)}}, "20 0A"},
      {"ModeDuration", "08 0B", {{"mode", "SYS_OPRT_MODE_RESET_MODEM"}}},
      {"ModeDuration", "08 0C", {{"mode", "(unknown: 12)"}}},

      // A packed run and a single value append alike; written unpacked.
      {"BorderDbStat",
       "32 03 01 02 03 30 04",
       {{"fetch_state_duration_secs", list({u32(1), u32(2), u32(3), u32(4)})},
        {"bound_duration_secs", list({})}},
       "30 01 30 02 30 03 30 04"},
      {"BorderDbStat",
       "3A 02 0A 0B 20 01 28 05",
       {{"fetch_cnt", u32(1)},
        {"fetch_cnt_ap_wakes", u32(5)},
        {"fetch_state_duration_secs", list({})},
        {"bound_duration_secs", list({u32(10), u32(11)})}},
       "20 01 28 05 38 0A 38 0B"},
      {"RachConnInfo",
       "08 09 10 03 30 FF FF FF FF 0F",
       {{"fail_rach_attempts", u32(9)},
        {"total_rach_attempts", u32(3)},
        {"avg_inter_rrc_conn_duration", u32(4294967295u)}}},

      // Two-byte keys: 16 is 80 01, 18 is 92 01, 40 is C0 02.
      {"CellularCallCount",
       "92 01 0D 08 " + kMinusOne + " 10 03 6A 02 10 02 80 01 07 C0 02 2A",
       {{"num_connected_calls_gw", u32(7)},
        {"end_status_count_connected_gw",
         list({dict({{"end_status", i32(-1)}, {"num_calls", u32(3)}})})},
        {"release_cause_count_connected", list({dict({{"mrab", "MRAB_END"}})})},
        {"total_connected_seconds_wcdma", u32(42)}},
       "6A 02 10 02 80 01 07 92 01 0D 08 " + kMinusOne + " 10 03 C0 02 2A"},
      // 3, 4, 20, 24, 31 and 34 are not used, whatever their wire type.
      {"CellularCallCount", "18 01 22 01 00 A0 01 05 C2 01 00 F8 01 01 95 02 00 00 00 00", {}, ""},
      {"CellularCallCount",
       "98 02 05 BA 02 02 20 01",
       {{"num_total_calls_wcdma", u32(5)},
        {"release_cause_count_not_connected_wcdma", list({dict({{"num_calls", u32(1)}})})}}},
      // num_calls is field 2 of one row type and field 4 of the other.
      {"PerEndStatus", "10 05", {{"num_calls", u32(5)}}},
      {"PerReleaseCause", "10 05", {{"mrab", "(unknown: 5)"}}},
      {"PerReleaseCause",
       "08 " + kMinusOne + " 10 01 18 09 20 05",
       {{"release_cause", i32(-1)}, {"mrab", "MRAB_EVER"}, {"num_calls", u32(5)}},
       "08 " + kMinusOne + " 10 01 20 05"},

      // Field 3 read packed or not is written unpacked, field 9 packed.
      {"CellularLmapoOosHist",
       "1A 02 01 02",
       {{"oos_state_count", list({u32(1), u32(2)})},
        {"oos_state_duration_ms", list({})},
        {"oos_to_oos_count", list({})}},
       "18 01 18 02"},
      {"CellularLmapoOosHist",
       "18 01 18 02 22 02 05 06 48 01 48 02",
       {{"oos_state_count", list({u32(1), u32(2)})},
        {"oos_state_duration_ms", list({u32(5), u32(6)})},
        {"oos_to_oos_count", list({u32(1), u32(2)})}},
       "18 01 18 02 20 05 20 06 4A 02 01 02"},
      // Field 64 has the two-byte key 80 04; 5, 7, 8 and 10 to 63 are skipped.
      {"CellularLmapoOosHist",
       "80 04 07 28 01 38 01 42 00 50 01 F8 03 01",
       {{"version", u32(7)},
        {"oos_state_count", list({})},
        {"oos_state_duration_ms", list({})},
        {"oos_to_oos_count", list({})}},
       "80 04 07"},
      {"CellularLmapoOosHist",
       "32 06 08 05 10 02 18 01",
       {{"recover_hist", list({dict({{"recover_duration_enum", "GE_30M"},
                                     {"recover_count", u32(2)},
                                     {"recover_count_state_break", list({u32(1)})}})})},
        {"oos_state_count", list({})},
        {"oos_state_duration_ms", list({})},
        {"oos_to_oos_count", list({})}}},
      {"RecoverHist",
       "08 06 1A 02 03 04",
       {{"recover_duration_enum", "(unknown: 6)"},
        {"recover_count_state_break", list({u32(3), u32(4)})}},
       "08 06 18 03 18 04"},
      {"RecoverHist",
       "20 03",
       {{"recover_duration_enum_2", u32(3)}, {"recover_count_state_break", list({})}}},
  };
  // An empty written text differs from a missing one: the case with the unused CellularCallCount
  // fields gives "" and so demands that nothing is written, while a case without the text demands
  // its payload back. A list inside an element has to be spelled out, as recover_count_state_break
  // is in the recover_hist row, because the runner adds empty lists at the top level only.
  expectWire(cases);
}

// An unset getter and a failed name lookup give the same default where the table below lists both:
// 1 for the MM update status, -1 for roamStatus, srvDomain and mode, 0 for mrab. The default is
// thus not zero everywhere, and a caller who must tell it from a received value needs the has
// method.
TEST(MobilityServiceMessagesTest, GetterDefaultsAndNameLookups) {
  // 18 00 puts 0, a number without a name in this table, into field 3. The getter must return that
  // 0 and the has method true: neither the missing name nor the zero may bring back the default of
  // 1.
  const auto readUpdateStatus = KCellularMmContext::initWithData(hex("18 00"));
  ASSERT_NE(readUpdateStatus, nullptr);
  // Enum and boolean answers convert to int, so true is listed as 1. A lookup matches the whole
  // name, letter case included, within the table of one class: PDP_TYPE_IPV6 misses PDP_TYPE_IPv6
  // and gives 0, and GPRS_STATUS_UPDATED means nothing to the MM context. The text rendered for a
  // nameless value is not parsed back either: "(unknown: 13)" gives -1, not 13.
  expectLookups({
      // The MM update status table has no 0: an unset field reads 1.
      {"MM updateStatus unset", KCellularMmContext().updateStatus(), 1},
      {"MM updateStatus read as 0", readUpdateStatus->updateStatus(), 0},
      {"MM hasUpdateStatus read as 0", readUpdateStatus->hasUpdateStatus(), 1},
      {"MM StringAsUpdateStatus other table",
       KCellularMmContext::StringAsUpdateStatus("GPRS_STATUS_UPDATED"), 1},
      {"MM StringAsUpdateStatus",
       KCellularMmContext::StringAsUpdateStatus("STATUS_UPDATE_DISABLED"), 4},
      {"MM regStatus unset", KCellularMmContext().regStatus(), 0},
      {"MM StringAsRegStatus", KCellularMmContext::StringAsRegStatus("KREG_STATUS_SUSPENDED"), 100},
      {"MM StringAsRejectCause EMM name",
       KCellularMmContext::StringAsRejectCause("EMM_CAUSE_ILLEGAL_UE"), 0},
      {"MM StringAsRejectCause",
       KCellularMmContext::StringAsRejectCause("KNAS_MM_REJ_CAUSE_CSG_NOT_AUTHORIZED"), 25},
      {"GMM updateStatus unset", KCellularGmmContext().updateStatus(), 0},
      {"GMM StringAsUpdateStatus MM name",
       KCellularGmmContext::StringAsUpdateStatus("STATUS_UPDATED"), 0},
      {"GMM StringAsUpdateStatus",
       KCellularGmmContext::StringAsUpdateStatus("GPRS_STATUS_ROAMING_NOT_ALLOWED"), 2},
      {"GMM regProc unset", KCellularGmmContext().regProc(), 0},
      {"GMM StringAsRegProc", KCellularGmmContext::StringAsRegProc("KNAS_MM_REG_PROC_PROC_NONE"),
       10},
      {"GMM StringAsRejectCause",
       KCellularGmmContext::StringAsRejectCause("KNAS_MM_REJ_CAUSE_CSG_NOT_AUTHORIZED"), 25},
      {"GMM StringAsProcFailureCause",
       KCellularGmmContext::StringAsProcFailureCause("KNAS_MM_PROC_FAILURE_CAUSE_TIMEOUT"), 14},
      {"EMM regProc unset", KCellularEmmContext().regProc(), 0},
      {"EMM StringAsRejectCause MM name",
       KCellularEmmContext::StringAsRejectCause("KNAS_MM_REJ_CAUSE_IMSI_UNKNOWN_IN_VLR"), 0},
      {"EMM StringAsRejectCause",
       KCellularEmmContext::StringAsRejectCause("EMM_CAUSE_PROTOCOL_ERROR_UNSPECIFIED"), 111},
      {"EMM StringAsRegProc GMM name",
       KCellularEmmContext::StringAsRegProc("KNAS_MM_REG_PROC_ATTACH"), 0},
      {"EMM StringAsUeOpMode", KCellularEmmContext::StringAsUeOpMode("EPS_UE_OP_MODE_CSPS_MODE_2"),
       3},
      {"service srvDomain unset", CellularServiceStatus().srvDomain(), -1},
      {"service roamStatus unset", CellularServiceStatus().roamStatus(), -1},
      {"service StringAsRoamStatus",
       CellularServiceStatus::StringAsRoamStatus("SYS_ROAM_STATUS_HOME_SYSTEM"), 64},
      {"service StringAsRoamStatus unknown",
       CellularServiceStatus::StringAsRoamStatus("(unknown: 13)"), -1},
      {"service StringAsSrvDomain unknown",
       CellularServiceStatus::StringAsSrvDomain("SYS_SRV_DOMAIN_NO_SERVICE"), -1},
      {"service StringAsSrvDomain",
       CellularServiceStatus::StringAsSrvDomain("SYS_SRV_DOMAIN_NO_SRV"), 0},
      {"service StringAsSysMode unknown", CellularServiceStatus::StringAsSysMode("SYS_MODE_NONE"),
       0},
      {"bearer pdpType unset", BearerContext().pdpType(), 0},
      {"bearer secondaryDnsType unset", BearerContext().secondaryDnsType(), 0},
      {"bearer StringAsPrimaryDnsType case", BearerContext::StringAsPrimaryDnsType("PDP_TYPE_IPV6"),
       0},
      {"bearer StringAsSecondaryDnsType", BearerContext::StringAsSecondaryDnsType("PDP_TYPE_NONE"),
       7},
      {"srv stat rat unset", SrvStatDuration().rat(), 0},
      {"srv stat StringAsRat unknown", SrvStatDuration::StringAsRat("ZOQ_SS_RAT_NONE"), 0},
      {"srv stat StringAsStat", SrvStatDuration::StringAsStat("ZOQ_SS_STAT_MAX"), 8},
      {"mode unset", ModeDuration().mode(), -1},
      {"StringAsMode unknown", ModeDuration::StringAsMode("SYS_OPRT_MODE_OFF"), -1},
      {"StringAsMode", ModeDuration::StringAsMode("SYS_OPRT_MODE_PWROFF"), 0},
      {"mrab unset", PerReleaseCause().mrab(), 0},
      {"StringAsMrab unknown", PerReleaseCause::StringAsMrab("MRAB_NEVER"), 0},
      {"StringAsMrab", PerReleaseCause::StringAsMrab("MRAB_END"), 2},
      {"recover duration unset", RecoverHist().recoverDurationEnum(), 0},
      {"StringAsRecoverDurationEnum unknown", RecoverHist::StringAsRecoverDurationEnum("GE_30S"),
       0},
      {"StringAsRecoverDurationEnum", RecoverHist::StringAsRecoverDurationEnum("GE_30M"), 5},
  });

  // The names the unset getters stand for.
  EXPECT_EQ(KCellularMmContext::updateStatusAsString(KCellularMmContext().updateStatus()),
            "STATUS_UPDATED");
  // GMM and EMM both leave regProc at 0, but 0 names a procedure in the GMM table, whose PROC_NONE
  // is 10, and the absence of one in the EMM table. The number therefore has to be turned into
  // text by its own class.
  EXPECT_EQ(KCellularGmmContext::regProcAsString(KCellularGmmContext().regProc()),
            "KNAS_MM_REG_PROC_LOCATION_AREA_UPDATE");
  EXPECT_EQ(KCellularEmmContext::regProcAsString(KCellularEmmContext().regProc()),
            "EMM_PROC_NO_PROC");
  // The default of -1 has a name in this table and in the next one, so an unset field gives that
  // name and not an "(unknown: -1)" text.
  EXPECT_EQ(ModeDuration::modeAsString(ModeDuration().mode()), "SYS_OPRT_MODE_NONE");
  EXPECT_EQ(CellularServiceStatus::roamStatusAsString(CellularServiceStatus().roamStatus()),
            "SYS_ROAM_STATUS_NONE");
}

// A negative enum value is widened to 64 bits before it is written: that makes nine groups of
// seven bits and one bit more, hence nine FF bytes and a final 01. The values are set here and not
// read, so the long form comes from the writer itself and not from a payload that already had it.
TEST(MobilityServiceMessagesTest, NegativeEnumValuesAreWrittenInTenBytes) {
  CellularServiceStatus status;
  status.setSrvStatus(SYS_SRV_STATUS_NONE);
  status.setSrvDomain(SYS_SRV_DOMAIN_NONE);
  // Both values equal the defaults of their fields and are written all the same, because setting a
  // field makes it present. Leaving out defaults would give no bytes at all here.
  EXPECT_EQ(hexOf(status.data()), "18 " + kMinusOne + " 20 " + kMinusOne);

  ModeDuration mode;
  mode.setMode(SYS_OPRT_MODE_NONE);
  EXPECT_EQ(hexOf(mode.data()), "08 " + kMinusOne);
  // The value alone cannot show this: mode() gives -1 on a new message too, so it is the has
  // method that tells a set default from an unset field.
  EXPECT_TRUE(mode.hasMode());
}

// Bytes of "apn" that are not UTF-8 become U+FFFD, one per maximal invalid
// subpart; the reading goes on after the field, and the text is written
// back as the valid UTF-8 it now is.
TEST(MobilityServiceMessagesTest, InvalidUtf8InAnAccessPointName) {
  // These are the three bytes that encode U+FFFD in UTF-8, so each replacement of a single bad
  // byte makes the text two bytes longer.
  const std::string fffd = "\xEF\xBF\xBD";
  // The expected text is a std::string because one case has a zero byte in the middle. That case
  // passes the length 3 explicitly, since a plain literal would end after the a.
  struct Case {
    const char* content;  // the field's bytes
    std::string text;
  };
  // A bad subpart is the longest start of a sequence that could still have become valid. E2 82
  // lacks only its third byte, so both bytes together give one U+FFFD. After E0 the next byte must
  // be A0 to BF, so in E0 80 AF the E0 stands alone, and 80 and AF, which cannot start a
  // character, give one each: three in all. In C2 C2 A9 the first C2 is replaced, while the second
  // starts a valid character that must survive.
  const std::vector<Case> cases = {
      {"69 6D 73", "ims"},
      {"", ""},
      {"61 00 62", std::string("a\0b", 3)},
      {"C3 A9 F0 9F 98 80", "\xC3\xA9\xF0\x9F\x98\x80"},
      {"61 FF 62", "a" + fffd + "b"},
      {"80 BF", fffd + fffd},                      // stray continuation bytes
      {"C0 AF", fffd + fffd},                      // overlong two-byte form
      {"E0 80 AF", fffd + fffd + fffd},            // overlong three-byte form
      {"ED A0 80", fffd + fffd + fffd},            // surrogate
      {"F4 90 80 80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"F5 41", fffd + "A"},
      {"E2 82 41", fffd + "A"},  // cut short by an ASCII byte
      {"C2 C2 A9", fffd + "\xC2\xA9"},
      {"E2 82", fffd},  // cut short by the end of the field
      {"F0 9F 98", fffd},
  };
  for (const Case& c : cases) {
    // The length in front counts these raw bytes, not the expected text. For E2 82 the payload is
    // 1A 02 E2 82 80 01 05 20 02: a decoder that looked past the two bytes would take 80 as the
    // missing third one, make U+2080 of them and go on at 01 instead of at the next key.
    const core::Data content = hex(c.content);
    // Field 16 (key 80 01) after the text starts with a continuation byte;
    // it must not be taken into the text. Then pdp_type.
    const core::Data payload = hex("1A") + varint(content.size()) + content + hex("80 01 05 20 02");
    const auto m = BearerContext::initWithData(payload);
    ASSERT_NE(m, nullptr) << c.content;
    // This holds for the empty content too: a field of length zero is present, with an empty text.
    ASSERT_TRUE(m->hasApn()) << c.content;
    EXPECT_EQ(*m->apn(), c.text) << c.content;
    // pdp_type stands behind the text and the undefined field 16, so its right value shows that
    // the reader left both exactly at their ends.
    EXPECT_EQ(m->pdpType(), BearerContext::PDP_TYPE_IPv4v6) << c.content;
    EXPECT_TRUE(sameValue(core::Value(m->dictionaryRepresentation()),
                          dict({{"apn", core::Value(c.text)}, {"pdp_type", "PDP_TYPE_IPv4v6"}})))
        << c.content;
    // The length to be written is counted from the replaced text: 61 FF 62 comes in with length 3
    // and goes out as 1A 05 61 EF BF BD 62. Field 16 is not written back, so 20 02 follows the
    // text directly.
    const core::Data text(c.text.begin(), c.text.end());
    EXPECT_EQ(hexOf(m->data()), hexOf(hex("1A") + varint(text.size()) + text + hex("20 02")))
        << c.content;
    // A second pass must change nothing more: U+FFFD is valid UTF-8 itself, so a text that has
    // been replaced once reads back as it is.
    const auto again = BearerContext::initWithData(m->data());
    ASSERT_NE(again, nullptr) << c.content;
    EXPECT_TRUE(again->isEqual(*m)) << c.content;
  }

  // Inside a report the element reads the same and the report goes on.
  const auto report =
      KCellularActivatedBearerContexts::initWithData(hex("1A 05 1A 03 61 ED A0 78 01"));
  // The inner field 1A 03 61 ED A0 ends together with its element, and 78 01 is the report's own
  // subs_id. A0 is not allowed after ED, so the two bytes are two subparts and give two U+FFFD,
  // where E2 82 above gave one.
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(
      sameValue(core::Value(report->dictionaryRepresentation()),
                dict({{"bearer_contexts", list({dict({{"apn", core::Value("a" + fffd + fffd)}})})},
                      {"subs_id", u32(1)}})));
}

// A failure inside an element has to reach the top and refuse the whole report, even when earlier
// parts were read without trouble. In 2A 02 10 07 2A 03 0A 05 00 the first tai_list entry is
// complete; the second is three bytes long, and its encoded_plmn asks for five bytes with one
// left.
TEST(MobilityServiceMessagesTest, DamagedNestedMessagesFailTheRead) {
  // The payloads break in two ways: a length larger than what is left in the enclosing message, or
  // a varint that is cut short or absent. 22 03 10 05 is of the first kind, three bytes promised
  // and two there, and so is the packed run 32 02 01. 22 01 10 is of the second: the element fits,
  // but it ends right after the key of its field 2.
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"KCellularMmContext", "22 03 10 05"},   // lai longer than the report
      {"KCellularMmContext", "22 01 10"},      // a value cut by the end of lai
      {"KCellularMmContext", "10 FF FF"},      // a value cut by the end of the report
      {"KCellularGmmContext", "22 02 0A 05"},  // encoded_plmn longer than rai
      {"KCellularEmmContext", "32 01 08"},     // guti
      {"KCellularEmmContext", "2A 02 10 07 2A 03 0A 05 00"},  // the second tai_list entry
      {"KCellularMmCommonInfo", "1A 02 0A 03"},
      {"KCellularMmCommonInfo", "3A 01 10"},
      {"KCellularActivatedBearerContexts", "1A 03 1A 05 61"},
      {"KCellularSimCardFiles", "12 03 12 04 00"},
      {"CellularServiceStatusHist", "22 01 08"},
      {"CellularCallCount", "92 01 01 08"},
      {"CellularLmapoOosHist", "32 01 08"},
      {"BorderDbStat", "32 02 01"},
  };
  for (const auto& [className, payload] : cases) {
    const PBCodableClass* messageClass = MessageRegistry::classNamed(className);
    // An assertion, because a misspelled class name would otherwise lead to a null dereference in
    // the next statement.
    ASSERT_NE(messageClass, nullptr) << className;
    // The answer must be null and not a half-read message. Several cases share a class, so the
    // failure text gives the payload as well.
    EXPECT_EQ(messageClass->fromData(hex(payload)), nullptr) << className << " <" << payload << ">";
  }
}

// A report wrapped in a field numbered as a metric ID reads as the bare
// report: the wrapper gives only a logged key and length.
TEST(MobilityServiceMessagesTest, ReportsWrappedInTheirMetricIds) {
  // In the logged text the field number is in hex and the value behind the colon in decimal. That
  // value is the wrapper's length, so it must match the number of inner bytes: 08 E8 07 18 02 is
  // five bytes and logs 3cd50a:5. On the wire the key of this wrapper is 0x3CD50A * 8 + 2 =
  // 0x1E6A852, the four-byte varint D2 D0 9A 0F. Behind the length the inner fields are read as
  // the report's own.
  expectWrappedReadAsBare({
      {"KCellularMmContext", 0x3CD50A, "08 E8 07 18 02", "Unknown tag: 3cd50a:5"},
      {"KCellularGmmContext", 0x3CD50B, "08 E8 07 48 0A 22 02 20 01", "Unknown tag: 3cd50b:9"},
      {"KCellularEmmContext", 0x3CD50C, "2A 02 10 07 78 01", "Unknown tag: 3cd50c:6"},
      {"KCellularMmCommonInfo", 0x3CD509, "12 02 21 43 22 02 10 01", "Unknown tag: 3cd509:8"},
      {"CellularServiceStatus", 0x0CA100, "18 FF FF FF FF FF FF FF FF FF 01 28 40",
       "Unknown tag: ca100:13"},
      {"KCellularActivatedBearerContexts", 0x3CD50D, "10 01 1A 05 1A 03 69 6D 73",
       "Unknown tag: 3cd50d:9"},
      {"KCellularSimCardFiles", 0x3C0013, "12 04 08 05 12 00", "Unknown tag: 3c0013:6"},
      // The class is not consulted: any metric ID wraps any report.
      {"CellularLmapoOosHist", 0x3CD50A, "80 04 07 18 01", "Unknown tag: 3cd50a:5"},
  });
}

}  // namespace
