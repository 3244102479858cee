// Runs the comparison benchmarks and prints, per payload, the ratio of our
// time to the standard runtime's for each operation: from the fastest
// repetition of each runtime's benchmark (CPU time per iteration), and from
// the benchmarks that run both in turns (the median of their repetitions).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "app/messages/bench/RuntimeComparison.h"

namespace {

class FastestRunReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0 || run.error_occurred) continue;
      const double perIteration = run.cpu_accumulated_time / static_cast<double>(run.iterations);
      auto [it, inserted] = fastest_.try_emplace(run.run_name.function_name, perIteration);
      if (!inserted) it->second = std::min(it->second, perIteration);
      auto ratio = run.counters.find("ratio");
      if (ratio != run.counters.end()) paired_[run.run_name.function_name].push_back(ratio->second);
    }
  }

  // The median of the repetitions' ratios of a paired benchmark.
  double pairedRatio(const std::string& name) const {
    auto it = paired_.find(name);
    return it == paired_.end() ? std::numeric_limits<double>::quiet_NaN() : median(it->second);
  }

  double fastest(const std::string& name) const {
    auto it = fastest_.find(name);
    return it == fastest_.end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
  }

 private:
  std::map<std::string, double> fastest_;
  std::map<std::string, std::vector<double>> paired_;
};

// One table: a row per payload, the ratio that `ratio` gives per operation.
template <typename Ratio>
void printTable(const char* title, const std::vector<ComparisonPayload>& payloads, Ratio ratio) {
  std::printf("\nours / libprotobuf (%s)\n", title);
  std::printf("%-20s %7s %9s %12s %9s\n", "payload", "bytes", "decode", "dictionary", "encode");
  for (const ComparisonPayload& p : payloads) {
    std::printf("%-20s %7zu", p.name.c_str(), p.bytes.size());
    for (Operation op : {Operation::Decode, Operation::Dictionary, Operation::Encode}) {
      std::printf(op == Operation::Dictionary ? " %11.2fx" : " %8.2fx", ratio(op, p.name));
    }
    std::printf("\n");
  }
}

void printRatios(const FastestRunReporter& reporter,
                 const std::vector<ComparisonPayload>& payloads) {
  printTable("fastest repetition, CPU time per iteration", payloads,
             [&](Operation op, const std::string& payload) {
               return reporter.fastest(comparisonName(op, Runtime::Ours, payload)) /
                      reporter.fastest(comparisonName(op, Runtime::Standard, payload));
             });
  printTable("run in turns of about 20 us, median", payloads,
             [&](Operation op, const std::string& payload) {
               return reporter.pairedRatio(pairedName(op, payload));
             });
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<ComparisonPayload> payloads = registerComparisons();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FastestRunReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  printRatios(reporter, payloads);
  return 0;
}
