/*
 * Checks that MetricItem and DashboardItem survive keyed archiving and that their decoders refuse
 * incomplete or mistyped fields. The round-trip test goes through real archive bytes, while the
 * two decoding tests hand field dictionaries straight to initWithCoder, so that one field at a
 * time can be spoiled. Both decoding tests first show that the unspoiled fields decode; a null
 * result later is then due to the one change.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/metrics/ArchiveStore.h"
#include "app/metrics/DashboardItem.h"
#include "app/metrics/MetricItem.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"

namespace {

using core::Number;
using metrics::DashboardItem;
using metrics::MetricItem;

// Contents of every kind the processor files: numbers of each kind, texts,
// bytes, lists and nested dictionaries.
std::vector<core::Dictionary> richContents() {
  // Used twice below, inside a list and directly as a value, so that both ways of nesting are
  // covered.
  core::Dictionary nested{{"earfcn", Number::fromUInt32(5230)},
                          {"rsrp", Number::fromFloat(-97.5f)}};
  // The numbers are picked to show a change of kind: UINT64_MAX does not fit a signed 64-bit
  // integer, and 0.1 as a double loses digits if it passes through a float. The empty second row
  // must come back too, not be dropped.
  return {
      {{"dl_bw", Number::fromFloat(10.0f)},
       {"phy_cell_id", Number::fromInt32(-1)},
       {"timestamp", core::Text("11/14/2023 22:13:20 UTC")},
       {"valid", Number::fromBool(true)},
       {"big", Number::fromUInt64(UINT64_MAX)},
       {"ratio", Number::fromDouble(0.1)},
       {"raw", core::Data{0, 1, 0xFF}},
       {"cells", core::Array{core::Value(nested), Number::fromInt64(-5)}},
       {"info", nested}},
      {},
  };
}

// Archives the item to bytes and decodes a new object from them. A failure is recorded and gives
// null, so callers must assert on the result before using it. EXPECT is used because ASSERT cannot
// return from a function that has a result.
template <class T>
std::shared_ptr<T> roundTrip(const std::shared_ptr<T>& item) {
  // Runs on every round trip, so registering must tolerate being repeated within one process.
  metrics::registerModelClasses();
  auto bytes = archive::KeyedArchiver::archivedDataWithRootObject(archive::Object(item), true);
  EXPECT_TRUE(bytes.ok());
  if (!bytes.ok()) return nullptr;
  auto root = archive::KeyedUnarchiver::unarchiveTopLevelObjectWithData(bytes.value());
  EXPECT_TRUE(root.ok());
  if (!root.ok()) return nullptr;
  return root.value().template codedAs<T>();
}

TEST(ModelsTest, ItemsRoundTripWithEveryFieldAndValueKind) {
  auto item =
      MetricItem::init("LTE", "Serving Cell Info", "11/14/2023 22:13:20 UTC", richContents());
  auto back = roundTrip(item);
  ASSERT_NE(back, nullptr);
  // Compares the objects, not the pointers: back is a separate item decoded from the bytes.
  EXPECT_EQ(*back, *item);
  // Number kinds survive: texts of the screens depend on them.
  EXPECT_EQ(core::find(back->metricContents[0], "dl_bw")->number()->kind(), Number::Kind::Float);
  EXPECT_EQ(core::find(back->metricContents[0], "big")->number()->kind(), Number::Kind::UInt64);

  auto row = std::make_shared<DashboardItem>("LTE", "CA Status", "dl_earfcn", "5230", "dl_earfcn",
                                             "11/14/2023 22:13:20 UTC");
  auto rowBack = roundTrip(row);
  ASSERT_NE(rowBack, nullptr);
  EXPECT_EQ(*rowBack, *row);

  EXPECT_TRUE(MetricItem::supportsSecureCoding());
  EXPECT_TRUE(DashboardItem::supportsSecureCoding());
}

TEST(ModelsTest, MetricItemDecodesOnlyWhenEveryFieldHasItsType) {
  // The smallest valid fields: an empty timestamp and an empty row are both accepted, since only
  // presence and type count.
  const archive::Object::Dictionary good = {
      {"groupTitle", archive::Object("LTE")},
      {"subGroupTitle", archive::Object("RRC State")},
      {"timestamp", archive::Object("")},
      {"metricContents", archive::Object(core::Value(core::Array{core::Dictionary{}}))},
  };
  {
    archive::KeyedUnarchiver coder(good);
    auto item = MetricItem::initWithCoder(coder);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(*item, MetricItem("LTE", "RRC State", "", {core::Dictionary{}}));
  }
  // Contents as an archive array of dictionaries also count as a list of dictionaries.
  {
    auto fields = good;
    // Here the list and its row are archive objects, whereas good wraps a single core value. The
    // decoder has to turn the nested number back into a plain core value for the comparison to
    // hold.
    fields["metricContents"] = archive::Object(archive::Object::Array{archive::Object(
        archive::Object::Dictionary{{"state", archive::Object(Number::fromInt32(2))}})});
    archive::KeyedUnarchiver coder(fields);
    auto item = MetricItem::initWithCoder(coder);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->metricContents,
              (std::vector<core::Dictionary>{{{"state", Number::fromInt32(2)}}}));
  }
  struct Case {
    const char* name;
    const char* key;
    // A missing key differs from a key holding a null object, which the "null subgroup" case
    // passes as archive::Object().
    std::optional<archive::Object> value;  // nothing: the key is missing
  };
  // Each case spoils one field. The list with a bad row puts a valid row first, so a decoder that
  // looked only at the first element would fail the test. The last case holds an object that can
  // be archived itself but is not a dictionary.
  const Case cases[] = {
      {"timestamp as a number", "timestamp", archive::Object(Number::fromInt64(1'700'000'000'000))},
      {"missing group", "groupTitle", std::nullopt},
      {"missing contents", "metricContents", std::nullopt},
      {"null subgroup", "subGroupTitle", archive::Object()},
      {"contents as a text", "metricContents", archive::Object("rows")},
      {"contents as a dictionary", "metricContents",
       archive::Object(core::Value(core::Dictionary{}))},
      {"a row that is not a dictionary", "metricContents",
       archive::Object(core::Value(core::Array{core::Dictionary{}, core::Text("row")}))},
      {"a coded object inside the contents", "metricContents",
       archive::Object(archive::Object::Array{
           archive::Object(std::make_shared<DashboardItem>("", "", "", "", "", ""))})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case keeps the changes from adding up.
    auto fields = good;
    if (c.value) {
      fields[c.key] = *c.value;
    } else {
      fields.erase(c.key);
    }
    archive::KeyedUnarchiver coder(fields);
    EXPECT_EQ(MetricItem::initWithCoder(coder), nullptr);
  }
}

TEST(ModelsTest, DashboardItemDecodesOnlyWithAllSixTexts) {
  const archive::Object::Dictionary good = {
      {"groupTitle", archive::Object("LTE")},    {"subGroupTitle", archive::Object("CA Status")},
      {"metricTitle", archive::Object("State")}, {"metricValue", archive::Object("")},
      {"metricKey", archive::Object("state")},   {"timestamp", archive::Object("")},
  };
  {
    archive::KeyedUnarchiver coder(good);
    auto row = DashboardItem::initWithCoder(coder);
    ASSERT_NE(row, nullptr);
    // The title "State" and the key "state" differ in case, so a decoder that swapped the two
    // would be noticed.
    EXPECT_EQ(*row, DashboardItem("LTE", "CA Status", "State", "", "state", ""));
  }
  // Takes the keys from good itself, so each of the fields is tried once missing and once as a
  // number.
  for (const auto& [key, unused] : good) {
    SCOPED_TRACE(key);
    auto missing = good;
    missing.erase(key);
    archive::KeyedUnarchiver withoutKey(missing);
    EXPECT_EQ(DashboardItem::initWithCoder(withoutKey), nullptr);
    auto wrongType = good;
    wrongType[key] = archive::Object(Number::fromInt32(0));
    archive::KeyedUnarchiver withNumber(wrongType);
    EXPECT_EQ(DashboardItem::initWithCoder(withNumber), nullptr);
  }
}

}  // namespace
