// Decoding realistic LTE reports as the metric processor does: initWithData,
// then dictionaryRepresentation.

#include <benchmark/benchmark.h>

#include "app/messages/gen/KCellularLteCarrierAggregationStatus.h"
#include "app/messages/gen/KCellularLteScellInfo.h"
#include "app/messages/gen/KCellularLteSelReselCellInfo.h"

namespace {

// Sets 16 fields and no nested messages, which makes it the flat case next to the two nested
// reports below.
core::Data servingCellInfo() {
  KCellularLteScellInfo m;
  m.setTimestamp(1766332800123ull);
  m.setPhyCellId(301);
  m.setDlFreq(1850);
  m.setUlFreq(19850);
  m.setDlBw(5);
  m.setUlBw(5);
  m.setCellId(0x1A2B3C4);
  m.setFreqBandInd(3);
  m.setTrackingAreaCode(40123);
  m.setNumMncDigits(2);
  m.setSelPlmnMcc(262);
  m.setSelPlmnMnc(1);
  m.setPrioOfCampedLteBand(5);
  m.setNumSubs(1);
  m.setSimHplmn(core::Data{0x62, 0xF2, 0x10});
  m.setSubsId(0);
  return m.data();
}

// Covers more field variety than the 64-neighbour builder in ComparisonPayloads.cpp: six
// neighbours with more fields and four PCIs each, plus a GERA section.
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
  const std::uint32_t earfcns[] = {100, 1300, 1850, 2850, 3050, 6300};
  // The bound equals the length of earfcns, which is indexed here without a modulo, so more
  // neighbours need a longer table.
  for (std::uint32_t i = 0; i < 6; ++i) {
    auto n = std::make_shared<NbrEutra>();
    n->setEarfcn(earfcns[i]);
    n->setQRxlevMin(-124);
    n->setQQualMin(-20);
    n->setQOffset(0);
    n->setPmax(23);
    n->setDlBw(5);
    n->setThresXHighP(12);
    n->setThresXLowP(8);
    n->setPriority(3 + i % 3);
    n->setFrameType(NbrEutra::FDD);
    n->setBand(3 + i);
    n->setTReselection(1);
    // Steps of 10 keep the PCI groups apart: i = 2 adds 120 to 123, i = 3 adds 130 to 133.
    for (std::uint32_t pci = 0; pci < 4; ++pci) n->addPci(100 + 10 * i + pci);
    m.addNbrEutra(n);
  }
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
  // Attached only once both cells are in, so the result does not depend on whether the setter
  // keeps the pointer or copies the object.
  m.setUtraReselInfo(utra);
  auto gera = std::make_shared<GeraReselectionInfo>();
  gera->setTReselection(2);
  auto cell = std::make_shared<GeraNeighborCell>();
  cell->setArfcn(60);
  cell->setPMax(33);
  cell->setQRxlevMin(-110);
  gera->addGeraNcell(cell);
  m.setGeraReselInfo(gera);
  m.setSubsId(0);
  return m.data();
}

// Sets the same values as its namesake in ComparisonPayloads.cpp, but shares no code with it;
// change both to keep their results comparable.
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
    c->setRsrp(-95 - static_cast<std::int32_t>(i));
    c->setRsrq(-11);
    c->setSnr(12);
    c->setRssi(-70);
    m.addSccList(c);
  }
  m.setSubsId(0);
  return m.data();
}

// Times parsing alone. The payload is encoded while the caller evaluates its arguments, before the
// timed loop starts, and the temporary lives until this call returns. DoNotOptimize keeps the
// compiler from discarding the unused message; destroying m at the end of each pass is part of the
// measured time.
template <typename T>
void decode(benchmark::State& state, const core::Data& payload) {
  for (auto _ : state) {
    auto m = T::initWithData(payload);
    benchmark::DoNotOptimize(m);
  }
  // Runs after the loop, when the iteration count is final: 1000 passes over a 200-byte payload
  // report 200000 bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size()));
}

// Adds the dictionary step to the same parse, so the difference from decode() on the same payload
// approximates the cost of building and freeing the dictionary. m is dereferenced directly, so the
// payload must be one that T can parse.
template <typename T>
void decodeToDictionary(benchmark::State& state, const core::Data& payload) {
  for (auto _ : state) {
    auto m = T::initWithData(payload);
    auto d = m->dictionaryRepresentation();
    benchmark::DoNotOptimize(d);
  }
  // Counts encoded input bytes, not dictionary size, which keeps the throughput comparable with
  // decode().
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size()));
}

// The template argument must be the class that encoded the payload, since the bytes are passed on
// without a type. The library may call such a function several times while it settles on an
// iteration count, and each call encodes the payload again outside the timed loop.
void BM_ServingCellInfo(benchmark::State& s) {
  decode<KCellularLteScellInfo>(s, servingCellInfo());
}
void BM_ServingCellInfoDictionary(benchmark::State& s) {
  decodeToDictionary<KCellularLteScellInfo>(s, servingCellInfo());
}
void BM_Reselection(benchmark::State& s) {
  decode<KCellularLteSelReselCellInfo>(s, reselectionWithNeighbours());
}
void BM_ReselectionDictionary(benchmark::State& s) {
  decodeToDictionary<KCellularLteSelReselCellInfo>(s, reselectionWithNeighbours());
}
void BM_CarrierAggregation(benchmark::State& s) {
  decode<KCellularLteCarrierAggregationStatus>(s, carrierAggregation());
}
void BM_CarrierAggregationDictionary(benchmark::State& s) {
  decodeToDictionary<KCellularLteCarrierAggregationStatus>(s, carrierAggregation());
}

// Each parse benchmark is registered just before its dictionary counterpart, so the pairs appear
// together in the results.
BENCHMARK(BM_ServingCellInfo);
BENCHMARK(BM_ServingCellInfoDictionary);
BENCHMARK(BM_Reselection);
BENCHMARK(BM_ReselectionDictionary);
BENCHMARK(BM_CarrierAggregation);
BENCHMARK(BM_CarrierAggregationDictionary);

}  // namespace
