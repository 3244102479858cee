/*
 * Builds five cellular report payloads from constants and returns them as labelled byte buffers.
 * Each builder fills a message object through its setters, hangs nested messages on it as shared
 * pointers and returns the result of data(), so only the bytes outlive the builder.
 * comparisonPayloads() runs the builders and pairs each result with a label and a message class
 * name. No clock, random device or lasting state is involved, so repeated calls encode the same
 * values.
 */
#include "app/messages/bench/ComparisonPayloads.h"

#include <memory>

#include "app/messages/gen/CellularLteRsrpRsrqSinrHist.h"
#include "app/messages/gen/KCellularActivatedBearerContexts.h"
#include "app/messages/gen/KCellularLteCarrierAggregationStatus.h"
#include "app/messages/gen/KCellularLteScellInfo.h"
#include "app/messages/gen/KCellularLteSelReselCellInfo.h"

namespace {

// Differs from the builder of the same name in MessageBench.cpp: it also sets both TDD fields and
// HstCellInfo, and uses 100 for the bandwidths. Timings of the two payloads are therefore not
// interchangeable.
core::Data servingCellInfo() {
  KCellularLteScellInfo m;
  m.setTimestamp(1766332800123ull);
  m.setPhyCellId(301);
  m.setDlFreq(1850);
  m.setUlFreq(19850);
  m.setDlBw(100);
  m.setUlBw(100);
  m.setCellId(0x1A2B3C4);
  m.setFreqBandInd(3);
  m.setTrackingAreaCode(40123);
  m.setNumMncDigits(2);
  m.setSelPlmnMcc(262);
  m.setSelPlmnMnc(1);
  m.setTddSfAssignment(2);
  m.setTddSsfPatterns(7);
  m.setPrioOfCampedLteBand(5);
  m.setHstCellInfo(1);
  m.setNumSubs(1);
  m.setSimHplmn(core::Data{0x62, 0xF2, 0x10});
  m.setSubsId(0);
  return m.data();
}

core::Data carrierAggregation() {
  KCellularLteCarrierAggregationStatus m;
  m.setTimestamp(1766332800789ull);
  for (std::uint32_t i = 0; i < 4; ++i) {
    auto c = std::make_shared<SecondaryComponentCarrier>();
    c->setIndex(i + 1);
    c->setState(SecondaryComponentCarrier::SCC_STATE_ACTIVATED);
    c->setPci(200 + i);
    c->setDlEarfcn(3050 + 100 * i);
    c->setDlRfBand(7);
    c->setDlBandwidth(100);
    c->setHasUplink(i == 0);
    c->setUlEarfcn(21050);
    // The cast keeps the subtraction signed; with the unsigned i, -95 would be converted to
    // unsigned first. The carriers get -95 down to -98.
    c->setRsrp(-95 - static_cast<std::int32_t>(i));
    c->setRsrq(-11);
    c->setSnr(12);
    c->setRssi(-70);
    m.addSccList(c);
  }
  m.setSubsId(0);
  return m.data();
}

// Creates a new object per call, so list entries share no state. Channel and band repeat every 6
// entries and priority every 3, but the PCI stays distinct: i = 7 gives channel 1300, priority 4,
// band 4 and PCI 107. The modulo 6 must match the length of earfcns.
std::shared_ptr<NbrEutra> neighbour(std::uint32_t i) {
  const std::uint32_t earfcns[] = {100, 1300, 1850, 2850, 3050, 6300};
  auto n = std::make_shared<NbrEutra>();
  n->setEarfcn(earfcns[i % 6]);
  n->setQRxlevMin(-124);
  n->setDlBw(5);
  n->setPriority(3 + i % 3);
  n->setBand(3 + i % 6);
  n->addPci(100 + i);
  return n;
}

core::Data reselectionWithNeighbours() {
  KCellularLteSelReselCellInfo m;
  m.setTimestamp(1766332800456ull);
  for (std::uint32_t band : {3u, 7u, 20u, 28u}) m.addMultiBandInfo(band);
  m.setImsEmergencySupport(1);
  m.setQRxLevMin(-128);
  m.setQQualMin(-18);
  m.setQHyst(4);
  m.setSNonIntraSearchP(10);
  m.setSIntraSearchP(62);
  m.setThreshServingLowP(6);
  m.setPriorityOperatingFreq(5);
  for (std::uint32_t i = 0; i < 64; ++i) m.addNbrEutra(neighbour(i));
  m.setDlEarfcn(1850);
  m.setPci(301);
  m.setDlRfBand(3);
  m.setDlBandwidth(5);
  for (std::uint32_t pci : {12u, 301u, 455u}) m.addIntraFreqPci(pci);
  auto utra = std::make_shared<UtraReselectionInfo>();
  utra->setTReselection(2);
  for (std::uint32_t uarfcn : {10562u, 10587u}) {
    auto cell = std::make_shared<UtraNeighborCell>();
    cell->setUarfcn(uarfcn);
    cell->setQRxlevMin(-58);
    cell->setQQualMin(-18);
    cell->setPMax(24);
    cell->setPriority(2);
    utra->addUtraNcell(cell);
  }
  m.setUtraReselInfo(utra);
  m.setSubsId(0);
  return m.data();
}

core::Data packedHistograms() {
  CellularLteRsrpRsrqSinrHist m;
  m.setTimestamp(1766332800999ull);
  m.setDuration(60000);
  m.setMinRsrpDbm(-140);
  m.setMinRsrqDb(-20);
  m.setMinSinrDbx2(-10);
  // Member pointers let one loop fill all twelve arrays. The seed carries on from one array to the
  // next, so reordering this list changes which values each array receives.
  void (CellularLteRsrpRsrqSinrHist::*adders[])(std::uint32_t) = {
      &CellularLteRsrpRsrqSinrHist::addRsrp0, &CellularLteRsrpRsrqSinrHist::addRsrp1,
      &CellularLteRsrpRsrqSinrHist::addRsrp2, &CellularLteRsrpRsrqSinrHist::addRsrp3,
      &CellularLteRsrpRsrqSinrHist::addRsrq0, &CellularLteRsrpRsrqSinrHist::addRsrq1,
      &CellularLteRsrpRsrqSinrHist::addRsrq2, &CellularLteRsrpRsrqSinrHist::addRsrq3,
      &CellularLteRsrpRsrqSinrHist::addSinr0, &CellularLteRsrpRsrqSinrHist::addSinr1,
      &CellularLteRsrpRsrqSinrHist::addSinr2, &CellularLteRsrpRsrqSinrHist::addSinr3};
  std::uint32_t seed = 7;
  for (auto add : adders) {
    for (int i = 0; i < 64; ++i) {
      // Unsigned arithmetic wraps modulo 2^32. From seed 7 the first step gives 3429651764;
      // shifted by 16 that is 52332, a multiple of 3, so the value is 200 + 3270 % 300 = 470.
      // Results lie in 0 to 99 or 200 to 499.
      seed = seed * 1103515245u + 12345u;
      // Mostly small counts, a few of two bytes.
      (m.*add)((seed >> 16) % 3 == 0 ? 200 + (seed >> 20) % 300 : (seed >> 16) % 100);
    }
  }
  m.setSubsId(0);
  m.setNumSubs(1);
  m.setPsPref(1);
  m.setPlmn(core::Data{0x62, 0xF2, 0x10});
  return m.data();
}

core::Data bearerContexts() {
  KCellularActivatedBearerContexts m;
  m.setTimestamp(1766332801111ull);
  const char* apns[] = {"ims",
                        "internet.operator.example",
                        "mms.operator.example",
                        "sos",
                        "wap.operator.example",
                        "enterprise.corp.example",
                        "xcap.ims.operator.example",
                        "iot.operator.example"};
  // This count, the loop bound and the length of apns are separate and must change together.
  m.setBearerContextCount(8);
  for (std::uint32_t i = 0; i < 8; ++i) {
    auto b = std::make_shared<BearerContext>();
    b->setCid(i + 1);
    b->setNsapi(5 + i);
    b->setApn(std::string(apns[i]));
    b->setPdpType(BearerContext::PDP_TYPE_IPv4v6);
    core::Data v6(16);
    for (std::size_t k = 0; k < v6.size(); ++k)
      v6[k] = static_cast<std::uint8_t>(0x20 + i * 16 + k);
    // The address is 20 bytes, four of IPv4 followed by the sixteen of v6. The cast is needed
    // because a braced list does not accept a narrowing conversion from the unsigned i + 1.
    core::Data address = {10, 0, 0, static_cast<std::uint8_t>(i + 1)};
    address.insert(address.end(), v6.begin(), v6.end());
    b->setPdpAddr(address);
    b->setPrimaryDnsType(BearerContext::PDP_TYPE_IPv6);
    b->setPrimaryDnsAddr(v6);
    b->setSecondaryDnsType(BearerContext::PDP_TYPE_IPv4);
    b->setSecondaryDnsAddr(core::Data{8, 8, 4, 4});
    b->setIsAddrIratMobile(i % 2 == 0);
    m.addBearerContexts(b);
  }
  m.setSubsId(0);
  return m.data();
}

}  // namespace

// The class name is plain text that the compiler cannot check against the builder beside it, so
// keep the two in step.
std::vector<ComparisonPayload> comparisonPayloads() {
  return {
      {"ScellInfo", "KCellularLteScellInfo", servingCellInfo()},
      {"CarrierAggregation", "KCellularLteCarrierAggregationStatus", carrierAggregation()},
      {"Reselection64", "KCellularLteSelReselCellInfo", reselectionWithNeighbours()},
      {"PackedHistograms", "CellularLteRsrpRsrqSinrHist", packedHistograms()},
      {"BearerContexts", "KCellularActivatedBearerContexts", bearerContexts()},
  };
}
