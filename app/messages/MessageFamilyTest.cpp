// The family's rules on the generated classes, from the bytes of reports.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/messages/MessageTestCases.h"
#include "app/messages/gen/CellularServiceStatus.h"
#include "app/messages/gen/CellularWcdmaTxRxHist.h"
#include "app/messages/gen/ComponentCarrierInfo.h"
#include "app/messages/gen/EgwErrcNbrGeranMeas.h"
#include "app/messages/gen/KCellularLteCarrierAggregationStatus.h"
#include "app/messages/gen/KCellularLteNbrEutraCellMeas.h"
#include "app/messages/gen/KCellularLteNbrInterRatCellMeas.h"
#include "app/messages/gen/KCellularLteSelReselCellInfo.h"
#include "app/messages/gen/KCellularLteTxPower.h"
#include "app/messages/gen/SecondaryComponentCarrier.h"
#include "platform/log/Capture.h"

namespace {

using namespace messages::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string> keys(const core::Dictionary& d) {
  std::vector<std::string> out;
  for (const auto& [k, v] : d) out.push_back(k);
  return out;
}

struct GeranCase {
  std::string bytes;
  bool ok;
  std::optional<std::uint32_t> arfcn, bsic, rxlev;  // nothing: absent
};

TEST(MessageFamilyTest, ReadingScalarFields) {
  const std::vector<GeranCase> cases = {
      {"08 7B 10 05 18 2A", true, 123, 5, 42},
      {"18 2A", true, {}, {}, 42},
      // Data that ends inside a value keeps the has bit with 0.
      {"08", false, 0, {}, {}},
      // The wire type is not looked at: 02 is taken as the value, then 08 05.
      {"0A 02 08 05", true, 5, {}, {}},
      // An end-group key ends the reading with YES.
      {"08 7B 0C 10 05", true, 123, {}, {}},
      // Field 4 is not defined and is skipped.
      {"20 01 08 7B", true, 123, {}, {}},
      // A varint whose tenth byte goes on reads as 0.
      {"08 FF FF FF FF FF FF FF FF FF FF 10 05", true, 0, 5, {}},
      // uint32 keeps the low 32 bits.
      {"08 FF FF FF FF 1F", true, 0xFFFFFFFF, {}, {}},
      {"08 80 80 80 80 10", true, 0, {}, {}},
      {"", true, {}, {}, {}},
      // The field number is the low 32 bits of the key shifted right by 3.
      {"88 80 80 80 80 01 7B", true, 123, {}, {}},
      // A later occurrence overwrites.
      {"08 01 08 02", true, 2, {}, {}},
      // A field that cannot be skipped fails the read.
      {"22 05 01", false, {}, {}, {}},
      {"26 08 01", false, {}, {}, {}},
  };
  for (const auto& c : cases) {
    const auto [ok, m] = read<EgwErrcNbrGeranMeas>(hex(c.bytes));
    EXPECT_EQ(ok, c.ok) << c.bytes;
    EXPECT_EQ(m->hasArfcn(), c.arfcn.has_value()) << c.bytes;
    EXPECT_EQ(m->hasBsic(), c.bsic.has_value()) << c.bytes;
    EXPECT_EQ(m->hasRxlev(), c.rxlev.has_value()) << c.bytes;
    EXPECT_EQ(m->arfcn(), c.arfcn.value_or(0)) << c.bytes;
    EXPECT_EQ(m->bsic(), c.bsic.value_or(0)) << c.bytes;
    EXPECT_EQ(m->rxlev(), c.rxlev.value_or(0)) << c.bytes;
    EXPECT_EQ(EgwErrcNbrGeranMeas::initWithData(hex(c.bytes)) != nullptr, c.ok) << c.bytes;
  }
}

TEST(MessageFamilyTest, DictionaryAndWrittenFormOfPresentFields) {
  const auto m = EgwErrcNbrGeranMeas::initWithData(hex("08 7B 10 05 18 2A"));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->dictionaryRepresentation(),
            (core::Dictionary{{"arfcn", u32(123)}, {"bsic", u32(5)}, {"rxlev", u32(42)}}));
  EXPECT_EQ(m->dictionaryRepresentation().at("arfcn").number()->kind(), core::Number::Kind::UInt32);
  EXPECT_EQ(m->data(), hex("08 7B 10 05 18 2A"));
  EXPECT_THAT(m->description(),
              ::testing::MatchesRegex("<EgwErrcNbrGeranMeas: 0x[0-9a-f]+> \\{\n    arfcn = 123;\n"
                                      "    bsic = 5;\n    rxlev = 42;\n\\}"));

