/*
 * Turns a dashboard row into six keyed texts and back again. One key table drives both directions,
 * so encoder and decoder agree by position as long as the table, the encoder's field list and the
 * constructor's parameters keep the same order. Decoding is all or nothing, and equality compares
 * the same six texts.
 */
#include "app/metrics/DashboardItem.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/archive/Object.h"

namespace metrics {

namespace {

// Position ties a key to its field: index 3 is "metricValue", the fourth field encoded and the
// fourth constructor argument. A renamed key makes archives written under the old name fail to
// decode.
constexpr std::array<std::string_view, 6> kKeys = {"groupTitle",  "subGroupTitle", "metricTitle",
                                                   "metricValue", "metricKey",     "timestamp"};

}  // namespace

DashboardItem::DashboardItem(core::Text groupTitle, core::Text subGroupTitle,
                             core::Text metricTitle, core::Text metricValue, core::Text metricKey,
                             core::Text timestamp)
    : groupTitle(std::move(groupTitle)),
      subGroupTitle(std::move(subGroupTitle)),
      metricTitle(std::move(metricTitle)),
      metricValue(std::move(metricValue)),
      metricKey(std::move(metricKey)),
      timestamp(std::move(timestamp)) {}

void DashboardItem::encodeWithCoder(archive::KeyedArchiver& coder) const {
  const core::Text* fields[] = {&groupTitle,  &subGroupTitle, &metricTitle,
                                &metricValue, &metricKey,     &timestamp};
  for (std::size_t i = 0; i < kKeys.size(); ++i) coder.encodeText(*fields[i], kKeys[i]);
}

std::shared_ptr<DashboardItem> DashboardItem::initWithCoder(archive::KeyedUnarchiver& coder) {
  std::array<core::Text, kKeys.size()> values;
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    const archive::Object* object = coder.objectForKey(kKeys[i]);
    // A missing key and a value that is not a text end alike, with no item. An empty text passes,
    // as it must for default rows whose value is still "".
    if (object == nullptr || !object->text()) return nullptr;
    values[i] = *object->text();
  }
  return std::make_shared<DashboardItem>(std::move(values[0]), std::move(values[1]),
                                         std::move(values[2]), std::move(values[3]),
                                         std::move(values[4]), std::move(values[5]));
}

bool operator==(const DashboardItem& a, const DashboardItem& b) {
  return a.groupTitle == b.groupTitle && a.subGroupTitle == b.subGroupTitle &&
         a.metricTitle == b.metricTitle && a.metricValue == b.metricValue &&
         a.metricKey == b.metricKey && a.timestamp == b.timestamp;
}

}  // namespace metrics
