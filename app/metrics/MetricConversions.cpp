/*
 * Reads numbers, lists and rows out of loosely typed report values and converts row entries in
 * place. The readers take a pointer that may be null and answer nothing for an absent or
 * unsuitable value. The converters build on them, so an entry they cannot read stays as it was.
 * copyList joins both halves: it reads a list, converts its rows and then replaces a working
 * table.
 */
#include "app/metrics/MetricConversions.h"

#include <cmath>
#include <limits>

namespace metrics {

namespace {

// Points into the row itself, so an assignment through it changes the row; null when the key is
// absent.
core::Value* entry(core::Dictionary& row, std::string_view key) {
  auto it = row.find(key);
  return it == row.end() ? nullptr : &it->second;
}

}  // namespace

core::Dictionary emptyTemplate(const std::vector<std::string>& keys) {
  core::Dictionary d;
  for (const std::string& key : keys) d.insert_or_assign(key, core::Value(""));
  return d;
}

std::optional<std::int64_t> integerValue(const core::Value* value) {
  const core::Number* n = value ? value->number() : nullptr;
  if (n == nullptr) return std::nullopt;
  // Unsigned numbers are checked apart, because one above the signed maximum has no int64
  // equivalent and must not come out negative.
  if (n->kind() == core::Number::Kind::UInt64) {
    std::uint64_t u = n->unsignedLongLongValue();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(u);
  }
  if (n->isInteger()) return n->longLongValue();
  double d = n->doubleValue();
  // -2^63 <= d < 2^63, and no fraction.
  constexpr double kLimit = 9223372036854775808.0;
  // The upper limit is excluded because 2^63 is exact as a double yet one more than int64 can
  // hold; the lower limit itself fits. So 3.0 gives 3, while 3.5, NaN and the infinities give
  // nothing.
  if (!std::isfinite(d) || d < -kLimit || d >= kLimit || std::trunc(d) != d) return std::nullopt;
  return static_cast<std::int64_t>(d);
}

std::optional<float> floatValue(const core::Value* value) {
  const core::Number* n = value ? value->number() : nullptr;
  if (n == nullptr) return std::nullopt;
  return n->floatValue();
}

std::optional<MetricRows> dictionaryList(const core::Value* value) {
  const core::Array* list = value ? value->array() : nullptr;
  if (list == nullptr) return std::nullopt;
  MetricRows rows;
  rows.reserve(list->size());
  for (const core::Value& element : *list) {
    const core::Dictionary* row = element.dictionary();
    // One element that is not a dictionary rejects the whole list, so callers never get a
    // shortened one.
    if (row == nullptr) return std::nullopt;
    rows.push_back(*row);
  }
  return rows;
}

std::optional<std::string> integerListText(const core::Value* value) {
  const core::Array* list = value ? value->array() : nullptr;
  if (list == nullptr) return std::nullopt;
  // The numbers 1 and 2 give "[1, 2]" and an empty list gives "[]"; a single element that is no
  // integer leaves no text at all.
  std::string text = "[";
  for (std::size_t i = 0; i < list->size(); ++i) {
    std::optional<std::int64_t> v = integerValue(&(*list)[i]);
    if (!v) return std::nullopt;
    if (i > 0) text += ", ";
    text += std::to_string(*v);
  }
  text += "]";
  return text;
}

void offsetInteger(core::Dictionary& row, std::string_view key, std::int64_t offset) {
  core::Value* v = entry(row, key);
  std::optional<std::int64_t> level = integerValue(v);
  // Wire values are at most 64 bits wide but in practice 32; an addition
  // that would overflow leaves the value as reported.
  std::int64_t result = 0;
  // A level implies that the entry exists, so the pointer is valid inside. A level of 40 with
  // offset -140 becomes -100.
  if (level && !__builtin_add_overflow(*level, offset, &result)) {
    *v = core::Number::fromInt64(result);
  }
}

void divideInteger(core::Dictionary& row, std::string_view key, std::int64_t divisor) {
  core::Value* v = entry(row, key);
  std::optional<std::int64_t> n = integerValue(v);
  // Excludes the two divisions that C++ leaves undefined, by zero and of the lowest value by -1;
  // the entry then stays as reported. The quotient is cut toward zero, so -7 divided by 2 gives
  // -3.
  if (n && divisor != 0 && !(divisor == -1 && *n == std::numeric_limits<std::int64_t>::min())) {
    *v = core::Number::fromInt64(*n / divisor);
  }
}

void scaleAndShift(core::Dictionary& row, std::string_view key, float factor, float subtrahend) {
  core::Value* v = entry(row, key);
  if (std::optional<float> x = floatValue(v)) {
    // Scaling comes first: 320 with factor 0.0625 and subtrahend 180 gives 20 - 180 = -160. The
    // subtrahend is therefore in the scaled unit.
    float product = *x * factor;
    float result = product - subtrahend;
    *v = core::Number::fromFloat(result);
  }
}

void divideFloat(core::Dictionary& row, std::string_view key, float divisor) {
  core::Value* v = entry(row, key);
  if (std::optional<float> x = floatValue(v)) *v = core::Number::fromFloat(*x / divisor);
}

void bandwidthInMHz(core::Dictionary& row, std::string_view key, const BandwidthTable& table) {
  auto it = row.find(key);
  if (it == row.end()) return;
  std::optional<std::int64_t> code = integerValue(&it->second);
  if (!code) return;
  auto found = table.find(*code);
  if (found == table.end()) {
    // An integer code that the table lacks removes the entry, so a raw code is not taken for a
    // bandwidth. A value that is not an integer was left alone above.
    row.erase(it);
  } else {
    it->second = core::Number::fromFloat(found->second);
  }
}

bool copyList(const core::Dictionary& report, std::string_view key, MetricRows& table,
              const RowConversion& convert) {
  // The rows are copies, so the conversion leaves the report unchanged. Without a proper list
  // under the key the table keeps its earlier rows, and false tells the caller so; an empty list
  // does replace them.
  std::optional<MetricRows> rows = dictionaryList(core::find(report, key));
  if (!rows) return false;
  if (convert) {
    for (core::Dictionary& row : *rows) convert(row);
  }
  table = std::move(*rows);
  return true;
}

}  // namespace metrics
