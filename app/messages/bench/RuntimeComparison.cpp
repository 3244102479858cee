// Our message runtime and the standard protobuf runtime on the same bytes:
// decoding (initWithData against ParseFromString), decoding into the
// dictionary (dictionaryRepresentation against MessageToJsonString, the
// standard runtime's nearest generic form) and encoding (data() against
// SerializeToString). The table of ratios is printed by RuntimeComparisonMain.

#include <benchmark/benchmark.h>
#include <google/protobuf/util/json_util.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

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

// Both runtimes read the same bytes, each in the container its parser takes. The range constructor
// copies zero bytes too, so binary payloads survive whole.
std::string asString(const core::Data& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Ends the process while the benchmarks are still being registered, so no run can time a decode
// that fails. The message returned is the one the Encode benchmark serializes.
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

// A null result stops the program here, which is what lets the Dictionary benchmark dereference
// its own decode of the same bytes without a check.
template <typename Ours>
std::shared_ptr<Ours> decodedOrExit(const ComparisonPayload& payload) {
  auto message = Ours::initWithData(payload.bytes);
  if (!message) {
    std::fprintf(stderr, "%s: our runtime does not read the payload\n", payload.name.c_str());
    std::exit(1);
  }
  return message;
}

// Runs `op` `count` times; the wall time of the whole batch in nanoseconds.
template <typename Op>
double timedBatch(const Op& op, std::uint64_t count) {
  const auto start = std::chrono::steady_clock::now();
  for (std::uint64_t i = 0; i < count; ++i) op();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

// How many runs of `op` take about kPairedBatch.
template <typename Op>
std::uint64_t batchSize(const Op& op) {
  constexpr double kPairedBatch = 20000;  // ns
  // Doubling ends at the first batch that reaches the target: an operation of 300 ns takes 19200
  // ns for 64 runs, so 128 is returned. One slower than 20000 ns gives 1, and the cap of 1048576
  // ends the search for an operation too cheap to measure.
  std::uint64_t count = 1;
  while (count < (1u << 20) && timedBatch(op, count) < kPairedBatch) count *= 2;
  return count;
}

// The two runtimes in turns of about 20 microseconds each, in alternating
// order, so that a change of the machine's speed falls on both alike; the
// counter "ratio" is the median of the turns' ratios of time per operation.
template <typename OursOp, typename StdOp>
void registerPaired(Operation operation, const std::string& payload, OursOp ours, StdOp standard) {
  // The operations are captured by value because the lambda runs only when the benchmarks do,
  // after this function has returned.
  benchmark::RegisterBenchmark(
      pairedName(operation, payload).c_str(), [ours, standard](benchmark::State& state) {
        // Sized before the measured loop and separately for each runtime, so that both turns last
        // about equally long even when one operation is much quicker than the other.
        const std::uint64_t oursCount = batchSize(ours);
        const std::uint64_t standardCount = batchSize(standard);
        std::vector<double> ratios;
        bool oursFirst = true;
        // One iteration is a pair of turns, so the time the library reports for this benchmark is
        // that of both runtimes together; only the counter compares them.
        for (auto _ : state) {
          double oursTime = 0;
          double standardTime = 0;
          if (oursFirst) {
            oursTime = timedBatch(ours, oursCount);
            standardTime = timedBatch(standard, standardCount);
          } else {
            standardTime = timedBatch(standard, standardCount);
            oursTime = timedBatch(ours, oursCount);
          }
          oursFirst = !oursFirst;
          // Dividing by the counts makes unequal batches comparable: 128 runs in 25600 ns are 200
          // ns each, 64 runs in 25600 ns are 400 ns each, and the ratio is 0.5. Below 1 our
          // runtime is the faster.
          ratios.push_back((oursTime / static_cast<double>(oursCount)) /
                           (standardTime / static_cast<double>(standardCount)));
        }
        // The median keeps a few turns disturbed by other work from shifting the result.
        // FastestRunReporter finds the counter by this exact name.
        state.counters["ratio"] = median(std::move(ratios));
      });
}

// Registers the benchmark of each runtime alone, then the paired one.
template <typename OursOp, typename StdOp>
void registerOperation(Operation operation, const std::string& payload, OursOp ours,
                       StdOp standard) {
  // The names come from comparisonName because printRatios builds them again to look up the
  // results; a name made in another way would show as NaN in the table.
  benchmark::RegisterBenchmark(comparisonName(operation, Runtime::Ours, payload).c_str(),
                               [ours](benchmark::State& state) {
                                 for (auto _ : state) ours();
                               });
  benchmark::RegisterBenchmark(comparisonName(operation, Runtime::Standard, payload).c_str(),
                               [standard](benchmark::State& state) {
                                 for (auto _ : state) standard();
                               });
  registerPaired(operation, payload, ours, standard);
}

template <typename Ours, typename Std>
void registerPayload(const ComparisonPayload& payload) {
  // The copies are made once, here, so that converting the payload is not part of any measured
  // time. The lambdas below capture their inputs by value and outlive this call.
  const core::Data bytes = payload.bytes;
  const std::string text = asString(bytes);
  const std::shared_ptr<Ours> ours = decodedOrExit<Ours>(payload);
  const Std standard = parsedOrExit<Std>(payload);
  const std::string& n = payload.name;

  registerOperation(
      Operation::Decode, n,
      [bytes] {
        // The message is also destroyed within each run, on both sides, so freeing it counts
        // towards decoding.
        auto m = Ours::initWithData(bytes);
        benchmark::DoNotOptimize(m);
      },
      [text] {
        Std m;
        benchmark::DoNotOptimize(m.ParseFromString(text));
      });
  registerOperation(
      Operation::Dictionary, n,
      [bytes] {
        // Each run decodes again, as the standard side does, so this ratio covers decoding plus
        // conversion and not conversion alone.
        auto d = Ours::initWithData(bytes)->dictionaryRepresentation();
        benchmark::DoNotOptimize(d);
      },
      [text] {
        Std m;
        // The result needs no check, since parsedOrExit has already parsed the same bytes.
        m.ParseFromString(text);
        std::string json;
        benchmark::DoNotOptimize(google::protobuf::util::MessageToJsonString(m, &json));
        benchmark::DoNotOptimize(json);
      });
  registerOperation(
      Operation::Encode, n,
      [ours] {
        // The message was decoded once at registration, so only the encoding is timed. The output
        // is a new object in each run on both sides, which puts its allocation into the time.
        auto d = ours->data();
        benchmark::DoNotOptimize(d);
      },
      [standard] {
        std::string out;
        benchmark::DoNotOptimize(standard.SerializeToString(&out));
        benchmark::DoNotOptimize(out);
      });
}

}  // namespace

std::string comparisonName(Operation operation, Runtime runtime, const std::string& payload) {
  // Indexed by the value of Operation, so the strings must stay in the order of its enumerators.
  // Decode with Runtime::Ours gives "decode/ours/" and the payload's name.
  static const char* operations[] = {"decode", "dictionary", "encode"};
  return std::string(operations[static_cast<int>(operation)]) + "/" +
         (runtime == Runtime::Ours ? "ours" : "libprotobuf") + "/" + payload;
}

double median(std::vector<double> values) {
  if (values.empty()) return std::numeric_limits<double>::quiet_NaN();
  // An even count takes the upper of the two middle values, without averaging: of {4, 1, 3, 2}
  // index 2 in sorted order is 3. The empty case must have returned before this, as there would be
  // no element to dereference.
  auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

std::string pairedName(Operation operation, const std::string& payload) {
  // The same order rule as in comparisonName holds here.
  static const char* operations[] = {"decode", "dictionary", "encode"};
  return std::string("paired/") + operations[static_cast<int>(operation)] + "/" + payload;
}

std::vector<ComparisonPayload> registerComparisons() {
  std::vector<ComparisonPayload> payloads = comparisonPayloads();
  // Message types and payloads are matched by position alone, so this order must follow that of
  // comparisonPayloads, which must give at least five. A payload under the wrong type would be
  // decoded as another message.
  registerPayload<KCellularLteScellInfo, stdpb::KCellularLteScellInfo>(payloads[0]);
  registerPayload<KCellularLteCarrierAggregationStatus,
                  stdpb::KCellularLteCarrierAggregationStatus>(payloads[1]);
  registerPayload<KCellularLteSelReselCellInfo, stdpb::KCellularLteSelReselCellInfo>(payloads[2]);
  registerPayload<CellularLteRsrpRsrqSinrHist, stdpb::CellularLteRsrpRsrqSinrHist>(payloads[3]);
  registerPayload<KCellularActivatedBearerContexts, stdpb::KCellularActivatedBearerContexts>(
      payloads[4]);
  return payloads;
}