  const auto only = EgwErrcNbrGeranMeas::initWithData(hex("18 2A"));
  ASSERT_NE(only, nullptr);
  EXPECT_THAT(keys(only->dictionaryRepresentation()), ElementsAre("rxlev"));
  EXPECT_EQ(only->data(), hex("18 2A"));
}

TEST(MessageFamilyTest, MetricIdFieldNumbersAreLoggedAndTheirContentsReadAsFields) {
  {
    oslog::Capture capture;
    // Field 3986192 (0x3CD310) with wire type 2: only the varint 02 is read;
    // 78 01 is then field 15.
    const auto [ok, m] = read<KCellularLteNbrInterRatCellMeas>(hex("82 B1 9A 0F 02 78 01"));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(m->hasSubsId());
    EXPECT_EQ(m->subsId(), 1u);
    EXPECT_THAT(capture.defaultLogTexts(), ElementsAre("Unknown tag: 3cd310:2"));
  }
  {
    oslog::Capture capture;
    const core::Data bytes = varint((0x3CD313ull << 3) | 2) + hex("04 08 01 78 00");
    const auto [ok, m] = read<KCellularLteCarrierAggregationStatus>(bytes);
    EXPECT_TRUE(ok);
    EXPECT_EQ(m->timestamp(), 1u);
    EXPECT_TRUE(m->hasSubsId());
    EXPECT_EQ(m->subsId(), 0u);
    EXPECT_EQ(m->sccListsCount(), 0u);
    EXPECT_THAT(capture.defaultLogTexts(), ElementsAre("Unknown tag: 3cd313:4"));
  }
  {
    // Inside an element too; the logged value is the varint's low 32 bits.
    oslog::Capture capture;
    const core::Data element =
        varint(0x0CA100ull << 3) + hex("FF FF FF FF FF FF FF FF FF 01") + hex("08 02");
    const core::Data bytes = hex("12") + varint(element.size()) + element;
    const auto [ok, m] = read<KCellularLteCarrierAggregationStatus>(bytes);
    EXPECT_TRUE(ok);
    ASSERT_EQ(m->sccListsCount(), 1u);
    EXPECT_EQ(m->sccListAtIndex(0)->index(), 2u);
    EXPECT_THAT(capture.defaultLogTexts(), ElementsAre("Unknown tag: ca100:4294967295"));
  }
}

TEST(MessageFamilyTest, PackedAndUnpackedRepeatedScalars) {
  for (const char* bytes : {"12 02 03 07", "10 03 10 07", "10 03 12 01 07"}) {
    const auto m = KCellularLteSelReselCellInfo::initWithData(hex(bytes));
    ASSERT_NE(m, nullptr) << bytes;
    ASSERT_EQ(m->multiBandInfosCount(), 2u) << bytes;
    EXPECT_EQ(m->multiBandInfos()[0], 3u);
    EXPECT_EQ(m->multiBandInfoAtIndex(1), 7u);
    EXPECT_EQ(m->data(), hex("12 02 03 07")) << bytes;
    EXPECT_EQ(m->dictionaryRepresentation().at("multi_band_info"),
              core::Value(core::Array{u32(3), u32(7)}));
  }

  KCellularLteSelReselCellInfo empty;
  EXPECT_EQ(empty.data(), core::Data{});
  const core::Dictionary d = empty.dictionaryRepresentation();
  // Only the repeated scalar fields, as empty arrays.
  EXPECT_THAT(keys(d), ElementsAre("intra_freq_pci", "multi_band_info"));
  EXPECT_EQ(d.at("multi_band_info"), core::Value(core::Array{}));

  // A value cut off inside the run is appended as 0 and fails the read; so
  // does a run longer than its message.
  const auto [ok, cut] = read<KCellularLteSelReselCellInfo>(hex("12 02 03 87"));
  EXPECT_FALSE(ok);
  ASSERT_EQ(cut->multiBandInfosCount(), 2u);
  EXPECT_EQ(cut->multiBandInfoAtIndex(1), 0u);
  EXPECT_FALSE(read<KCellularLteSelReselCellInfo>(hex("12 05 03 07")).first);

  KCellularLteSelReselCellInfo m;
  m.setSubsId(1);
  EXPECT_EQ(m.data(), hex("F8 07 01"));
}

