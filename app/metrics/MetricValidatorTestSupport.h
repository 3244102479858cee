#pragma once
// What the processor's tests share: a fresh processor over a Documents
// directory of the test's own, a manual clock and a pinned time zone, events
// as the wrapper hands them over, and value texts that show number kinds.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "app/metrics/MetricValidator.h"
#include "platform/core/Value.h"
#include "platform/dispatch/TestHarness.h"
#include "platform/log/Capture.h"
#include "platform/pb/PBCodable.h"

namespace metrics::testing {

// The manual clock's instant, as the processor writes it with TZ=UTC.
inline constexpr const char* kNowText = "11/14/2023 22:13:20 UTC";
// A report time and its text.
inline constexpr std::uint64_t kReportTime = 1'717'243'200'000;
inline constexpr const char* kReportText = "06/01/2024 12:00:00 UTC";

inline core::Value u32(std::uint32_t v) {
  return core::Number::fromUInt32(v);
}
inline core::Value i32(std::int32_t v) {
  return core::Number::fromInt32(v);
}
inline core::Value u64(std::uint64_t v) {
  return core::Number::fromUInt64(v);
}
inline core::Value i64(std::int64_t v) {
  return core::Number::fromInt64(v);
}
inline core::Value f32(float v) {
  return core::Number::fromFloat(v);
}
inline core::Value boolean(bool v) {
  return core::Number::fromBool(v);
}
inline core::Value list(core::Array values) {
  return core::Array(std::move(values));
}

// The value's description with every number's kind after it ("-86:i64"),
// so that equal texts mean equal values of equal kinds.
inline std::string typed(const core::Value& v);

inline std::string kindName(core::Number::Kind kind) {
  switch (kind) {
    case core::Number::Kind::Bool:
      return "bool";
    case core::Number::Kind::Int32:
      return "i32";
    case core::Number::Kind::UInt32:
      return "u32";
    case core::Number::Kind::Int64:
      return "i64";
    case core::Number::Kind::UInt64:
      return "u64";
    case core::Number::Kind::Float:
      return "f32";
    case core::Number::Kind::Double:
      return "f64";
  }
  return "?";
}

inline std::string typed(const core::Value& v) {
  if (const core::Number* n = v.number()) return core::description(v) + ":" + kindName(n->kind());
  if (const core::Array* a = v.array()) {
    std::string out = "[";
    for (const core::Value& e : *a) out += typed(e) + ", ";
    return out + "]";
  }
  if (const core::Dictionary* d = v.dictionary()) {
    std::string out = "{";
    for (const auto& [key, e] : *d) out += key + ": " + typed(e) + "; ";
    return out + "}";
  }
  if (v.isText()) return "\"" + *v.text() + "\"";
  return core::description(v);
}

inline std::string typed(const MetricRows& rows) {
  core::Array values(rows.begin(), rows.end());
  return typed(core::Value(core::Array(std::move(values))));
}

// A metric event as TBMWrapper hands it to its delegate.
inline core::Dictionary metricEvent(std::int64_t metricID, core::Data payload) {
  return {{"kKeyTriggerRef", core::Number::fromInt64(9999)},
          {"kKeyProfileID", core::Number::fromInt64(0)},
          {"kKeyAppID", core::Number::fromInt64(2)},
          {"kKeyMetricID", core::Number::fromInt64(metricID)},
          {"kKeyPayload", std::move(payload)}};
}

template <typename T>
std::shared_ptr<T> message() {
  return std::make_shared<T>();
}

// A fresh shared processor for each test, over its own Documents directory,
// with a manual clock, TZ=UTC and every log line captured.
class ValidatorFixture : public ::testing::Test {
 protected:
  ValidatorFixture() {
    for (const char* name : {"QVS_DOCUMENTS_DIR", "TZ"}) {
      const char* value = std::getenv(name);
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    static int counter = 0;
    documents_ =
        std::filesystem::temp_directory_path() /
        ("metric-validator-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter)) /
        "Documents";
    std::filesystem::create_directories(documents_);
    setenv("QVS_DOCUMENTS_DIR", documents_.c_str(), 1);
    setenv("TZ", "UTC", 1);
    TBMWrapper::resetSharedInstanceForTesting();
    MetricValidator::resetSharedForTesting();
    validator_ = MetricValidator::shared();
  }

  ~ValidatorFixture() override {
    validator_.reset();
    MetricValidator::resetSharedForTesting();
    TBMWrapper::resetSharedInstanceForTesting();
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    std::filesystem::remove_all(documents_.parent_path());
  }

  // A new processor, as after a restart of the app: the archive stays.
  void relaunch() {
    validator_.reset();
    MetricValidator::resetSharedForTesting();
    validator_ = MetricValidator::shared();
  }

  void process(std::int64_t metricID, const PBCodable& report) {
    validator_->metricsDidUpdate(metricEvent(metricID, report.data()));
  }

  std::filesystem::path archivePath() const { return documents_ / "AllMetricsV3"; }

  std::vector<std::string> metricLines() const { return capture_.texts("metric-related"); }
  std::vector<std::string> printed() const { return capture_.texts(oslog::Stream::Stdout); }

  // The item filed under key; fails the test when there is none.
  const MetricItem& item(const std::string& key) const {
    auto it = validator_->mainDictV2.find(key);
    if (it == validator_->mainDictV2.end()) {
      ADD_FAILURE() << "no item under " << key;
      static const MetricItem none("", "", "", {});
      return none;
    }
    return *it->second;
  }

  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    for (const auto& [key, item] : validator_->mainDictV2) out.push_back(key);
    return out;
  }

  std::map<std::string, std::optional<std::string>> saved_;
  std::filesystem::path documents_;
  dispatch::TestHarness harness_;
  oslog::Capture capture_;
  std::shared_ptr<MetricValidator> validator_;
};

}  // namespace metrics::testing
