/*
 * Two value classes write their fields under fixed string keys and rebuild themselves from an
 * unarchiver, giving null as soon as one field is missing or has the wrong type. Both read their
 * texts through decodeText, and MetricItem also checks the shape of its list. registerModels ties
 * each class to the name it has in an archive. Encoding and decoding must agree on each key, or
 * the object no longer comes back.
 */
#pragma once
// Model classes for the archive's tests and fuzz target, shaped like the
// app's two archived models and registered under the same archive names.

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/Object.h"
#include "platform/archive/SecureCoding.h"
#include "platform/core/Value.h"

namespace archive_test {

using core::Text;

// Folds a missing key and an object that is not text into the same empty result, so callers need a
// single test.
inline std::optional<Text> decodeText(archive::KeyedUnarchiver& coder, std::string_view key) {
  std::optional<archive::Object> o = coder.decodeObjectForKey(key);
  if (!o || !o->text()) return std::nullopt;
  return *o->text();
}

class MetricItem : public archive::SecureCodable<MetricItem> {
 public:
  MetricItem(Text groupTitle, Text subGroupTitle, Text timestamp, core::Array metricContents)
      : groupTitle(std::move(groupTitle)),
        subGroupTitle(std::move(subGroupTitle)),
        timestamp(std::move(timestamp)),
        metricContents(std::move(metricContents)) {}

  Text groupTitle;
  Text subGroupTitle;
  Text timestamp;
  core::Array metricContents;  // of dictionaries

  void encodeWithCoder(archive::KeyedArchiver& coder) const override {
    coder.encodeObject(groupTitle, "groupTitle");
    coder.encodeObject(subGroupTitle, "subGroupTitle");
    coder.encodeObject(timestamp, "timestamp");
    // Wrapped in a core::Value, the form initWithCoder asks for through asValue.
    coder.encodeObject(core::Value(metricContents), "metricContents");
  }

  static std::shared_ptr<MetricItem> initWithCoder(archive::KeyedUnarchiver& coder) {
    std::optional<Text> group = decodeText(coder, "groupTitle");
    if (!group) return nullptr;
    std::optional<Text> subGroup = decodeText(coder, "subGroupTitle");
    if (!subGroup) return nullptr;
    std::optional<Text> time = decodeText(coder, "timestamp");
    if (!time) return nullptr;
    std::optional<archive::Object> contents = coder.decodeObjectForKey("metricContents");
    if (!contents) return nullptr;
    std::optional<core::Value> list = archive::asValue(*contents);
    // An empty array passes, since the loop below then has no row to refuse.
    if (!list || !list->isArray()) return nullptr;
    // One row of another type rejects the whole item; it is not skipped.
    for (const core::Value& row : *list->array())
      if (!row.isDictionary()) return nullptr;
    return std::make_shared<MetricItem>(std::move(*group), std::move(*subGroup), std::move(*time),
                                        std::move(*list->array()));
  }
};

class DashboardItem : public archive::SecureCodable<DashboardItem> {
 public:
  // The order is shared with the fields array in encodeWithCoder and with the constructor's
  // parameters: index 3 is metricValue in all of them. Moving a key here alone would store texts
  // under the wrong keys, and since all are Text the compiler would not object and a round trip
  // would still look right.
  static constexpr std::array<std::string_view, 6> kKeys = {
      "groupTitle", "subGroupTitle", "metricTitle", "metricValue", "metricKey", "timestamp"};

  DashboardItem(Text groupTitle, Text subGroupTitle, Text metricTitle, Text metricValue,
                Text metricKey, Text timestamp)
      : groupTitle(std::move(groupTitle)),
        subGroupTitle(std::move(subGroupTitle)),
        metricTitle(std::move(metricTitle)),
        metricValue(std::move(metricValue)),
        metricKey(std::move(metricKey)),
        timestamp(std::move(timestamp)) {}

  Text groupTitle;
  Text subGroupTitle;
  Text metricTitle;
  Text metricValue;
  Text metricKey;
  Text timestamp;

  void encodeWithCoder(archive::KeyedArchiver& coder) const override {
    const Text* fields[] = {&groupTitle,  &subGroupTitle, &metricTitle,
                            &metricValue, &metricKey,     &timestamp};
    for (std::size_t i = 0; i < kKeys.size(); ++i) coder.encodeObject(*fields[i], kKeys[i]);
  }

  static std::shared_ptr<DashboardItem> initWithCoder(archive::KeyedUnarchiver& coder) {
    std::array<Text, 6> v;
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
      std::optional<Text> t = decodeText(coder, kKeys[i]);
      if (!t) return nullptr;
      v[i] = std::move(*t);
    }
    return std::make_shared<DashboardItem>(v[0], v[1], v[2], v[3], v[4], v[5]);
  }
};

// The names are literals, independent of the C++ namespace and class names.
inline void registerModels() {
  archive::registerClass<MetricItem>("QVSInternal_4.MetricItem");
  archive::registerClass<DashboardItem>("QVSInternal_4.DashboardItem");
}

}  // namespace archive_test