TEST(MessageFamilyTest, RepeatedScalarIndexOutOfRange) {
  KCellularLteSelReselCellInfo m;
  const std::uint32_t values[] = {1, 2};
  m.setMultiBandInfos(values, 2);
  try {
    m.multiBandInfoAtIndex(5);
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "idx (5) is out of range (2)");
  }
  EXPECT_THROW(m.multiBandInfoAtIndex(2), std::out_of_range);
  m.clearMultiBandInfos();
  EXPECT_EQ(m.multiBandInfosCount(), 0u);
  EXPECT_THROW(m.multiBandInfoAtIndex(0), std::out_of_range);
}

TEST(MessageFamilyTest, RepeatedMessageFields) {
  // Two carriers: index 1, state 2, pci 300, dl_earfcn 1850, has_uplink,
  // rsrp -100; then one with index 2 only.
  const auto m = KCellularLteCarrierAggregationStatus::initWithData(
      hex("12 0F 08 01 10 02 18 AC 02 20 BA 0E 38 01 58 C7 01 12 02 08 02"));
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->sccListsCount(), 2u);
  const auto first = m->sccListAtIndex(0);
  EXPECT_EQ(first->index(), 1u);
  EXPECT_EQ(first->state(), SecondaryComponentCarrier::SCC_STATE_ACTIVATED);
  EXPECT_EQ(first->pci(), 300u);
  EXPECT_EQ(first->dlEarfcn(), 1850u);
  EXPECT_TRUE(first->hasUplink());
  EXPECT_EQ(first->rsrp(), -100);
  const core::Dictionary d = m->dictionaryRepresentation();
  const core::Array& list = *d.at("scc_list").array();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].dictionary()->at("state"), core::Value("SCC_STATE_ACTIVATED"));
  EXPECT_EQ(list[0].dictionary()->at("has_uplink").number()->kind(), core::Number::Kind::Bool);
  EXPECT_EQ(list[0].dictionary()->at("rsrp"), i32(-100));
  EXPECT_EQ(*list[1].dictionary(), (core::Dictionary{{"index", u32(2)}}));
  EXPECT_EQ(&KCellularLteCarrierAggregationStatus::sccListType(),
            &SecondaryComponentCarrier::classObject());

  // Without elements there is no entry; with one, an array of one.
  KCellularLteCarrierAggregationStatus report;
  EXPECT_EQ(report.sccListAtIndex(0), nullptr);
  EXPECT_FALSE(report.dictionaryRepresentation().count("scc_list"));
  report.addSccList(std::make_shared<SecondaryComponentCarrier>());
  EXPECT_EQ(report.dictionaryRepresentation().at("scc_list"),
            core::Value(core::Array{core::Value(core::Dictionary{})}));
  EXPECT_THROW(report.sccListAtIndex(1), std::out_of_range);
  EXPECT_THROW(report.addSccList(nullptr), std::invalid_argument);

  // An array that exists but is empty differs from none.
  KCellularLteCarrierAggregationStatus none;
  report.clearSccLists();
  ASSERT_NE(report.sccLists(), nullptr);
  EXPECT_FALSE(report.isEqual(none));
  EXPECT_FALSE(report.dictionaryRepresentation().count("scc_list"));
}

TEST(MessageFamilyTest, ElementsAreReadInsideTheirSection) {
  // The element section {08 01 0C 78 07} ends at the end-group key 0C; its
  // last bytes are not fields of the report, which goes on after the section.
  const auto [ok, m] = read<KCellularLteCarrierAggregationStatus>(hex("12 05 08 01 0C 78 07"));
  EXPECT_TRUE(ok);
  ASSERT_EQ(m->sccListsCount(), 1u);
  EXPECT_EQ(m->sccListAtIndex(0)->index(), 1u);
  EXPECT_FALSE(m->hasSubsId());

  // An element section longer than the report fails the whole read.
  EXPECT_FALSE(read<KCellularLteCarrierAggregationStatus>(hex("12 09 08 01")).first);

  // An element whose section ends inside a value fails the report; the
  // elements read before and the partly read one stay.
  const auto [ok2, m2] =
      read<KCellularLteNbrEutraCellMeas>(hex("12 02 08 01 12 03 08 02 10 78 01"));
  EXPECT_FALSE(ok2);
  ASSERT_EQ(m2->measNbrEutrasCount(), 2u);
  EXPECT_EQ(m2->measNbrEutraAtIndex(1)->nbrEarfcn(), 2u);
  EXPECT_TRUE(m2->measNbrEutraAtIndex(1)->hasNbrPhysCellId());
  EXPECT_FALSE(m2->hasSubsId());
}

