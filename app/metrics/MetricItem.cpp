/*
 * Builds metric items and carries them into a keyed archive and back. Encoding and decoding share
 * four key names, so a name changed on one side alone makes existing archives unreadable. Decoding
 * is all or nothing: the first missing or mistyped field ends it with a null pointer.
 */
#include "app/metrics/MetricItem.h"

#include <optional>
#include <string_view>
#include <utility>

#include "platform/archive/Object.h"

namespace metrics {

namespace {

// A missing key and a value that isn't text give the same empty result. An empty text is a valid
// value and is returned, which an item without a timestamp depends on.
std::optional<core::Text> decodeText(archive::KeyedUnarchiver& coder, std::string_view key) {
  const archive::Object* object = coder.objectForKey(key);
  if (object == nullptr || !object->text()) return std::nullopt;
  return *object->text();
}

// A list whose every element is a dictionary; the archive may hold it as a
// value array or as an array of value dictionaries.
std::optional<std::vector<core::Dictionary>> decodeDictionaryList(archive::KeyedUnarchiver& coder,
                                                                  std::string_view key) {
  const archive::Object* object = coder.objectForKey(key);
  if (object == nullptr) return std::nullopt;
  std::optional<core::Value> value = archive::asValue(*object);
  if (!value || !value->isArray()) return std::nullopt;
  std::vector<core::Dictionary> rows;
  rows.reserve(value->array()->size());
  // One element of another kind rejects the whole list: a dictionary followed by the number 2
  // gives nothing, not one row. An empty array passes and gives an empty list. Rows are moved out
  // of the local value, which is discarded on return.
  for (core::Value& row : *value->array()) {
    core::Dictionary* d = row.dictionary();
    if (d == nullptr) return std::nullopt;
    rows.push_back(std::move(*d));
  }
  return rows;
}

}  // namespace

MetricItem::MetricItem(core::Text groupTitle, core::Text subGroupTitle, core::Text timestamp,
                       std::vector<core::Dictionary> metricContents)
    : groupTitle(std::move(groupTitle)),
      subGroupTitle(std::move(subGroupTitle)),
      timestamp(std::move(timestamp)),
      metricContents(std::move(metricContents)) {}

std::shared_ptr<MetricItem> MetricItem::init(core::Text groupTitle, core::Text subGroupTitle,
                                             core::Text timestamp,
                                             std::vector<core::Dictionary> metricContents) {
  return std::make_shared<MetricItem>(std::move(groupTitle), std::move(subGroupTitle),
                                      std::move(timestamp), std::move(metricContents));
}

void MetricItem::encodeWithCoder(archive::KeyedArchiver& coder) const {
  coder.encodeText(groupTitle, "groupTitle");
  coder.encodeText(subGroupTitle, "subGroupTitle");
  coder.encodeText(timestamp, "timestamp");
  coder.encodeDictionaries(metricContents, "metricContents");
}

std::shared_ptr<MetricItem> MetricItem::initWithCoder(archive::KeyedUnarchiver& coder) {
  std::optional<core::Text> group = decodeText(coder, "groupTitle");
  if (!group) return nullptr;
  std::optional<core::Text> subGroup = decodeText(coder, "subGroupTitle");
  if (!subGroup) return nullptr;
  std::optional<core::Text> time = decodeText(coder, "timestamp");
  if (!time) return nullptr;
  std::optional<std::vector<core::Dictionary>> contents =
      decodeDictionaryList(coder, "metricContents");
  if (!contents) return nullptr;
  return init(std::move(*group), std::move(*subGroup), std::move(*time), std::move(*contents));
}

// Compares contents, rows in order. MetricItemDictionary holds shared pointers, whose own
// comparison is by address, so two dictionaries with equal items in separate objects compare
// unequal unless the items are dereferenced.
bool operator==(const MetricItem& a, const MetricItem& b) {
  return a.groupTitle == b.groupTitle && a.subGroupTitle == b.subGroupTitle &&
         a.timestamp == b.timestamp && a.metricContents == b.metricContents;
}

}  // namespace metrics
