// One metric event of the sample feed through metricsDidUpdate: decoding,
// conversions, filing, and the merge and atomic rewrite of "AllMetricsV3",
// with a store (and archive) that already holds every key the feed files.
// One benchmark per record of the feed, and one event with stores (and
// archives) of 1, 34, 340 and 3,400 keys, with the user CPU time per event
// beside the total (which includes the write and its fsync).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "app/metrics/MetricValidator.h"
#include "platform/baseband/MetricFeed.h"
#include "platform/core/Bundle.h"
#include "platform/log/Sink.h"

namespace {

// Drops every line: the processor logs several per event.
class Silence final : public oslog::Sink {
 public:
  void write(const oslog::Entry&) override {}
};

core::Dictionary eventOf(const tbm::sim::FeedRecord& record) {
  return {{"kKeyTriggerRef", core::Number::fromInt64(9999)},
          {"kKeyProfileID", core::Number::fromInt64(0)},
          {"kKeyAppID", core::Number::fromInt64(2)},
          {"kKeyMetricID", core::Number::fromInt64(record.metricID)},
          {"kKeyPayload", record.payload}};
}

struct Setup {
  std::filesystem::path documents;
  std::vector<tbm::sim::FeedRecord> records;
  std::shared_ptr<metrics::MetricValidator> validator;
};

Setup& setup() {
  static Setup* s = [] {
    auto* out = new Setup();
    out->documents = std::filesystem::temp_directory_path() /
                     ("metric-validator-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(out->documents);
    setenv("QVS_DOCUMENTS_DIR", out->documents.c_str(), 1);
    oslog::setSink(std::make_shared<Silence>());
    std::optional<std::string> path = core::Bundle::main().pathForResource("sample", "feed");
    if (!path) {
      std::fprintf(stderr, "no sample.feed among the resources\n");
      std::exit(1);
    }
    tbm::sim::FeedParse feed = tbm::sim::MetricFeed::load(*path);
    if (feed.error) {
      std::fprintf(stderr, "%s\n", tbm::sim::MetricFeed::errorMessage(*path, *feed.error).c_str());
      std::exit(1);
    }
    out->records = std::move(feed.records);
    out->validator = metrics::MetricValidator::shared();
    for (const auto& record : out->records) out->validator->metricsDidUpdate(eventOf(record));
    std::atexit([] { std::filesystem::remove_all(setup().documents); });
    return out;
  }();
  return *s;
}

void BM_MetricEventToArchive(benchmark::State& state) {
  Setup& s = setup();
  const auto index = static_cast<std::size_t>(state.range(0));
  if (index >= s.records.size()) {
    state.SkipWithError("the feed has fewer records");
    return;
  }
  const tbm::sim::FeedRecord& record = s.records[index];
  const core::Dictionary event = eventOf(record);
  char label[32];
  std::snprintf(label, sizeof label, "0x%06X", record.metricID);
  state.SetLabel(label);
  for (auto _ : state) s.validator->metricsDidUpdate(event);
  state.counters["keys"] = static_cast<double>(s.validator->mainDictV2.size());
}
BENCHMARK(BM_MetricEventToArchive)->DenseRange(0, 33)->Unit(benchmark::kMicrosecond);

double userSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
}

// A store of `keys` keys: the feed's own items, then copies of them under
// further keys; with a single key, only the one the event files.
metrics::MetricItemDictionary storeOf(const metrics::MetricItemDictionary& feedStore,
                                      std::size_t keys, const std::string& eventKey) {
  metrics::MetricItemDictionary store;
  if (keys <= 1) {
    store.emplace(eventKey, feedStore.at(eventKey));
    return store;
  }
  for (std::size_t copy = 0; store.size() < keys; ++copy) {
    for (const auto& [key, item] : feedStore) {
      if (store.size() >= keys) break;
      store.emplace(copy == 0 ? key : key + " #" + std::to_string(copy), item);
    }
  }
  return store;
}

void BM_MetricEventWithStoreOf(benchmark::State& state) {
  Setup& s = setup();
  static const metrics::MetricItemDictionary feedStore = s.validator->mainDictV2;
  const tbm::sim::FeedRecord& record = s.records.front();
  const core::Dictionary event = eventOf(record);
  s.validator->mainDictV2.clear();
  s.validator->metricsDidUpdate(event);
  const std::string eventKey = s.validator->mainDictV2.begin()->first;
  s.validator->mainDictV2 = storeOf(feedStore, static_cast<std::size_t>(state.range(0)), eventKey);
  metrics::MetricValidator::writeAllMetrics(s.validator->mainDictV2);
  s.validator->metricsDidUpdate(event);  // the processor has seen the file

  const double userBefore = userSeconds();
  for (auto _ : state) s.validator->metricsDidUpdate(event);
  const double userAfter = userSeconds();
  state.counters["keys"] = static_cast<double>(s.validator->mainDictV2.size());
  state.counters["user_us"] = (userAfter - userBefore) * 1e6 /
                              static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  s.validator->mainDictV2 = feedStore;
  metrics::MetricValidator::writeAllMetrics(s.validator->mainDictV2);
}
BENCHMARK(BM_MetricEventWithStoreOf)
    ->Arg(1)
    ->Arg(34)
    ->Arg(340)
    ->Arg(3400)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