TEST(MessageFamilyTest, NeighbourReports) {
  const auto eutra = KCellularLteNbrEutraCellMeas::initWithData(
      hex("08 84 07 12 0B 08 94 0A 10 65 18 03 20 5A 28 05 78 00"));
  ASSERT_NE(eutra, nullptr);
  EXPECT_EQ(eutra->timestamp(), 900u);
  EXPECT_TRUE(eutra->hasSubsId());
  const core::Dictionary d = eutra->dictionaryRepresentation();
  EXPECT_EQ(d.at("timestamp"), u64(900));
  EXPECT_EQ(d.at("meas_nbr_eutra"),
            core::Value(core::Array{core::Value(core::Dictionary{{"nbr_earfcn", u32(1300)},
                                                                 {"nbr_phys_cell_id", u32(101)},
                                                                 {"freq_band_ind", u32(3)},
                                                                 {"nbr_rsrp", i32(45)},
                                                                 {"nbr_rsrq", i32(-3)}})}));
  EXPECT_EQ(d.at("subs_id"), u32(0));

  const auto interRat = KCellularLteNbrInterRatCellMeas::initWithData(
      hex("12 0A 08 CC 53 10 AC 02 18 3C 20 28 1A 07 08 80 04 10 21 18 28"));
  ASSERT_NE(interRat, nullptr);
  EXPECT_FALSE(interRat->hasTimestamp());
  const core::Dictionary r = interRat->dictionaryRepresentation();
  EXPECT_THAT(keys(r), ElementsAre("meas_nbr_geran", "meas_nbr_utra"));
  EXPECT_EQ(
      r.at("meas_nbr_utra"),
      core::Value(core::Array{core::Value(core::Dictionary{
          {"uarfcn", u32(10700)}, {"psc", u32(300)}, {"rscp", i32(30)}, {"ecno", u32(40)}})}));
  EXPECT_EQ(r.at("meas_nbr_geran"),
            core::Value(core::Array{core::Value(
                core::Dictionary{{"arfcn", u32(512)}, {"bsic", u32(33)}, {"rxlev", u32(40)}})}));
}

TEST(MessageFamilyTest, SecondaryComponentCarrierFields) {
  auto rsrp = [](const char* bytes) {
    return SecondaryComponentCarrier::initWithData(hex(bytes))->rsrp();
  };
  EXPECT_EQ(rsrp("58 C7 01"), -100);
  EXPECT_EQ(rsrp("58 80 80 80 80 08"), 1073741824);
  EXPECT_EQ(rsrp("58 FF FF FF FF 0F"), std::numeric_limits<std::int32_t>::min());
  EXPECT_TRUE(SecondaryComponentCarrier::initWithData(hex("38 02"))->hasUplink());

  // Values are not range-tested: an unnamed state is kept and shown by number.
  const auto seven = SecondaryComponentCarrier::initWithData(hex("10 07"));
  EXPECT_EQ(seven->state(), 7);
  EXPECT_EQ(seven->dictionaryRepresentation().at("state"), core::Value("(unknown: 7)"));
  EXPECT_EQ(seven->data(), hex("10 07"));
  const auto negative =
      SecondaryComponentCarrier::initWithData(hex("10 FF FF FF FF FF FF FF FF FF 01"));
  EXPECT_EQ(negative->state(), -1);
  EXPECT_EQ(negative->dictionaryRepresentation().at("state"), core::Value("(unknown: -1)"));
  EXPECT_EQ(negative->data(), hex("10 FF FF FF FF FF FF FF FF FF 01"));

  SecondaryComponentCarrier none;
  EXPECT_EQ(none.state(), SecondaryComponentCarrier::SCC_STATE_DECONFIGURED);
  EXPECT_FALSE(none.hasState());
  EXPECT_FALSE(none.dictionaryRepresentation().count("state"));
  EXPECT_EQ(SecondaryComponentCarrier::stateAsString(3), "(unknown: 3)");
  EXPECT_EQ(SecondaryComponentCarrier::stateAsString(1), "SCC_STATE_CONFIGURED_DEACTIVATED");
  EXPECT_EQ(SecondaryComponentCarrier::StringAsState("SCC_STATE_CONFIGURED_DEACTIVATED"), 1);
  EXPECT_EQ(SecondaryComponentCarrier::StringAsState("SCC_STATE_ACTIVATED "), 0);

  // "has_uplink": a present NO is written; clearing its has bit removes it.
  SecondaryComponentCarrier c;
  c.setHasUplink(false);
  EXPECT_TRUE(c.hasHasUplink());
  EXPECT_EQ(c.data(), hex("38 00"));
  EXPECT_EQ(c.dictionaryRepresentation().at("has_uplink"),
            core::Value(core::Number::fromBool(false)));
  c.setHasHasUplink(false);
  EXPECT_EQ(c.data(), core::Data{});
  EXPECT_THAT(keys(c.dictionaryRepresentation()), IsEmpty());
}

