#include "tools/feedgen/SampleFeed.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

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
#include "app/messages/gen/GeraNeighborCell.h"
#include "app/messages/gen/GeraReselectionInfo.h"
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
#include "app/messages/gen/Plmn.h"
#include "app/messages/gen/RoutingAreaId.h"
#include "app/messages/gen/RsrpRsrqSinr.h"
#include "app/messages/gen/RxInfo.h"
#include "app/messages/gen/SecondaryComponentCarrier.h"
#include "app/messages/gen/TxPowerInfo.h"
#include "app/messages/gen/UmtsNcellMeas.h"
#include "app/messages/gen/UtraCellMeasResult.h"
#include "app/messages/gen/UtraFreqInfo.h"
#include "app/messages/gen/UtraNeighborCell.h"
#include "app/messages/gen/UtraReselectionInfo.h"

namespace feedgen {

namespace {

// The phone is camped on an LTE band 3 cell (EARFCN 1300, PCI 101) of PLMN
// 310/410, with a WCDMA band I cell (UARFCN 10700, PSC 300) and a GSM
// PCS 1900 cell (ARFCN 512, BSIC 33) of the same network as neighbours. The
// reports were all taken within a few seconds of 1 June 2024 12:00:00 UTC.
constexpr std::uint64_t kStart = 1'717'243'200'000;
constexpr std::uint32_t kMcc = 310;
constexpr std::uint32_t kMnc = 410;
constexpr std::uint32_t kEarfcn = 1300;
constexpr std::uint32_t kPci = 101;
constexpr std::uint32_t kLteBand = 3;
constexpr std::uint32_t kLteCellId = 0x1A2B301;  // eNB 107187, sector 1
constexpr std::uint32_t kTac = 12345;
constexpr std::uint32_t kUarfcn = 10700;
constexpr std::uint32_t kPsc = 300;
constexpr std::uint32_t kLac = 0x2B67;
constexpr std::uint32_t kUmtsCellId = 0x0F1A2B3;
constexpr std::uint32_t kArfcn = 512;
constexpr std::uint32_t kBsic = 33;
constexpr std::uint32_t kGsmCellId = 0x4E21;

// PLMN 310/410 as the baseband encodes it (BCD, MNC digit 3 in the high
// nibble of the second byte).
core::Data plmn() {
  return {0x13, 0x00, 0x14};
}

std::uint64_t at(std::uint64_t offsetMs) {
  return kStart + offsetMs;
}

template <typename T>
std::shared_ptr<T> make() {
  return std::make_shared<T>();
}

SampleRecord record(std::uint32_t metricID, std::string comment, const PBCodable& message) {
  return {std::move(comment), {metricID, message.data()}};
}

SampleRecord lteScellInfoRecord() {
  auto m = make<CellularLteScellInfo>();
  m->setTimestamp(at(0));
  m->setPhyCellId(kPci);
  m->setDlFreq(kEarfcn);
  m->setUlFreq(kEarfcn + 18000);
  m->setDlBw(20);  // shown halved
  m->setUlBw(20);
  m->setCellId(kLteCellId);
  m->setFreqBandInd(kLteBand);
  m->setTrackingAreaCode(kTac);
  m->setNumMncDigits(3);
  m->setSelPlmnMcc(kMcc);
  m->setSelPlmnMnc(kMnc);
  m->setAllowedAccess(0);
  m->setCellIsApo(false);
  m->setPrioOfCampedLteBand(5);
  m->setNumSubs(1);
  m->setSimHplmn(plmn());
  m->setSubsId(0);
  m->setPsPref(1);
  return record(0x0C40C2, "LTE serving cell info (CellularLteScellInfo)", *m);
}

SampleRecord lteOtaMsgRecord() {
  auto m = make<CellularLteOtaMsg>();
  m->setTimestamp(at(40));
  m->setSubsId(0);
  m->setPhyCellId(kPci);
  m->setFreq(kEarfcn);
  m->setRbId(1);
  m->setChannelType(CellularLteOtaMsg::DL_DCCH);
  m->setMsgType(4);
  m->setLength(6);
  m->setContent(core::Data{0x22, 0x0b, 0x10, 0x00, 0x03, 0x80});
  m->setDlBw(20);
  m->setCellId(kLteCellId);
  m->setFreqBandInd(kLteBand);
  m->setTrackingAreaCode(kTac);
  m->setSelPlmnMcc(kMcc);
  m->setSelPlmnMnc(kMnc);
  m->setNumMncDigits(3);
  m->setUpperLayerIndication(false);
  m->setScgEverConfigured(false);
  m->setDlDcchMsg(CellularLteOtaMsg::lte_rrc_rrcConnectionReconfiguration);
  return record(0x0C40C3, "LTE over-the-air RRC message (CellularLteOtaMsg)", *m);
}

SampleRecord lteRsrpRsrqSinrHistRecord() {
  auto m = make<CellularLteRsrpRsrqSinrHist>();
  m->setTimestamp(at(80));
  m->setDuration(60000);
  m->setMinRsrpDbm(-140);
  for (std::uint32_t v : {0, 0, 2, 11, 34, 9, 4, 0}) m->addRsrp0(v);
  for (std::uint32_t v : {0, 1, 5, 14, 28, 8, 4, 0}) m->addRsrp1(v);
  m->setMinRsrqDb(-20);
  for (std::uint32_t v : {0, 0, 3, 21, 30, 6}) m->addRsrq0(v);
  for (std::uint32_t v : {0, 1, 4, 24, 26, 5}) m->addRsrq1(v);
  m->setMinSinrDbx2(-20);
  for (std::uint32_t v : {0, 2, 6, 18, 25, 9}) m->addSinr0(v);
  for (std::uint32_t v : {1, 3, 8, 19, 22, 7}) m->addSinr1(v);
  m->setSubsId(0);
  m->setNumSubs(1);
  m->setPsPref(1);
  m->setPlmn(plmn());
  return record(0x0C4F04, "LTE RSRP, RSRQ and SINR histograms (CellularLteRsrpRsrqSinrHist)", *m);
}

SampleRecord lteRachAttemptRecord() {
  auto m = make<CellularLteRachAttempt>();
  m->setTimestamp(at(120));
  m->setRetxCounter(0);
  m->setRachResult(CellularLteRachAttempt::LTE_RACH_RESULT_SUCCESS);
  m->setContentionBased(true);
  m->setPMax(23);
  m->setRsrp(-95);
  m->setEarfcn(kEarfcn);
  m->setTac(kTac);
  m->setCellId(kLteCellId);
  m->setCellIsApo(false);
  m->setAccbState(0);
  m->setNumSubs(1);
  m->setPlmn(plmn());
  m->setSubsId(0);
  m->setScellIndex(0);
  m->setTxPowerLimited(false);
  return record(0x0C4120, "LTE RACH attempt (CellularLteRachAttempt)", *m);
}

SampleRecord serviceStatusRecord() {
  auto m = make<CellularServiceStatus>();
  m->setTimestamp(at(160));
  m->setSysMode(SYS_MODE_LTE);
  m->setSrvStatus(SYS_SRV_STATUS_SRV);
  m->setSrvDomain(SYS_SRV_DOMAIN_CS_PS);
  m->setRoamStatus(SYS_ROAM_STATUS_OFF);
  m->setDurationMs(3'600'000);
  m->setSimHplmn(plmn());
  m->setSubsId(0);
  m->setNumSubs(1);
  m->setPsPref(1);
  m->setPlmn(plmn());
  return record(0x0CA100, "Cellular service status (CellularServiceStatus)", *m);
}

SampleRecord kLteScellInfoRecord() {
  auto m = make<KCellularLteScellInfo>();
  m->setTimestamp(at(200));
  m->setPhyCellId(kPci);
  m->setDlFreq(kEarfcn);
  m->setUlFreq(kEarfcn + 18000);
  m->setDlBw(20);
  m->setUlBw(20);
  m->setCellId(kLteCellId);
  m->setFreqBandInd(kLteBand);
  m->setTrackingAreaCode(kTac);
  m->setNumMncDigits(3);
  m->setSelPlmnMcc(kMcc);
  m->setSelPlmnMnc(kMnc);
  m->setPrioOfCampedLteBand(5);
  m->setNumSubs(1);
  m->setSimHplmn(plmn());
  m->setSubsId(0);
  return record(0x3C40C2, "LTE serving cell info (KCellularLteScellInfo)", *m);
}

SampleRecord lteRrcStateRecord() {
  auto m = make<KCellularLteRrcState>();
  m->setTimestamp(at(240));
  m->setState(KLTE_RRC_STATE_CONNECTED);
  m->setPrevState(KLTE_RRC_STATE_IDLE);
  m->setPrevStateDurMs(12480);
  m->setCause(KCellularLteRrcState::KLTE_RRC_CAUSE_EST_MO_DATA);
  m->setSubsId(0);
  return record(0x3C4E04, "LTE RRC state (KCellularLteRrcState)", *m);
}

SampleRecord lteCdrxRecord() {
  auto m = make<KCellularLteCdrxConfig>();
  m->setTimestamp(at(280));
  m->setCellStatus(1);
  m->setOnDurationMs(10);
  m->setDrxInactivityMs(100);
  m->setDrxRetxTimerMs(8);
  m->setLongDrxCycleMs(320);
  m->setShortDrxCycleMs(80);
  m->setDrxShortCycleNum(2);
  m->setRrcState(KLTE_RRC_STATE_CONNECTED);
  m->setCdrxConfigStatus(1);
  m->setTransmissionMode(3);
  m->setSubsId(0);
  return record(0x3C4E18, "LTE connected-mode DRX (KCellularLteCdrxConfig)", *m);
}

SampleRecord lteComponentCarrierRecord() {
  auto m = make<KCellularLteComponentCarrierInfo>();
  m->setTimestamp(at(320));
  m->setPccEarfcn(kEarfcn);
  m->setScc0Earfcn(2850);
  m->setPccBandwidth(ComponentCarrierInfo::LTE_BW_20M);
  m->setScc0Bandwidth(ComponentCarrierInfo::LTE_BW_20M);
  m->setPccRfBand(kLteBand);
  m->setScc0RfBand(7);
  auto pcc = make<ComponentCarrierInfo>();
  pcc->setDlEarfcn(kEarfcn);
  pcc->setDlBandwidth(ComponentCarrierInfo::LTE_BW_20M);
  pcc->setDlRfBand(kLteBand);
  m->addCarrierInfo(pcc);
  auto scc = make<ComponentCarrierInfo>();
  scc->setDlEarfcn(2850);
  scc->setDlBandwidth(ComponentCarrierInfo::LTE_BW_20M);
  scc->setDlRfBand(7);
  m->addCarrierInfo(scc);
  m->setSubsId(0);
  return record(0x3CD30B, "LTE component carriers (KCellularLteComponentCarrierInfo)", *m);
}

SampleRecord lteSelReselRecord() {
  auto m = make<KCellularLteSelReselCellInfo>();
  m->setTimestamp(at(360));
  m->addMultiBandInfo(kLteBand);
  m->setImsEmergencySupport(1);
  m->setAcBarringForEmergency(0);
  m->setMoSignallingAcBarringFactor(0);
  m->setMoSignallingAcBarringTime(0);
  m->setMoSignallingAcBarringForSpecialAc(0);
  m->setMoDataAcBarringFactor(0);
  m->setMoDataAcBarringTime(0);
  m->setMoDataAcBarringForSpecialAc(0);
  m->setQRxLevMin(-124);
  m->setQQualMin(-18);
  m->setQHyst(4);
  m->setSNonIntraSearchP(8);
  m->setSNonIntraSearchQ(4);
  m->setSIntraSearchP(62);
  m->setSIntraSearchQ(10);
  m->setThreshServingLowP(6);
  m->setThreshServingLowQ(0);
  m->setPriorityOperatingFreq(5);
  auto band7 = make<NbrEutra>();
  band7->setEarfcn(2850);
  band7->setQRxlevMin(-124);
  band7->setQQualMin(-18);
  band7->setQOffset(0);
  band7->setPmax(23);
  band7->setDlBw(5);  // 20 MHz
  band7->setThresXHighP(10);
  band7->setThresXLowP(6);
  band7->setPriority(6);
  band7->setFrameType(NbrEutra::FDD);
  band7->setBand(7);
  band7->setTReselection(1);
  for (std::uint32_t pci : {201, 202}) band7->addPci(pci);
  m->addNbrEutra(band7);
  auto band12 = make<NbrEutra>();
  band12->setEarfcn(5110);
  band12->setQRxlevMin(-128);
  band12->setPmax(23);
  band12->setDlBw(3);  // 10 MHz
  band12->setThresXHighP(12);
  band12->setThresXLowP(4);
  band12->setPriority(3);
  band12->setFrameType(NbrEutra::FDD);
  band12->setBand(12);
  band12->setTReselection(2);
  m->addNbrEutra(band12);
  m->setDlEarfcn(kEarfcn);
  m->setPci(kPci);
  m->setDlRfBand(kLteBand);
  m->setDlBandwidth(5);
  for (std::uint32_t pci : {102, 215}) m->addIntraFreqPci(pci);
  auto utra = make<UtraReselectionInfo>();
  utra->setTReselection(2);
  auto utraCell = make<UtraNeighborCell>();
  utraCell->setUarfcn(kUarfcn);
  utraCell->setQRxlevMin(-115);
  utraCell->setQQualMin(-18);
  utraCell->setPMax(24);
  utraCell->setThreshXHighP(8);
  utraCell->setThreshXLowP(4);
  utraCell->setPriority(2);
  utraCell->setDuplexMode(UtraNeighborCell::KCELLULAR_FREQ_DIVISION_DUPLEX);
  utra->addUtraNcell(utraCell);
  m->setUtraReselInfo(utra);
  auto gera = make<GeraReselectionInfo>();
  gera->setTReselection(2);
  auto geraCell = make<GeraNeighborCell>();
  geraCell->setArfcn(kArfcn);
  geraCell->setPMax(30);
  geraCell->setQRxlevMin(-110);
  geraCell->setThreshXHighP(10);
  geraCell->setThreshXLowP(6);
  geraCell->setPriority(1);
  geraCell->setNccPermitted(255);
  gera->addGeraNcell(geraCell);
  m->setGeraReselInfo(gera);
  m->setSubsId(0);
  return record(0x3CD30E, "LTE selection and reselection (KCellularLteSelReselCellInfo)", *m);
}

SampleRecord lteTxPowerRecord() {
  auto m = make<KCellularLteTxPower>();
  m->setTimestamp(at(400));
  const std::int32_t totals[] = {12, 14, 13, 15, 11};
  for (std::uint32_t i = 0; i < 5; ++i) {
    auto s = make<TxPowerInfo>();
    s->setTotalTxPower(totals[i]);
    s->setFrameIndex(200 + i);
    m->addTxPowerInfo(s);
  }
  m->setLastPcellDlBand(kLteBand);
  m->setLastScellUlBand(7);
  m->setLastPcellDlBw(KCellularLteTxPower::N100);
  m->setLastScellUlBw(KCellularLteTxPower::N100);
  m->setSubsId(0);
  return record(0x3CD302, "LTE transmit power (KCellularLteTxPower)", *m);
}

std::shared_ptr<RsrpRsrqSinr> lteSample(std::int32_t rsrp, std::int32_t rsrq, std::int32_t sinr) {
  auto s = make<RsrpRsrqSinr>();
  s->setPhyCellId(kPci);
  s->setRsrp0(rsrp);
  s->setRsrp1(rsrp - 2);
  s->setRsrq0(rsrq);
  s->setRsrq1(rsrq - 1);
  s->setSinr0(sinr);  // half dB
  s->setSinr1(sinr - 4);
  return s;
}

SampleRecord lteRsrpRsrqSinrRecord() {
  auto m = make<KCellularLteRsrpRsrqSinr>();
  m->setTimestamp(at(440));
  m->setSubsId(0);
  m->setLastXSeconds(5);
  m->setLastYSamples(5);
  m->setSamplePeriodMs(1000);
  m->setDurationMs(5000);
  m->setNumSamples(5);
  m->setAvgValues(lteSample(-95, -10, 24));
  const std::int32_t rsrp[] = {-94, -95, -96, -95, -95};
  const std::int32_t rsrq[] = {-10, -10, -11, -9, -10};
  const std::int32_t sinr[] = {25, 24, 22, 26, 23};
  for (int i = 0; i < 5; ++i) m->addInstValues(lteSample(rsrp[i], rsrq[i], sinr[i]));
  return record(0x3C4F6A, "LTE serving cell RSRP, RSRQ and SINR (KCellularLteRsrpRsrqSinr)", *m);
}

std::shared_ptr<KCellularTrackingAreaId> trackingArea(std::uint32_t tac) {
  auto t = make<KCellularTrackingAreaId>();
  t->setEncodedPlmn(plmn());
  t->setTac(tac);
  return t;
}

SampleRecord emmContextRecord() {
  auto m = make<KCellularEmmContext>();
  m->setTimestamp(at(480));
  m->setRegStatus(KREG_STATUS_NORMAL_SERVICE);
  m->setUpdateStatus(KCellularEmmContext::EPS_STATUS_UPDATED);
  m->setUeOpMode(KCellularEmmContext::EPS_UE_OP_MODE_CSPS_MODE_1);
  m->addTaiList(trackingArea(kTac));
  m->addTaiList(trackingArea(kTac + 1));
  auto guti = make<Guti>();
  guti->setMmegi(32768);
  guti->setMmec(12);
  guti->setMTmsi(0xC0A81234);
  m->setGuti(guti);
  m->setRejectCause(KCellularEmmContext::EMM_CAUSE_NO_CAUSE);
  m->setRegProc(KCellularEmmContext::EMM_PROC_ATTACH);
  m->setT3412DurS(3240);
  m->setIsImsVoiceSupported(true);
  m->setIsEmergBearerSupported(true);
  m->setSubsId(0);
  return record(0x3CD50C, "LTE EMM context (KCellularEmmContext)", *m);
}

SampleRecord lteInterRatRecord() {
  auto m = make<KCellularLteNbrInterRatCellMeas>();
  m->setTimestamp(at(520));
  auto utra1 = make<EgwErrcNbrUtraMeas>();
  utra1->setUarfcn(kUarfcn);
  utra1->setPsc(kPsc);
  utra1->setRscp(30);  // -86 dBm
  utra1->setEcno(40);  // -4.5 dB
  m->addMeasNbrUtra(utra1);
  auto utra2 = make<EgwErrcNbrUtraMeas>();
  utra2->setUarfcn(kUarfcn);
  utra2->setPsc(301);
  utra2->setRscp(22);
  utra2->setEcno(31);
  m->addMeasNbrUtra(utra2);
  auto geran = make<EgwErrcNbrGeranMeas>();
  geran->setArfcn(kArfcn);
  geran->setBsic(kBsic);
  geran->setRxlev(40);  // -70 dBm
  m->addMeasNbrGeran(geran);
  m->setSubsId(0);
  return record(0x3CD310, "LTE inter-RAT neighbours (KCellularLteNbrInterRatCellMeas)", *m);
}

std::shared_ptr<EgwErrcNbrEutraMeas> eutraNeighbour(std::uint32_t pci, std::int32_t rsrp,
                                                    std::int32_t rsrq) {
  auto n = make<EgwErrcNbrEutraMeas>();
  n->setNbrEarfcn(kEarfcn);
  n->setNbrPhysCellId(pci);
  n->setFreqBandInd(kLteBand);
  n->setNbrRsrp(rsrp);  // dBm + 140
  n->setNbrRsrq(rsrq);  // (dB + 19.5) * 2
  return n;
}

SampleRecord lteIntraRatRecord() {
  auto m = make<KCellularLteNbrEutraCellMeas>();
  m->setTimestamp(at(560));
  m->addMeasNbrEutra(eutraNeighbour(102, 45, 23));
  m->addMeasNbrEutra(eutraNeighbour(215, 38, 18));
  m->setSubsId(0);
  return record(0x3CD30F, "LTE neighbours (KCellularLteNbrEutraCellMeas)", *m);
}

SampleRecord lteCaStatusRecord() {
  auto m = make<KCellularLteCarrierAggregationStatus>();
  m->setTimestamp(at(600));
  auto scc = make<SecondaryComponentCarrier>();
  scc->setIndex(1);
  scc->setState(SecondaryComponentCarrier::SCC_STATE_ACTIVATED);
  scc->setPci(300);
  scc->setDlEarfcn(2850);
  scc->setDlRfBand(7);
  scc->setDlBandwidth(5);  // 20 MHz
  scc->setHasUplink(false);
  scc->setRsrp(-9850);  // hundredths of a dB
  scc->setRsrq(-1100);
  scc->setSnr(1450);
  scc->setRssi(-6800);
  m->addSccList(scc);
  m->setSubsId(0);
  return record(0x3CD313, "LTE carrier aggregation (KCellularLteCarrierAggregationStatus)", *m);
}

std::shared_ptr<BearerContext> bearer(std::uint32_t cid, std::uint32_t nsapi, const char* apn,
                                      std::int32_t type, core::Data address) {
  auto b = make<BearerContext>();
  b->setCid(cid);
  b->setNsapi(nsapi);
  b->setApn(core::Text(apn));
  b->setPdpType(type);
  b->setPdpAddr(std::move(address));
  b->setPrimaryDnsType(BearerContext::PDP_TYPE_IPv4);
  b->setPrimaryDnsAddr(core::Data{10, 177, 0, 34});
  b->setSecondaryDnsType(BearerContext::PDP_TYPE_IPv4);
  b->setSecondaryDnsAddr(core::Data{10, 177, 0, 210});
  b->setIsAddrIratMobile(true);
  return b;
}

SampleRecord activeBearersRecord() {
  auto m = make<KCellularActivatedBearerContexts>();
  m->setTimestamp(at(640));
  m->setBearerContextCount(2);
  m->addBearerContexts(
      bearer(1, 5, "internet", BearerContext::PDP_TYPE_IPv4v6, core::Data{100, 64, 23, 7}));
  m->addBearerContexts(bearer(2, 6, "ims", BearerContext::PDP_TYPE_IPv6,
                              core::Data{0x26, 0x07, 0xfb, 0x90, 0x1c, 0x2a, 0x00, 0x00, 0x00, 0x00,
                                         0x00, 0x1f, 0x3d, 0x4e, 0x5a, 0x01}));
  m->setSubsId(0);
  return record(0x3CD50D, "Active bearers (KCellularActivatedBearerContexts)", *m);
}

SampleRecord umtsRrcStateRecord() {
  auto m = make<KCellularWcdmaRrcConnectionState>();
  m->setTimestamp(at(680));
  m->setState(KCellularWcdmaRrcConnectionState::KWCDMA_RRC_CONN_STATE_CELL_DCH);
  m->setEstablishmentCause(KCellularWcdmaRrcConnectionState::KRRC_EST_ORIG_BACKGND_CALL);
  m->setReleaseCause(KCellularWcdmaRrcConnectionState::KRRC_REL_NORMAL_EVENT);
  m->setSubsId(0);
  return record(0x3CD112, "UMTS RRC state (KCellularWcdmaRrcConnectionState)", *m);
}

SampleRecord umtsRrcConfigRecord() {
  auto m = make<KCellularWcdmaRrcConfiguration>();
  m->setTimestamp(at(720));
  m->setDrxCycleLengthMs(640);
  m->setIsMimoConfigured(false);
  m->setIsDcConfigured(true);
  m->setSubsId(0);
  return record(0x3CD113, "UMTS RRC configuration (KCellularWcdmaRrcConfiguration)", *m);
}

SampleRecord umtsCellInfoRecord() {
  auto m = make<KCellularWcdmaCellInfo>();
  m->setTimestamp(at(760));
  m->setSubsId(0);
  m->setNumSubs(1);
  m->setMcc(kMcc);
  m->setMnc(kMnc);
  m->setLac(kLac);
  m->setCellId(kUmtsCellId);
  m->setWcdmaBand(SYS_BAND_WCDMA_I_IMT_2000);
  m->setDlUarfcn(kUarfcn);
  m->setPsc(kPsc);
  m->setNumMncDigits(3);
  m->setHspa(KCellularWcdmaCellInfo::SYS_HS_IND_HSDPA_HSUPA_SUPP_CELL);
  return record(0x3C300C, "UMTS serving cell info (KCellularWcdmaCellInfo)", *m);
}

SampleRecord umtsScellMeasRecord() {
  auto m = make<KCellularWcdmaScellMeasurement>();
  m->setTimestamp(at(800));
  m->setConnectedMode(true);
  const std::int32_t rscp[] = {-85, -86, -84};
  const std::int32_t ecno[] = {-6, -7, -6};
  for (std::uint32_t i = 0; i < 3; ++i) {
    auto rx = make<RxInfo>();
    rx->setRssi(rscp[i] - ecno[i]);
    rx->setRscp(rscp[i]);
    rx->setEcno(ecno[i]);
    rx->setFrameIndex(1000 + 10 * i);
    m->addRxInfo(rx);
  }
  m->setSubsId(0);
  return record(0x3CD102, "UMTS serving cell measurement (KCellularWcdmaScellMeasurement)", *m);
}

SampleRecord umtsTxPowerRecord() {
  auto m = make<KCellularWcdmaTxPower>();
  m->setTimestamp(at(840));
  const std::int32_t dpcch[] = {-12, -10, -11};
  const std::int32_t total[] = {8, 10, 9};
  for (std::uint32_t i = 0; i < 3; ++i) {
    auto s = make<TxPowerInfo>();
    s->setDpcchTxPower(dpcch[i]);
    s->setTotalTxPower(total[i]);
    s->setFrameIndex(1000 + 10 * i);
    m->addTxPowerInfo(s);
  }
  m->setSubsId(0);
  return record(0x3CD103, "UMTS transmit power (KCellularWcdmaTxPower)", *m);
}

SampleRecord umtsSelReselRecord() {
  auto m = make<KCellularWcdmaSelReselCellInfo>();
  m->setTimestamp(at(880));
  m->setHsdpaCapable(1);
  m->setEdchCapable(1);
  m->setDuplexMode(KCellularWcdmaSelReselCellInfo::FDD);
  m->addMultiBandInfo(1);
  m->setImsEmergencySupport(0);
  m->setCellBarred(0);
  m->setFachMeasOccInfoPresent(0);
  m->setSRxlev(30);
  m->setSQual(12);
  m->setSIntrasearch(10);
  m->setSIntersearch(6);
  m->setSSearchRat(4);
  m->setSCellPrio(3);
  auto eutra = make<EutraFreqInfo>();
  eutra->setEarfcn(kEarfcn);
  eutra->setPrio(5);
  m->addEutraPrioInfo(eutra);
  for (std::uint32_t uarfcn : {kUarfcn, 10725u}) {
    auto utra = make<UtraFreqInfo>();
    utra->setUarfcn(uarfcn);
    utra->setPrio(3);
    m->addUtraPrioInfo(utra);
  }
  auto gsm = make<GsmFreqInfo>();
  gsm->setArfcn(kArfcn);
  gsm->setPrio(1);
  m->addGsmPrioInfo(gsm);
  m->setSubsId(0);
  return record(0x3CD104, "UMTS selection and reselection (KCellularWcdmaSelReselCellInfo)", *m);
}

SampleRecord umtsNcellMeasRecord() {
  auto m = make<KCellularWcdmaNbrCellMeas>();
  m->setTimestamp(at(920));
  auto utra = make<UtraCellMeasResult>();
  utra->setUarfcn(kUarfcn);
  utra->setBand(1);
  utra->setPsc(301);
  utra->setEcno(30);  // -9.5 dB
  utra->setRscp(24);  // -92 dBm
  m->addMeasUtraResult(utra);
  auto gsm = make<GsmCellMeasResult>();
  gsm->setArfcn(kArfcn);
  gsm->setBsic(kBsic);
  gsm->setRxlev(35);  // -75 dBm
  m->addMeasGsmResult(gsm);
  auto lte = make<LteCellMeasResult>();
  lte->setEarfcn(kEarfcn);
  lte->setPhyCellId(kPci);
  lte->setEutraBand(kLteBand);
  lte->setRsrp(45);  // -95 dBm
  lte->setRsrq(23);  // -8 dB
  m->addMeasLteResult(lte);
  m->setSubsId(0);
  return record(0x3CD105, "UMTS neighbour measurements (KCellularWcdmaNbrCellMeas)", *m);
}

std::shared_ptr<KCellularLocationAreaId> locationArea(std::uint32_t lac) {
  auto l = make<KCellularLocationAreaId>();
  l->setEncodedPlmn(plmn());
  l->setLac(lac);
  return l;
}

SampleRecord mmContextRecord() {
  auto m = make<KCellularMmContext>();
  m->setTimestamp(at(960));
  m->setRegStatus(KREG_STATUS_NORMAL_SERVICE);
  m->setUpdateStatus(KCellularMmContext::STATUS_UPDATED);
  m->setLai(locationArea(kLac));
  m->setTmsi(0x5A3C0F21);
  m->setT3212DurS(3600);
  m->setProcFailureCause(KNAS_MM_PROC_FAILURE_CAUSE_NONE);
  m->setRejectCause(KNAS_MM_REJ_CAUSE_NONE);
  m->setIsCombinedProc(true);
  m->setSubsId(0);
  return record(0x3CD50A, "NAS MM context (KCellularMmContext)", *m);
}

SampleRecord gmmContextRecord() {
  auto m = make<KCellularGmmContext>();
  m->setTimestamp(at(1000));
  m->setRegStatus(KREG_STATUS_NORMAL_SERVICE);
  m->setUpdateStatus(KCellularGmmContext::GPRS_STATUS_UPDATED);
  auto rai = make<RoutingAreaId>();
  rai->setEncodedPlmn(plmn());
  rai->setLac(kLac);
  rai->setRac(1);
  m->setRai(rai);
  m->setPTmsi(0xD4E5F607);
  m->setT3312DurS(3240);
  m->setProcFailureCause(KNAS_MM_PROC_FAILURE_CAUSE_NONE);
  m->setRejectCause(KNAS_MM_REJ_CAUSE_NONE);
  m->setRegProc(KCellularGmmContext::KNAS_MM_REG_PROC_ROUTING_AREA_UPDATE);
  m->setSubsId(0);
  return record(0x3CD50B, "NAS GMM context (KCellularGmmContext)", *m);
}

SampleRecord gsmScellInfoRecord() {
  auto m = make<KCellularGsmScellInfo>();
  m->setTimestamp(at(1040));
  m->setMcc(kMcc);
  m->setMnc(kMnc);
  m->setLac(kLac);
  m->setCellId(kGsmCellId);
  m->setGsmBand(SYS_BAND_GSM_PCS_1900);
  m->setArfcn(kArfcn);
  m->setBsic(kBsic);
  m->setState(KCellularGsmScellInfo::NON_DEDICATED_STATE);
  m->setNumMncDigits(3);
  m->setSubsId(0);
  return record(0x3C2E0C, "GSM serving cell info (KCellularGsmScellInfo)", *m);
}

SampleRecord gsmIdleConfigRecord() {
  auto m = make<KCellularGsmIdleConfig>();
  m->setTimestamp(at(1080));
  m->setArfcnBcch(kArfcn);
  m->setMcc(kMcc);
  m->setMnc(kMnc);
  m->setLac(kLac);
  m->setCi(kGsmCellId);
  m->setBsic(kBsic);
  m->setDtxFromBs(1);
  m->setRadioLinkTimeout(32);
  m->setMultibRep(0);
  m->setGsmBand(SYS_BAND_GSM_PCS_1900);
  m->setAccessTech(0);
  m->setTypeOfCurChan(0);
  m->setMsTxpwr(30);
  m->setRxAccMin(6);
  m->setCbq(0);
  m->setCba(0);
  m->setC2Valid(1);
  m->setCrOffset(0);
  m->setTmpOffset(0);
  m->setPenaltyT(0);
  m->setT3212(10);
  m->setAcc(0);
  m->setBsPaMfrms(5);
  m->setCsPagemode(0);
  m->setMaxRetransCs(4);
  m->setEmergCallAllowed(1);
  m->setAttachAllowed(1);
  m->setHalfRateSupported(1);
  m->setSi78Broadcast(0);
  m->setCbchSupported(0);
  m->setReestAllowed(1);
  m->setEcsc(1);
  m->setSi2TerNeeded(0);
  m->setSubsId(0);
  return record(0x3CD001, "GSM idle-mode configuration (KCellularGsmIdleConfig)", *m);
}

SampleRecord gsmIdleScellMeasRecord() {
  auto m = make<KCellularGsmIdleScellMeasurement>();
  m->setTimestamp(at(1120));
  m->setScellArfcn(kArfcn);
  m->setSimplifiedL1State(2);
  m->setCurrentAntenna(0);
  m->setIdleRxlevDBm(-75);
  m->setSubsId(0);
  return record(0x3CD002, "GSM idle serving cell measurement (KCellularGsmIdleScellMeasurement)",
                *m);
}

SampleRecord gsmCsRfMeasRecord() {
  auto m = make<KCellularGsmCsRfMeasurement>();
  m->setTimestamp(at(1160));
  m->setScellArfcn(kArfcn);
  m->setSimplifiedL1State(3);
  m->setCurrentAntenna(0);
  for (std::int32_t p : {24, 22, 20, 20}) m->addCsTxPwr(p);
  m->setCsRxlevSub(35);
  m->setCsRxqualSub(0);
  m->setScellBand(SYS_BAND_GSM_PCS_1900);
  m->setSubsId(0);
  return record(0x3CD003, "GSM connected serving cell measurement (KCellularGsmCsRfMeasurement)",
                *m);
}

SampleRecord gsmGprsConfigRecord() {
  auto m = make<KCellularGsmGprsConfig>();
  m->setTimestamp(at(1200));
  m->setGprsSup(true);
  m->setRac(1);
  m->setSpPgCy(false);
  m->setNco(0);
  m->setNom(2);
  m->setCrHyst(4);
  m->setAccThr(0);
  m->setExtUplTbfSupported(true);
  m->setPriorityClass(0);
  m->setCellBarAccess2(0);
  m->setSubsId(0);
  return record(0x3CD00C, "GSM GPRS configuration (KCellularGsmGprsConfig)", *m);
}

SampleRecord gsmNcellMeasRecord() {
  auto m = make<KCellularGsmGrrEventMeasCr>();
  m->setTimestamp(at(1240));
  auto gsm = make<GsmNcellMeas>();
  gsm->setMcc(kMcc);
  gsm->setMnc(kMnc);
  gsm->setLac(kLac);
  gsm->setCi(kGsmCellId + 1);
  gsm->setBsic(35);
  gsm->setArfcn(514);
  gsm->setRxlev(30);  // -80 dBm
  m->addGsmNcellMeas(gsm);
  auto umts = make<UmtsNcellMeas>();
  umts->setCellType(0);
  umts->setCpichSc(kPsc);
  umts->setDlUarfcn(kUarfcn);
  umts->setCpichRscp(30);  // -86 dBm
  umts->setCpichEcn0(40);  // -4.5 dB
  m->addUmtsNcellMeas(umts);
  auto lte = make<LteNcellMeas>();
  lte->setPhysicalCellId(kPci);
  lte->setBandwidth(5);
  lte->setRsrp(45);
  lte->setEarfcn(kEarfcn);
  lte->setRsrq(23);
  m->addLteNcellMeas(lte);
  m->setSubsId(0);
  return record(0x3CD009, "GSM neighbour measurements (KCellularGsmGrrEventMeasCr)", *m);
}

std::shared_ptr<ElementaryFile> elementaryFile(std::uint32_t id, core::Data content) {
  auto f = make<ElementaryFile>();
  f->setEfId(id);
  f->setContent(std::move(content));
  return f;
}

SampleRecord simFilesRecord() {
  auto m = make<KCellularSimCardFiles>();
  m->setTimestamp(at(1280));
  // EF ICCID, EF IMSI (310 410 123456789) and EF AD (3-digit MNC).
  m->addEf(elementaryFile(0x2FE2, {0x98, 0x10, 0x14, 0x30, 0x21, 0x43, 0x65, 0x87, 0x09, 0xF1}));
  m->addEf(elementaryFile(0x6F07, {0x08, 0x39, 0x01, 0x14, 0x21, 0x43, 0x65, 0x87, 0x09}));
  m->addEf(elementaryFile(0x6FAD, {0x00, 0x00, 0x00, 0x03}));
  m->setSubsId(0);
  return record(0x3C0013, "SIM card files (KCellularSimCardFiles)", *m);
}

SampleRecord mmCommonInfoRecord() {
  auto m = make<KCellularMmCommonInfo>();
  m->setTimestamp(at(1320));
  m->setImsi(core::Data{0x08, 0x39, 0x01, 0x14, 0x21, 0x43, 0x65, 0x87, 0x09});
  auto equivalent = make<Plmn>();
  equivalent->setEncodedPlmn(core::Data{0x13, 0x00, 0x62});  // 310/260
  m->addEplmnList(equivalent);
  m->addRegProvFlaiList(locationArea(kLac + 1));
  m->addRegProvFtaiList(trackingArea(kTac + 7));
  m->setSubsId(0);
  return record(0x3CD509, "NAS MM common info (KCellularMmCommonInfo)", *m);
}

}  // namespace

std::vector<SampleRecord> sampleRecords() {
  return {
      lteScellInfoRecord(),   lteOtaMsgRecord(),        lteRsrpRsrqSinrHistRecord(),
      lteRachAttemptRecord(), serviceStatusRecord(),    kLteScellInfoRecord(),
      lteRrcStateRecord(),    lteCdrxRecord(),          lteComponentCarrierRecord(),
      lteSelReselRecord(),    lteTxPowerRecord(),       lteRsrpRsrqSinrRecord(),
      emmContextRecord(),     lteInterRatRecord(),      lteIntraRatRecord(),
      lteCaStatusRecord(),    activeBearersRecord(),    umtsRrcStateRecord(),
      umtsRrcConfigRecord(),  umtsCellInfoRecord(),     umtsScellMeasRecord(),
      umtsTxPowerRecord(),    umtsSelReselRecord(),     umtsNcellMeasRecord(),
      mmContextRecord(),      gmmContextRecord(),       gsmScellInfoRecord(),
      gsmIdleConfigRecord(),  gsmIdleScellMeasRecord(), gsmCsRfMeasRecord(),
      gsmGprsConfigRecord(),  gsmNcellMeasRecord(),     simFilesRecord(),
      mmCommonInfoRecord(),
  };
}

std::string sampleFeedText() {
  std::string text =
      "# Sample metric feed of QVSInternal: one report of every metric the app decodes.\n"
      "# Written by qvs_feedgen from the message schemas; do not edit by hand.\n";
  for (const SampleRecord& r : sampleRecords()) {
    text += "\n# " + r.comment + "\n";
    text += tbm::sim::MetricFeed::format({r.record});
  }
  return text;
}

}  // namespace feedgen
