// Our message runtime and the standard protobuf runtime on the same bytes:
// decoding (initWithData against ParseFromString), decoding into the
// dictionary (dictionaryRepresentation against MessageToJsonString, the
// standard runtime's nearest generic form) and encoding (data() against
// SerializeToString). The table of ratios is printed by RuntimeComparisonMain.

#include <benchmark/benchmark.h>
#include <google/protobuf/util/json_util.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/messages/bench/ComparisonPayloads.h"
#include "app/messages/bench/RuntimeComparison.h"
#include "app/messages/gen/CellularLteRsrpRsrqSinrHist.h"
#include "app/messages/gen/KCellularActivatedBearerContexts.h"
#include "app/messages/gen/KCellularLteCarrierAggregationStatus.h"
#include "app/messages/gen/KCellularLteScellInfo.h"
#include "app/messages/gen/KCellularLteSelReselCellInfo.h"
#include "lte/carrier_aggregation.pb.h"
#include "lte/sel_resel.pb.h"
#include "lte/serving_cell.pb.h"
#include "lte_statistics/rsrp_rsrq_sinr_hist.pb.h"
#include "mobility_service/activated_bearer_contexts.pb.h"

namespace {

std::string asString(const core::Data& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

template <typename Std>
Std parsedOrExit(const ComparisonPayload& payload) {
  Std message;
  if (!message.ParseFromString(asString(payload.bytes))) {
    std::fprintf(stderr, "%s: the standard runtime does not read the payload\n",
                 payload.name.c_str());
    std::exit(1);
  }
  return message;
}

template <typename Ours>
std::shared_ptr<Ours> decodedOrExit(const ComparisonPayload& payload) {
  auto message = Ours::initWithData(payload.bytes);
  if (!message) {
    std::fprintf(stderr, "%s: our runtime does not read the payload\n", payload.name.c_str());
    std::exit(1);
  }
  return message;
}

template <typename Ours, typename Std>
void registerPayload(const ComparisonPayload& payload) {
  const core::Data bytes = payload.bytes;
  const std::string text = asString(bytes);
  const std::shared_ptr<Ours> ours = decodedOrExit<Ours>(payload);
  const Std standard = parsedOrExit<Std>(payload);
  const std::string& n = payload.name;

  benchmark::RegisterBenchmark(comparisonName(Operation::Decode, Runtime::Ours, n).c_str(),
                               [bytes](benchmark::State& state) {
                                 for (auto _ : state) {
                                   auto m = Ours::initWithData(bytes);
                                   benchmark::DoNotOptimize(m);
                                 }
                               });
  benchmark::RegisterBenchmark(comparisonName(Operation::Decode, Runtime::Standard, n).c_str(),
                               [text](benchmark::State& state) {
                                 for (auto _ : state) {
                                   Std m;
                                   benchmark::DoNotOptimize(m.ParseFromString(text));
                                 }
                               });
  benchmark::RegisterBenchmark(comparisonName(Operation::Dictionary, Runtime::Ours, n).c_str(),
                               [bytes](benchmark::State& state) {
                                 for (auto _ : state) {
                                   auto d = Ours::initWithData(bytes)->dictionaryRepresentation();
                                   benchmark::DoNotOptimize(d);
                                 }
                               });
  benchmark::RegisterBenchmark(
      comparisonName(Operation::Dictionary, Runtime::Standard, n).c_str(),
      [text](benchmark::State& state) {
        for (auto _ : state) {
          Std m;
          m.ParseFromString(text);
          std::string json;
          benchmark::DoNotOptimize(google::protobuf::util::MessageToJsonString(m, &json));
          benchmark::DoNotOptimize(json);
        }
      });
  benchmark::RegisterBenchmark(comparisonName(Operation::Encode, Runtime::Ours, n).c_str(),
                               [ours](benchmark::State& state) {
                                 for (auto _ : state) {
                                   auto d = ours->data();
                                   benchmark::DoNotOptimize(d);
                                 }
                               });
  benchmark::RegisterBenchmark(comparisonName(Operation::Encode, Runtime::Standard, n).c_str(),
                               [standard](benchmark::State& state) {
                                 for (auto _ : state) {
                                   std::string out;
                                   benchmark::DoNotOptimize(standard.SerializeToString(&out));
                                   benchmark::DoNotOptimize(out);
                                 }
                               });
}

}  // namespace

std::string comparisonName(Operation operation, Runtime runtime, const std::string& payload) {
  static const char* operations[] = {"decode", "dictionary", "encode"};
  return std::string(operations[static_cast<int>(operation)]) + "/" +
         (runtime == Runtime::Ours ? "ours" : "libprotobuf") + "/" + payload;
}

std::vector<ComparisonPayload> registerComparisons() {
  std::vector<ComparisonPayload> payloads = comparisonPayloads();
  registerPayload<KCellularLteScellInfo, stdpb::KCellularLteScellInfo>(payloads[0]);
  registerPayload<KCellularLteCarrierAggregationStatus,
                  stdpb::KCellularLteCarrierAggregationStatus>(payloads[1]);
  registerPayload<KCellularLteSelReselCellInfo, stdpb::KCellularLteSelReselCellInfo>(payloads[2]);
  registerPayload<CellularLteRsrpRsrqSinrHist, stdpb::CellularLteRsrpRsrqSinrHist>(payloads[3]);
  registerPayload<KCellularActivatedBearerContexts, stdpb::KCellularActivatedBearerContexts>(
      payloads[4]);
  return payloads;
}