TEST(MessageFamilyTest, EnumGettersAnswerTheFirstDeclaredValueWhenAbsent) {
  CellularServiceStatus s;
  EXPECT_EQ(s.srvStatus(), SYS_SRV_STATUS_NONE);
  EXPECT_EQ(s.srvStatus(), -1);
  EXPECT_EQ(s.sysMode(), SYS_MODE_NO_SRV);
  EXPECT_EQ(CellularServiceStatus::StringAsSrvStatus("nothing"), SYS_SRV_STATUS_NONE);
  s.setSrvStatus(SYS_SRV_STATUS_SRV);
  EXPECT_EQ(s.dictionaryRepresentation().at("srv_status"), core::Value("SYS_SRV_STATUS_SRV"));

  ComponentCarrierInfo c;
  EXPECT_EQ(ComponentCarrierInfo::dlBandwidthAsString(c.dlBandwidth()), "LTE_BW_1M4");
  EXPECT_EQ(ComponentCarrierInfo::StringAsDlBandwidth("LTE_BW_20M"),
            ComponentCarrierInfo::LTE_BW_20M);
}

TEST(MessageFamilyTest, GetterDefaultsLeaveTheStoredValueAlone) {
  CellularWcdmaTxRxHist h;
  EXPECT_EQ(h.minRxLevelDbm(), -121);
  EXPECT_EQ(h.minTxLevelDbm(), -56);
  EXPECT_FALSE(h.hasMinRxLevelDbm());
  EXPECT_FALSE(h.dictionaryRepresentation().count("min_rx_level_dbm"));
  EXPECT_EQ(h.data(), core::Data{});
  EXPECT_TRUE(h.isEqual(CellularWcdmaTxRxHist()));

  h.setMinRxLevelDbm(0);
  EXPECT_EQ(h.minRxLevelDbm(), 0);
  EXPECT_EQ(h.dictionaryRepresentation().at("min_rx_level_dbm"), i32(0));
  EXPECT_EQ(h.data(), hex("28 00"));
  h.setHasMinRxLevelDbm(false);
  EXPECT_EQ(h.minRxLevelDbm(), -121);

  const auto read = CellularWcdmaTxRxHist::initWithData(hex("28 01"));
  EXPECT_EQ(read->minRxLevelDbm(), -1);
}

TEST(MessageFamilyTest, OptionalMessageAndObjectFields) {
  // A second occurrence of an optional message field replaces the first.
  const core::Data bytes = hex("DA 01 02 08 01") + hex("DA 01 02 18 05");
  const auto m = KCellularLteSelReselCellInfo::initWithData(bytes);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->hasUtraReselInfo());
  EXPECT_FALSE(m->utraReselInfo()->hasTReselection());
  EXPECT_TRUE(m->utraReselInfo()->hasSfHigh());

  // Strings keep their text; invalid UTF-8 becomes U+FFFD.
  const auto power = KCellularLteTxPower::initWithData(hex("1A 04 61 FF 62 63"));
  ASSERT_NE(power, nullptr);
  ASSERT_TRUE(power->hasVolteCallId());
  EXPECT_EQ(*power->volteCallId(),
            "a\xEF\xBF\xBD"
            "bc");
  EXPECT_EQ(power->dictionaryRepresentation().at("volte_call_id"), core::Value("a\xEF\xBF\xBD"
                                                                               "bc"));
  // Bytes are kept as they are, as the data itself.
  const auto status = CellularServiceStatus::initWithData(hex("3A 03 00 FF 10"));
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->dictionaryRepresentation().at("sim_hplmn"), core::Value(hex("00 FF 10")));
  EXPECT_EQ(status->data(), hex("3A 03 00 FF 10"));
}

