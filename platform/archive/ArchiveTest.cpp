/*
 * Checks the keyed archiver and unarchiver against each other and against bytes built by hand.
 * Good data goes through archived and unarchived and is compared with what went in, while bad
 * bytes go through expectReadError, which wants one error code and one message. FieldBag writes
 * field lists that the real models would not, and renameClass then passes such an archive off as
 * another class. The class registry is shared by the whole process, so the fixture fills it before
 * the first test runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/archive/ArchiveFormat.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/Object.h"
#include "platform/archive/TestModels.h"

namespace {

using archive::Error;
using archive::KeyedArchiver;
using archive::KeyedUnarchiver;
using archive::Object;
using archive::format::Tag;
using archive_test::DashboardItem;
using archive_test::MetricItem;
using core::Number;
using core::Value;

const char* const kReadError = "The data couldn’t be read because it isn’t in the correct format.";
const char* const kWriteError =
    "The data couldn’t be written because it isn’t in the correct format.";

// Writes its fields as given, in order: for graphs the real models never
// write. Reading one back yields an empty bag.
class FieldBag : public archive::SecureCodable<FieldBag> {
 public:
  // A vector and not a dictionary, so that a test can choose the order of the fields and give the
  // same key twice.
  std::vector<std::pair<core::Text, Object>> fields;

  void encodeWithCoder(KeyedArchiver& coder) const override {
    for (const auto& [key, value] : fields) coder.encodeObject(value, key);
  }
  // The coder is ignored, so any fields decode; tests can ask only whether a FieldBag came back,
  // not what it held.
  static std::shared_ptr<FieldBag> initWithCoder(KeyedUnarchiver&) {
    return std::make_shared<FieldBag>();
  }
};

std::shared_ptr<FieldBag> bag(std::vector<std::pair<core::Text, Object>> fields) {
  auto b = std::make_shared<FieldBag>();
  b->fields = std::move(fields);
  return b;
}

// Left out of SetUpTestSuite, so the registry has no entry for this type.
class Unregistered : public archive::SecureCodable<Unregistered> {
 public:
  void encodeWithCoder(KeyedArchiver&) const override {}
  static std::shared_ptr<Unregistered> initWithCoder(KeyedUnarchiver&) { return nullptr; }
};

class ArchiveTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. Registering the same pair again does nothing, so
  // repeated runs in one process are fine.
  static void SetUpTestSuite() {
    archive_test::registerModels();
    archive::registerClass<FieldBag>("Test.FieldBag");
  }
};

core::Data archived(const Object& root, bool secure = true) {
  auto r = KeyedArchiver::archivedDataWithRootObject(root, secure);
  EXPECT_TRUE(r) << (r ? "" : r.error().detail);
  // Empty data lacks even the magic, so a caller that goes on to read it fails again and cannot
  // pass by luck.
  return r ? r.value() : core::Data{};
}

Object unarchived(const core::Data& bytes) {
  auto r = KeyedUnarchiver::unarchiveTopLevelObjectWithData(bytes);
  EXPECT_TRUE(r) << (r ? "" : r.error().detail);
  return r ? r.value() : Object();
}

void expectReadError(const core::Data& bytes) {
  auto r = KeyedUnarchiver::unarchiveTopLevelObjectWithData(bytes);
  // A failed ASSERT returns from this helper only, so a loop that calls it goes on with its next
  // input. It has to come first, because error() is asked for below.
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().code, Error::Code::ReadCorrupt);
  EXPECT_EQ(r.error().localizedDescription(), kReadError);
}

// Equality that also tells number kinds and floating-point bits apart.
bool sameExactly(const Value& a, const Value& b) {
  // Equal types are what allow both accessors to be dereferenced in the cases below.
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Value::Type::Number: {
      const Number& x = *a.number();
      const Number& y = *b.number();
      // An Int32 3 and an Int64 3 are the same number but not the same archive, so the kind
      // counts.
      if (x.kind() != y.kind()) return false;
      // Bits are compared because == would call -0.0 and 0.0 equal and a NaN different from
      // itself.
      if (x.kind() == Number::Kind::Float)
        return std::bit_cast<std::uint32_t>(x.floatValue()) ==
               std::bit_cast<std::uint32_t>(y.floatValue());
      if (x.kind() == Number::Kind::Double)
        return std::bit_cast<std::uint64_t>(x.doubleValue()) ==
               std::bit_cast<std::uint64_t>(y.doubleValue());
      // Only bool and integer kinds get this far, and the kinds already agree, so one 64-bit
      // reading serves them all.
      return x.unsignedLongLongValue() == y.unsignedLongLongValue();
    }
    case Value::Type::Array: {
      const core::Array& x = *a.array();
      const core::Array& y = *b.array();
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i)
        if (!sameExactly(x[i], y[i])) return false;
      return true;
    }
    case Value::Type::Dictionary: {
      const core::Dictionary& x = *a.dictionary();
      const core::Dictionary& y = *b.dictionary();
      if (x.size() != y.size()) return false;
      // The sizes agree, so testing i alone also bounds j. Walking in step relies on both
      // dictionaries giving their keys in the same order.
      for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
        if (i->first != j->first || !sameExactly(i->second, j->second)) return false;
      return true;
    }
    // The other types, such as text and data, have no number kinds or floating-point bits to tell
    // apart, so == is exact enough.
    default:
      return a == b;
  }
}

// Hand-made archive bytes, for inputs the archiver never writes.
struct Bytes {
  // The magic and version 1 are there by default, so a test adds only what follows them. Bytes{{}}
  // starts from empty data instead, which renameClass uses to encode a bare name.
  core::Data b{'Q', 'V', 'S', 'K', 'A', 1};
  Bytes& tag(Tag t) { return u8(static_cast<std::uint8_t>(t)); }
  Bytes& u8(std::uint8_t v) {
    b.push_back(v);
    return *this;
  }
  // Writes the lowest byte first: 301 is 0x012D and becomes 2D 01 00 00.
  Bytes& u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  // Writes the length in bytes, not characters, and then the text without a terminator: "ab"
  // becomes 02 00 00 00 61 62.
  Bytes& text(std::string_view s) {
    u32(static_cast<std::uint32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
};

// Replaces every recorded class name `from` with `to`.
core::Data renameClass(core::Data bytes, std::string_view from, std::string_view to) {
  // The length is searched for and replaced along with the name, so the new name brings its own
  // length and a longer name that merely contains the old one is left alone. "Test.FieldBag" is
  // searched for as 0D 00 00 00 and its 13 letters. The match is on bytes alone, so the archive
  // should hold this text only as a class name.
  core::Data f = Bytes{{}}.text(from).b;
  core::Data t = Bytes{{}}.text(to).b;
  // Goes on until no match is left, so the encoded new name must not contain the encoded old one,
  // or the loop would not end.
  for (auto it = std::search(bytes.begin(), bytes.end(), f.begin(), f.end()); it != bytes.end();
       it = std::search(bytes.begin(), bytes.end(), f.begin(), f.end())) {
    // The iterator from erase marks where the name stood and is good for the insert. The insert
    // may move the storage, which is why each search starts again from the beginning.
    it = bytes.erase(it, it + static_cast<std::ptrdiff_t>(f.size()));
    bytes.insert(it, t.begin(), t.end());
  }
  return bytes;
}

core::Dictionary row(std::initializer_list<core::Dictionary::value_type> entries) {
  return core::Dictionary(entries);
}

// Between them the two items use bool, signed and unsigned integers of 32 and 64 bits, float and
// double, so a number kind lost on the way shows up in sameExactly. Two seed archives are built
// from this data, so a change here also changes the bytes expected of those files.
archive::DictionaryOf<MetricItem> sampleMetrics() {
  return {
      {"LTE Serving Cell Info",
       std::make_shared<MetricItem>(
           "LTE", "Serving Cell Info", "03/01/2024 12:00:05 GMT",
           core::Array{row({{"earfcn", Number::fromUInt32(5230)},
                            {"pci", Number::fromInt32(301)},
                            {"rsrp", Number::fromFloat(-97.5f)},
                            {"isCA", Number::fromBool(true)},
                            {"cellId", Number::fromUInt64(0xFFFFFFFFFFull)},
                            {"neighbors", core::Array{Value(row({{"pci", Number::fromInt32(7)}}))}},
                            {"raw", core::Data{0x00, 0x7F, 0xFF}},
                            {"band", "B13"}})})},
      {"UMTS Tx Power",
       std::make_shared<MetricItem>("UMTS", "Tx Power", "",
                                    core::Array{row({{"txPower", Number::fromDouble(-12.25)}}),
                                                row({{"txPower", Number::fromInt64(-1)}})})},
  };
}

// The second row fills its six fields with six different texts, so two fields swapped in coding
// would show. The other rows mix in empty texts, which must come back as present but empty. Seed
// archives depend on these rows too.
archive::ArrayOf<DashboardItem> sampleDashboard() {
  return {
      std::make_shared<DashboardItem>("LTE", "Serving Cell Info", "RSRP", "", "rsrp", ""),
      std::make_shared<DashboardItem>("LTE", "Serving Cell Info", "PCI", "301", "pci",
                                      "03/01/2024 12:00:05 GMT"),
      std::make_shared<DashboardItem>("MISC", "Cellular Service Status", "Registration", "",
                                      "regState", ""),
  };
}

// Picks values that a careless conversion would change: the largest uint64 fits no signed type,
// -0.0f differs from zero only in its sign bit, and denorm_min is lost if tiny numbers are flushed
// to zero. The inner dictionary is given b before a, though an archive holds its keys in ascending
// order.
Value everyValueKind() {
  return core::Dictionary{
      {"null", Value()},
      {"bool", Number::fromBool(true)},
      {"int32", Number::fromInt32(std::numeric_limits<std::int32_t>::min())},
      {"uint32", Number::fromUInt32(std::numeric_limits<std::uint32_t>::max())},
      {"int64", Number::fromInt64(std::numeric_limits<std::int64_t>::min())},
      {"uint64", Number::fromUInt64(std::numeric_limits<std::uint64_t>::max())},
      {"float", Number::fromFloat(-0.0f)},
      {"double", Number::fromDouble(std::numeric_limits<double>::denorm_min())},
      {"text", "µs ’"},
      {"data", core::Data{0, 1, 2, 0xFE, 0xFF}},
      {"array", core::Array{Number::fromInt32(1), "two", core::Array{}}},
      {"dictionary", core::Dictionary{{"b", core::Dictionary{}}, {"a", Value()}}},
  };
}

TEST_F(ArchiveTest, EveryValueKindRoundTripsExactly) {
  // The two NaNs carry payload bits that must survive, which only a comparison of bits can show.
  // The text with a zero byte inside is built with its length, 10, because a plain literal would
  // end after "nul".
  const Value cases[] = {
      Value(),
      Number::fromBool(false),
      Number::fromBool(true),
      Number::fromInt32(-1),
      Number::fromInt32(std::numeric_limits<std::int32_t>::max()),
      Number::fromUInt32(std::numeric_limits<std::uint32_t>::max()),
      Number::fromInt64(std::numeric_limits<std::int64_t>::max()),
      Number::fromUInt64(std::numeric_limits<std::uint64_t>::max()),
      Number::fromFloat(std::bit_cast<float>(0x7fc01234u)),  // NaN with a payload
      Number::fromFloat(-std::numeric_limits<float>::infinity()),
      Number::fromFloat(std::numeric_limits<float>::denorm_min()),
      Number::fromDouble(-0.0),
      Number::fromDouble(std::bit_cast<double>(0x7ff80000deadbeefull)),
      Number::fromDouble(0.1),
      Value(""),
      Value(std::string("nul\0inside", 10)),
      Value(core::Data{}),
      everyValueKind(),
      core::Array{everyValueKind(), core::Array{core::Array{Value()}}},
  };
  for (const Value& v : cases) {
    SCOPED_TRACE(core::description(v));
    core::Data bytes = archived(v);
    Object back = unarchived(bytes);
    // Stops here if something other than a value came back, since back.value() is dereferenced
    // next.
    ASSERT_EQ(back.kind(), Object::Kind::Value);
    EXPECT_TRUE(sameExactly(*back.value(), v));
    // Equal values must also give equal bytes, so reading and writing again leaves an archive
    // unchanged.
    EXPECT_EQ(archived(back), bytes);
  }
}

TEST_F(ArchiveTest, ObjectArraysAndDictionariesStayApartFromValueOnes) {
  // Each collection appears as an object one and as a value one. The two empty arrays hold nothing
  // that could tell them apart, so only the tag written for them can bring back the right kind.
  Object root(Object::Array{Object(Object::Array{}), Object(core::Array{}),
                            Object(Object::Dictionary{{"k", Object(Number::fromInt32(3))}}),
                            Object(core::Dictionary{})});
  Object back = unarchived(archived(root));
  ASSERT_EQ(back.kind(), Object::Kind::Array);
  const Object::Array& a = *back.array();
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0].kind(), Object::Kind::Array);
  EXPECT_TRUE(a[1].value() && a[1].value()->isArray());
  ASSERT_EQ(a[2].kind(), Object::Kind::Dictionary);
  EXPECT_EQ(a[2].dictionary()->at("k").value()->number()->kind(), Number::Kind::Int32);
  EXPECT_TRUE(a[3].value() && a[3].value()->isDictionary());
}

TEST_F(ArchiveTest, MetricDictionaryRoundTrips) {
  archive::DictionaryOf<MetricItem> metrics = sampleMetrics();
  Object back = unarchived(archived(archive::toObject(metrics)));

  auto items = archive::asDictionaryOf<MetricItem>(back);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), metrics.size());
  for (const auto& [key, item] : metrics) {
    SCOPED_TRACE(key);
    const MetricItem& got = *items->at(key);
    EXPECT_EQ(got.groupTitle, item->groupTitle);
    EXPECT_EQ(got.subGroupTitle, item->subGroupTitle);
    EXPECT_EQ(got.timestamp, item->timestamp);
    EXPECT_TRUE(sameExactly(core::Array(got.metricContents), core::Array(item->metricContents)));
  }
  // Neither conversion may succeed in part: the members are of another model, and a dictionary is
  // not an array.
  EXPECT_FALSE(archive::asDictionaryOf<DashboardItem>(back));
  EXPECT_FALSE(archive::asArrayOf<MetricItem>(back));
}

// Archiving a dictionary of models straight from the items writes what
// archiving its object tree writes, errors included.
TEST_F(ArchiveTest, ModelDictionaryArchivesAsItsObjectTree) {
  // The key "zz" sorts after the LTE and UMTS keys, so the null item comes last, after two that
  // can be encoded.
  archive::DictionaryOf<MetricItem> withNull = sampleMetrics();
  withNull.emplace("zz", nullptr);
  const archive::DictionaryOf<MetricItem> cases[] = {sampleMetrics(), {}, withNull};
  for (const auto& items : cases) {
    SCOPED_TRACE(items.size());
    for (bool secure : {true, false}) {
      auto direct = KeyedArchiver::archivedDataWithRootDictionary(items, secure);
      auto tree = KeyedArchiver::archivedDataWithRootObject(archive::toObject(items), secure);
      // Both ways must agree on success before value() or error() is asked of either result.
      ASSERT_EQ(bool(direct), bool(tree));
      if (tree) {
        EXPECT_EQ(direct.value(), tree.value());
      } else {
        EXPECT_EQ(direct.error().detail, tree.error().detail);
      }
    }
  }
}

// Objects copied from an earlier archive's bytes (where it says they lie)
// give the archive that encoding them anew gives, beside encoded ones and
// under other keys, and with room whose old bytes differ.
TEST_F(ArchiveTest, CodedEntriesCopiedFromAnEarlierArchiveWriteTheSameBytes) {
  using Entry = KeyedArchiver::CodedEntry;
  const archive::DictionaryOf<MetricItem> items = sampleMetrics();
  std::vector<Entry> entries;
  // The empty span means there are no earlier bytes to copy, so the item is encoded.
  for (const auto& [key, item] : items) entries.push_back(Entry{key, item.get(), {}});
  std::vector<KeyedArchiver::ByteRange> ranges;
  // Fills ranges with one entry for each coded entry, in the same order, saying where that
  // object's bytes lie in the result.
  auto first = KeyedArchiver::archivedDataWithCodedEntries(entries, true, &ranges);
  ASSERT_TRUE(first);
  ASSERT_EQ(ranges.size(), entries.size());
  EXPECT_EQ(first.value(), KeyedArchiver::archivedDataWithRootDictionary(items, true).value());

  archive::DictionaryOf<MetricItem> next;
  for (const auto& [key, item] : items) next.emplace("moved " + key, item);  // in the same order
  std::vector<Entry> reused;
  // Counts along with next. The shared prefix does not change how the keys sort, so ranges[i]
  // still belongs to the item at hand.
  std::size_t i = 0;
  for (const auto& [key, item] : next) {
    std::span<const std::uint8_t> bytes;
    // Copies the first item and lets the second be encoded, so both ways meet in one archive. The
    // span points into first, which therefore has to outlive the call below.
    if (i % 2 == 0) bytes = std::span(first.value()).subspan(ranges[i].at, ranges[i].size);
    reused.push_back(Entry{key, item.get(), bytes});
    ++i;
  }
  // Hands over 100000 bytes of 0xAB as room to write in. A byte left unwritten, or a length not
  // cut to fit, would make the result differ from a fresh archive.
  auto again =
      KeyedArchiver::archivedDataWithCodedEntries(reused, true, nullptr, core::Data(100000, 0xAB));
  ASSERT_TRUE(again);
  EXPECT_EQ(again.value(), KeyedArchiver::archivedDataWithRootDictionary(next, true).value());
}

TEST_F(ArchiveTest, DashboardListRoundTripsInOrder) {
  archive::ArrayOf<DashboardItem> rows = sampleDashboard();
  Object back = unarchived(archived(archive::toObject(rows)));

  auto items = archive::asArrayOf<DashboardItem>(back);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const DashboardItem& got = *(*items)[i];
    EXPECT_EQ(got.groupTitle, rows[i]->groupTitle);
    EXPECT_EQ(got.subGroupTitle, rows[i]->subGroupTitle);
    EXPECT_EQ(got.metricTitle, rows[i]->metricTitle);
    EXPECT_EQ(got.metricValue, rows[i]->metricValue);
    EXPECT_EQ(got.metricKey, rows[i]->metricKey);
    EXPECT_EQ(got.timestamp, rows[i]->timestamp);
  }
  EXPECT_FALSE(archive::asDictionaryOf<DashboardItem>(back));
}

TEST_F(ArchiveTest, EmptyCollectionsReadBackAsEmptyOfAnyModel) {
  Object emptyList = unarchived(archived(archive::toObject(archive::ArrayOf<DashboardItem>{})));
  auto rows = archive::asArrayOf<DashboardItem>(emptyList);
  ASSERT_TRUE(rows);
  EXPECT_TRUE(rows->empty());
  EXPECT_FALSE(archive::asDictionaryOf<DashboardItem>(emptyList));

  // With no members there is no class to contradict, so empty value collections also pass as empty
  // model collections. A single null member is enough to be refused.
  EXPECT_TRUE(archive::asArrayOf<DashboardItem>(Object(core::Array{})));
  EXPECT_TRUE(archive::asDictionaryOf<MetricItem>(Object(core::Dictionary{})));
  EXPECT_FALSE(archive::asArrayOf<DashboardItem>(Object(core::Array{Value()})));
}

// The models' decoding rule: every key present and of its type, or no object.
TEST_F(ArchiveTest, ModelDecodingIsAllOrNothing) {
  const Object contents(core::Array{row({{"pci", Number::fromInt32(1)}})});
  // Builds the four fields with at most one changed. A key alone is removed, a key with a
  // replacement gets that value, and nullptr leaves the set complete. A replacement therefore
  // needs a key with it.
  auto metricFields = [&](const char* drop, std::optional<Object> replace = {}) {
    Object::Dictionary f{{"groupTitle", "LTE"},
                         {"subGroupTitle", "Serving Cell Info"},
                         {"timestamp", ""},
                         {"metricContents", contents}};
    if (replace)
      f[drop] = *replace;
    else if (drop)
      f.erase(drop);
    return f;
  };
  struct Case {
    const char* name;
    Object::Dictionary fields;
    bool decodes;
  };
  // The contents may come as a value array or as an object array, as the last case shows, but one
  // text after a good dictionary is enough to fail the item.
  const Case metricCases[] = {
      {"complete", metricFields(nullptr), true},
      {"timestamp is a number", metricFields("timestamp", Object(Number::fromInt32(5))), false},
      {"no metricContents", metricFields("metricContents"), false},
      {"no groupTitle", metricFields("groupTitle"), false},
      {"metricContents a text", metricFields("metricContents", Object("x")), false},
      {"metricContents holds a text",
       metricFields("metricContents", Object(core::Array{row({}), "x"})), false},
      {"metricContents as objects",
       metricFields("metricContents", Object(Object::Array{Object(row({}))})), true},
  };
  for (const Case& c : metricCases) {
    SCOPED_TRACE(c.name);
    // The coder is built straight from the fields, without any archive bytes, so the result
    // depends on the model's own decoding alone.
    KeyedUnarchiver coder(c.fields);
    EXPECT_EQ(MetricItem::initWithCoder(coder) != nullptr, c.decodes);
  }

  Object::Dictionary row6;
  // Takes the keys from the model itself and gives each one a text, so the complete case holds
  // whatever kKeys lists.
  for (std::string_view k : DashboardItem::kKeys) row6[std::string(k)] = Object("v");
  Object::Dictionary noKey = row6;
  noKey.erase("metricKey");
  Object::Dictionary numberValue = row6;
  numberValue["metricValue"] = Object(Number::fromDouble(1.5));
  const Case dashboardCases[] = {
      {"complete", row6, true},
      {"no metricKey", noKey, false},
      {"metricValue is a number", numberValue, false},
  };
  for (const Case& c : dashboardCases) {
    SCOPED_TRACE(c.name);
    KeyedUnarchiver coder(c.fields);
    EXPECT_EQ(DashboardItem::initWithCoder(coder) != nullptr, c.decodes);
  }
}

// A member that fails its class's decoding costs the whole root.
TEST_F(ArchiveTest, MemberThatCannotDecodeFailsTheArchive) {
  struct Case {
    const char* name;
    const char* className;
    std::vector<std::pair<core::Text, Object>> fields;
    bool decodes;
  };
  // The first case shows that a renamed bag with proper fields does decode. The failures after it
  // therefore come from the number timestamp and the absent metricKey, not from the renaming.
  const Case cases[] = {
      {"MetricItem fields",
       "QVSInternal_4.MetricItem",
       {{"groupTitle", "LTE"},
        {"subGroupTitle", "Tx Power"},
        {"timestamp", ""},
        {"metricContents", Object(core::Array{})}},
       true},
      {"MetricItem with a number timestamp",
       "QVSInternal_4.MetricItem",
       {{"groupTitle", "LTE"},
        {"subGroupTitle", "Tx Power"},
        {"timestamp", Number::fromInt32(5)},
        {"metricContents", Object(core::Array{})}},
       false},
      {"DashboardItem without metricKey",
       "QVSInternal_4.DashboardItem",
       {{"groupTitle", "LTE"},
        {"subGroupTitle", "Tx Power"},
        {"metricTitle", "Tx"},
        {"metricValue", ""},
        {"timestamp", ""}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A is a good item in every case, so when the archive fails it is B that costs it.
    Object root(Object::Dictionary{
        {"A", Object(sampleMetrics().begin()->second)},
        {"B", Object(bag(c.fields))},
    });
    // The bag is written under its own registered name, and only then does the recorded name
    // change, so the reader hands the bag's fields to the model's initWithCoder.
    core::Data bytes = renameClass(archived(root), "Test.FieldBag", c.className);
    if (c.decodes) {
      Object back = unarchived(bytes);
      ASSERT_EQ(back.kind(), Object::Kind::Dictionary);
      EXPECT_EQ(back.dictionary()->size(), 2u);
    } else {
      expectReadError(bytes);
    }
  }
}

TEST_F(ArchiveTest, UnknownClassNameIsReadError) {
  core::Data bytes = renameClass(archived(Object(Object::Array{Object(bag({}))})), "Test.FieldBag",
                                 "QVSInternal_4.Unknown");
  expectReadError(bytes);
  auto r = KeyedUnarchiver::unarchiveTopLevelObjectWithData(bytes);
  ASSERT_FALSE(r);
  // The detail has to name the class that was not found; the localized description is the same for
  // all read errors.
  EXPECT_NE(r.error().detail.find("QVSInternal_4.Unknown"), std::string::npos);
}

TEST_F(ArchiveTest, GraphsAnArchiveCannotRecordFailWhole) {
  // The flag belongs to the class and so is shared with every other test. The destructor turns it
  // back on even when a failed ASSERT leaves the test early.
  struct InsecureBags {
    InsecureBags() { FieldBag::setSupportsSecureCoding(false); }
    ~InsecureBags() { FieldBag::setSupportsSecureCoding(true); }
  };
  // Wraps a null in one array more than kMaxDepth, the first depth that must be refused.
  Value deep;
  for (int i = 0; i < archive::format::kMaxDepth + 1; ++i) deep = core::Array{deep};
  auto cycle = bag({});
  cycle->fields.emplace_back("self", Object(cycle));
  // A class with many fields, which encodes one of its early or late keys again.
  const auto manyFieldsAnd = [](const char* again) {
    std::vector<std::pair<core::Text, Object>> fields;
    for (int i = 0; i < 12; ++i) fields.emplace_back("field" + std::to_string(i), Object());
    fields.emplace_back(again, Object());
    return Object(bag(std::move(fields)));
  };

  struct Case {
    const char* name;
    Object root;
    bool secure;
  };
  // The unregistered root is tried without secure coding, so that the absent registration alone
  // must fail it.
  const Case cases[] = {
      {"unregistered class", Object(std::make_shared<Unregistered>()), false},
      {"unregistered member",
       Object(Object::Dictionary{{"k", Object(std::make_shared<Unregistered>())}}), true},
      {"null coded object", Object(bag({{"f", Object(std::shared_ptr<FieldBag>())}})), true},
      {"key encoded twice", Object(bag({{"k", "a"}, {"k", "b"}})), true},
      {"early key of many encoded twice", manyFieldsAnd("field0"), true},
      {"late key of many encoded twice", manyFieldsAnd("field11"), true},
      {"coded cycle", Object(cycle), true},
      {"value nested too deep", Object(deep), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = KeyedArchiver::archivedDataWithRootObject(c.root, c.secure);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, Error::Code::WriteInvalidValue);
    EXPECT_EQ(r.error().localizedDescription(), kWriteError);
  }
  // The same number of fields without a repeat is accepted, so the two cases above fail because of
  // the repeated key and not because of the count.
  EXPECT_TRUE(KeyedArchiver::archivedDataWithRootObject(manyFieldsAnd("field12"), true));
  // The bag holds a reference to itself, so it would never be freed unless its fields are cleared.
  cycle->fields.clear();

  // A class that does not support secure coding fails the archive only
  // where secure coding is required; reading never demands it.
  InsecureBags insecure;
  // The plain text beside the bag could be written by itself, but one member that is refused fails
  // the whole archive.
  Object root(Object::Array{Object("keep"), Object(bag({{"x", "y"}}))});
  auto secure = KeyedArchiver::archivedDataWithRootObject(root, true);
  ASSERT_FALSE(secure);
  EXPECT_EQ(secure.error().code, Error::Code::WriteInvalidValue);
  // The flag is still off while this is read back, which shows that the reader does not ask for
  // it.
  Object back = unarchived(archived(root, false));
  ASSERT_EQ(back.kind(), Object::Kind::Array);
  EXPECT_TRUE(back.array()->at(1).codedAs<FieldBag>());
}

TEST_F(ArchiveTest, NestingDepthIsBoundedBothWays) {
  // Writes n arrays of one member each around a null, five bytes a level. It loops and does not
  // recurse, so the test itself can build any depth.
  auto nestedArrays = [](int n, Tag tag) {
    Bytes b;
    for (int i = 0; i < n; ++i) b.tag(tag).u32(1);
    return b.tag(Tag::Null).b;
  };
  const int max = archive::format::kMaxDepth;
  for (Tag tag : {Tag::ValueArray, Tag::ObjectArray}) {
    SCOPED_TRACE(static_cast<int>(tag));
    unarchived(nestedArrays(max, tag));
    expectReadError(nestedArrays(max + 1, tag));
    // At 100000 levels the input is about half a megabyte. A reader that recursed before checking
    // the depth could run out of stack here.
    expectReadError(nestedArrays(100000, tag));
  }
  // The writer has the same limit: exactly kMaxDepth arrays around a null can still be written and
  // read back.
  Value deepest;
  for (int i = 0; i < max; ++i) deepest = core::Array{deepest};
  unarchived(archived(deepest));
}

TEST_F(ArchiveTest, HostileBytesAreReadErrors) {
  // The largest 32-bit count, for lengths that must be checked against the bytes that remain
  // before anything is reserved or read. The data case uses huge - 3 to catch sums that wrap: its
  // contents start at offset 11, and 11 + 0xFFFFFFFC is 7 in 32 bits, which would seem to lie
  // inside the input.
  const std::uint32_t huge = 0xFFFFFFFF;
  struct Case {
    const char* name;
    core::Data bytes;
  };
  // A case is meant to break one rule while the bytes before it are well formed. The short int64,
  // for instance, has four of its eight bytes, and the array count of 3 is followed by a single
  // null. The last case is a complete null with one byte after it, so reading a whole root is not
  // enough: the input must end there too.
  const Case cases[] = {
      {"empty", {}},
      {"other magic", core::Data{'Q', 'V', 'S', 'K', 'B', 1, 0}},
      {"other version", core::Data{'Q', 'V', 'S', 'K', 'A', 2, 0}},
      {"no root", Bytes{}.b},
      {"unknown tag", Bytes{}.u8(0x0C).b},
      {"object inside value array",
       Bytes{}.tag(Tag::ValueArray).u32(1).tag(Tag::ObjectArray).u32(0).b},
      {"bool 2", Bytes{}.tag(Tag::Bool).u8(2).b},
      {"short int64", Bytes{}.tag(Tag::Int64).u32(1).b},
      {"huge text length", Bytes{}.tag(Tag::Text).u32(huge).u8('a').b},
      {"text longer than the rest", Bytes{}.tag(Tag::Text).u32(3).u8('a').u8('b').b},
      {"huge data length", Bytes{}.tag(Tag::Data).u32(huge - 3).u32(0).b},
      {"huge value array count", Bytes{}.tag(Tag::ValueArray).u32(huge).tag(Tag::Null).b},
      {"huge object array count", Bytes{}.tag(Tag::ObjectArray).u32(0x7FFFFFFF).b},
      {"array count beyond the rest", Bytes{}.tag(Tag::ValueArray).u32(3).tag(Tag::Null).b},
      {"huge dictionary count", Bytes{}.tag(Tag::ObjectDictionary).u32(huge).text("k").b},
      {"huge class name", Bytes{}.tag(Tag::Coded).u32(huge).b},
      {"huge field count", Bytes{}.tag(Tag::Coded).text("QVSInternal_4.DashboardItem").u32(huge).b},
      {"keys out of order", Bytes{}
                                .tag(Tag::ValueDictionary)
                                .u32(2)
                                .text("b")
                                .tag(Tag::Null)
                                .text("a")
                                .tag(Tag::Null)
                                .b},
      {"key twice", Bytes{}
                        .tag(Tag::ObjectDictionary)
                        .u32(2)
                        .text("a")
                        .tag(Tag::Null)
                        .text("a")
                        .tag(Tag::Null)
                        .b},
      {"field twice", Bytes{}
                          .tag(Tag::Coded)
                          .text("Test.FieldBag")
                          .u32(2)
                          .text("f")
                          .tag(Tag::Null)
                          .text("f")
                          .tag(Tag::Null)
                          .b},
      {"trailing byte", Bytes{}.tag(Tag::Null).u8(0).b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectReadError(c.bytes);
  }
}

TEST_F(ArchiveTest, DamagedArchivesNeverCrash) {
  core::Data bytes = archived(archive::toObject(sampleMetrics()));
  // Cuts the archive at every length from zero to one byte short of the whole. None of these may
  // read, because something the counts promise is then absent.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    expectReadError(core::Data(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
  }
  // A flipped byte may still read (inside a text, say); what reads must
  // write again.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Changes the lowest bit, the highest bit or all of them, which moves a length a little or a
    // lot: a byte of 3 becomes 2, 131 or 252.
    for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
      core::Data damaged = bytes;
      damaged[i] ^= flip;
      auto r = KeyedUnarchiver::unarchiveTopLevelObjectWithData(damaged);
      if (r) {
        EXPECT_TRUE(KeyedArchiver::archivedDataWithRootObject(r.value(), true)) << i;
      } else {
        EXPECT_EQ(r.error().code, Error::Code::ReadCorrupt);
      }
    }
  }
}

TEST_F(ArchiveTest, RegisteringAgainIsHarmlessButNamesStayUnique) {
  EXPECT_NO_THROW(archive_test::registerModels());
  // The first call gives a taken name to FieldBag and the second gives FieldBag another name.
  // Registration throws before it stores anything, so the registry is unchanged for later tests,
  // and the lookup below still finds MetricItem.
  EXPECT_THROW(archive::registerClass<FieldBag>("QVSInternal_4.MetricItem"), std::logic_error);
  EXPECT_THROW(archive::registerClass<FieldBag>("Test.Other"), std::logic_error);
  EXPECT_EQ(archive::findClass("QVSInternal_4.MetricItem")->type, typeid(MetricItem));
}

// The seed archives of the fuzz target are kept as samples of the byte
// format: what the archiver writes today must match them byte for byte.
// QVS_ARCHIVE_WRITE_SEEDS=1 rewrites them after a deliberate format change.
TEST_F(ArchiveTest, SeedArchivesMatchTheFormat) {
  // Puts objects and values inside one another: an object array holds a dictionary of models, a
  // value array and a bare text. The other seeds each hold one sort of content.
  Object mixed(Object::Array{
      Object(Object::Dictionary{{"item", Object(sampleMetrics().begin()->second)},
                                {"rows", archive::toObject(sampleDashboard())}}),
      Object(core::Array{Number::fromFloat(1.5f), Value()}),
      Object("text"),
  });
  const std::pair<const char*, Object> seeds[] = {
      {"all_metrics.qvska", archive::toObject(sampleMetrics())},
      {"dashboard.qvska", archive::toObject(sampleDashboard())},
      {"empty_dashboard.qvska", archive::toObject(archive::ArrayOf<DashboardItem>{})},
      {"value_kinds.qvska", Object(everyValueKind())},
      {"object_graph.qvska", mixed},
  };
  const std::filesystem::path dir = QVS_ARCHIVE_CORPUS_DIR;
  // Only the presence of the variable counts, so setting it to 0 or to nothing also rewrites the
  // files.
  const bool rewrite = std::getenv("QVS_ARCHIVE_WRITE_SEEDS") != nullptr;
  for (const auto& [name, root] : seeds) {
    SCOPED_TRACE(name);
    core::Data bytes = archived(root);
    if (rewrite) {
      // Binary mode keeps newline bytes as they are on platforms that translate them in text
      // files.
      std::ofstream(dir / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
      // A rewriting run compares nothing, so a further run without the variable is needed to check
      // the new files.
      continue;
    }
    std::ifstream in(dir / name, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened gives empty data, which then fails the comparison.
    core::Data stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, bytes);
  }
}

}  // namespace
