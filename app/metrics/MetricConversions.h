#pragma once
// The value conversions of the metric processor and the working-table copy
// they run in. Each conversion changes one entry of a row only when the
// entry is present and of the type it expects; anything else stays as it
// is. Levels become whole numbers (64-bit signed, so that an unsigned wire
// value minus its offset goes negative instead of wrapping), qualities and
// bandwidths 32-bit floats.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace metrics {

// A working table or an item's contents: one dictionary per row.
using MetricRows = std::vector<core::Dictionary>;

// LTE bandwidth code -> MHz.
using BandwidthTable = std::map<std::int64_t, float>;

// Every key with the empty text.
core::Dictionary emptyTemplate(const std::vector<std::string>& keys);

// The value as a whole number the way the platform's numbers answer it: a
// number of an integer kind that fits 64 signed bits, or a floating one that
// holds a whole number in that range. Nothing for anything else.
std::optional<std::int64_t> integerValue(const core::Value* value);
// Any number as a 32-bit float.
std::optional<float> floatValue(const core::Value* value);

// The list's elements when every one of them is a dictionary.
std::optional<MetricRows> dictionaryList(const core::Value* value);

// A list of whole numbers as "[1, 3]" ("[]" when empty); nothing for any
// other value.
std::optional<std::string> integerListText(const core::Value* value);

// integer v -> v + offset (levels reported as indexes: rscp - 116, ...).
void offsetInteger(core::Dictionary& row, std::string_view key, std::int64_t offset);
// integer v -> v / divisor, truncated toward zero.
void divideInteger(core::Dictionary& row, std::string_view key, std::int64_t divisor);
// number v -> v * factor - subtrahend as two 32-bit float steps (never one
// fused step: the texts of the results depend on it).
void scaleAndShift(core::Dictionary& row, std::string_view key, float factor, float subtrahend);
// number v -> v / divisor in 32-bit floats.
void divideFloat(core::Dictionary& row, std::string_view key, float divisor);
// integer code -> its MHz in the table; a code not in the table removes the
// entry.
void bandwidthInMHz(core::Dictionary& row, std::string_view key, const BandwidthTable& table);

using RowConversion = std::function<void(core::Dictionary&)>;

// When report[key] is a list of dictionaries: empties the table and appends
// the list's rows in order, each passed through convert (when given); true.
// Otherwise the table keeps what it had; false.
bool copyList(const core::Dictionary& report, std::string_view key, MetricRows& table,
              const RowConversion& convert = {});

}  // namespace metrics