TEST(MessageFamilyTest, CopyToAndMergeFrom) {
  SecondaryComponentCarrier source;
  source.setIndex(4);
  SecondaryComponentCarrier target;
  target.setPci(300);
  source.copyTo(target);
  EXPECT_EQ(target.index(), 4u);
  EXPECT_EQ(target.pci(), 300u);  // absent in the source: left as it was

  SecondaryComponentCarrier before;
  target.copyTo(before);
  target.mergeFrom(SecondaryComponentCarrier());
  EXPECT_TRUE(target.isEqual(before));

  // Merging appends elements and merges message fields.
  KCellularLteCarrierAggregationStatus a;
  a.addSccList(std::make_shared<SecondaryComponentCarrier>());
  KCellularLteCarrierAggregationStatus b;
  b.addSccList(std::make_shared<SecondaryComponentCarrier>());
  b.setSubsId(2);
  a.mergeFrom(b);
  EXPECT_EQ(a.sccListsCount(), 2u);
  EXPECT_EQ(a.subsId(), 2u);
  EXPECT_EQ(a.sccListAtIndex(1), b.sccListAtIndex(0));  // shared, not copied

  // copyTo replaces the other's list, also when both share one array.
  KCellularLteCarrierAggregationStatus c;
  auto shared = std::make_shared<PBArray<SecondaryComponentCarrier>>();
  shared->push_back(std::make_shared<SecondaryComponentCarrier>());
  c.setSccLists(shared);
  KCellularLteCarrierAggregationStatus d;
  d.setSccLists(shared);
  c.copyTo(d);
  EXPECT_EQ(d.sccListsCount(), 1u);
  d.mergeFrom(c);
  EXPECT_EQ(d.sccListsCount(), 2u);

  // Applied to itself, nothing changes.
  const auto copy = a.copyWithZone();
  a.copyTo(a);
  a.mergeFrom(a);
  EXPECT_TRUE(a.isEqual(*copy));
  EXPECT_EQ(a.sccListsCount(), 2u);

  EXPECT_THROW(a.mergeFrom(static_cast<const PBCodable&>(source)), std::invalid_argument);
}

TEST(MessageFamilyTest, CopiesAreDeepAndEqual) {
  KCellularLteCarrierAggregationStatus a;
  auto carrier = std::make_shared<SecondaryComponentCarrier>();
  carrier->setRsrp(-90);
  a.addSccList(carrier);
  const auto copy = a.copyWithZone();
  EXPECT_TRUE(copy->isEqual(a));
  EXPECT_EQ(copy->hash(), a.hash());
  EXPECT_NE(copy->sccListAtIndex(0), carrier);
  carrier->setRsrp(-80);
  EXPECT_FALSE(copy->isEqual(a));

  // An existing empty array is copied as one.
  a.clearSccLists();
  const auto empty = a.copyWithZone();
  ASSERT_NE(empty->sccLists(), nullptr);
  EXPECT_TRUE(empty->isEqual(a));
}

TEST(MessageFamilyTest, EqualityAndHash) {
  SecondaryComponentCarrier a;
  SecondaryComponentCarrier b;
  EXPECT_TRUE(a.isEqual(b));
  a.setIndex(0);
  EXPECT_FALSE(a.isEqual(b));  // has bits differ
  b.setIndex(0);
  EXPECT_TRUE(a.isEqual(b));
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_FALSE(a.isEqual(EgwErrcNbrGeranMeas()));

  // The hash is the XOR of each present value times 2654435761.
  SecondaryComponentCarrier h;
  h.setIndex(3);
  h.setRsrp(-1);
  EXPECT_EQ(h.hash(), (3ull * 2654435761ull) ^ (0xFFFFFFFFFFFFFFFFull * 2654435761ull));
}

}  // namespace
