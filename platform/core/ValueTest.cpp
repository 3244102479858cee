/*
 * Checks numbers, values, arrays, data and dictionaries through their public operations:
 * comparison, conversion, hashing, description and editing of entries. The number and value cases
 * compare single results with fixed expectations. The first dictionary case drives a dictionary
 * and a std::map through the same pseudo-random operations and compares the two after each step.
 * The second looks at ownership: copies, moves, growth, and assignment from a part of the target
 * itself. The cases share no state.
 */
#include "platform/core/Value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <unordered_set>
#include <vector>

namespace core {
namespace {

TEST(NumberTest, ComparesByValueAcrossKinds) {
  EXPECT_EQ(Number::fromUInt32(3986192), Number::fromInt32(3986192));
  EXPECT_EQ(Number::fromDouble(2.0), Number::fromInt64(2));
  EXPECT_EQ(Number::fromBool(true), Number::fromInt32(1));
  EXPECT_NE(Number::fromDouble(2.5), Number::fromInt64(2));
  // Both have the same 64 bits, so a comparison that cast one side to the other's type would
  // wrongly call them equal.
  EXPECT_NE(Number::fromUInt64(UINT64_MAX), Number::fromInt64(-1));
  // Numbers that compare equal must hash equal whatever their kind, or hashed containers would
  // hold them twice.
  EXPECT_EQ(Number::fromUInt32(7).hash(), Number::fromInt64(7).hash());
  EXPECT_EQ(Number::fromFloat(7.0f).hash(), Number::fromInt32(7).hash());
}

TEST(NumberTest, KeepsItsKindAndConverts) {
  EXPECT_EQ(Number::fromUInt32(5).kind(), Number::Kind::UInt32);
  // The negative value wraps modulo 2^32 instead of being clamped to 0.
  EXPECT_EQ(Number::fromInt32(-1).unsignedIntValue(), 0xFFFFFFFFu);
  // Conversion cuts towards zero; rounding or flooring would give -3.
  EXPECT_EQ(Number::fromDouble(-2.7).intValue(), -2);
  // An out-of-range double is held at the nearest limit. A plain cast would be undefined behaviour
  // in C++.
  EXPECT_EQ(Number::fromDouble(1e300).intValue(), INT32_MAX);
  EXPECT_FLOAT_EQ(Number::fromInt32(-95).floatValue(), -95.0f);
}

// A scalar on its own is written without quotes, even with a space in it. Floats must be printed
// at float precision: -9.8f widened to double would read -9.800000190734863. Data is grouped by
// four bytes, so five bytes give one full group and a lone "18".
TEST(ValueTest, DescriptionOfScalars) {
  struct Case {
    Value value;
    const char* text;
  } cases[] = {
      {Value("LTE"), "LTE"},
      {Value("two words"), "two words"},
      {Value(Number::fromBool(true)), "1"},
      {Value(Number::fromInt32(-100)), "-100"},
      {Value(Number::fromUInt64(UINT64_MAX)), "18446744073709551615"},
      {Value(Number::fromFloat(12.5f)), "12.5"},
      {Value(Number::fromFloat(-9.8f)), "-9.8"},
      {Value(Number::fromDouble(0.1)), "0.1"},
      // Floats in plain decimal for ordinary magnitudes, never "2e+01".
      {Value(Number::fromFloat(20.0f)), "20"},
      {Value(Number::fromFloat(1.4f)), "1.4"},
      {Value(Number::fromFloat(100000.0f)), "100000"},
      {Value(Number::fromFloat(-3.0f)), "-3"},
      {Value(Number::fromFloat(0.0001f)), "0.0001"},
      {Value(Number::fromFloat(0.0f)), "0"},
      {Value(Number::fromDouble(1234567.25)), "1234567.25"},
      {Value(Number::fromDouble(1e20)), "1e+20"},
      {Value(Number::fromFloat(1e-5f)), "1e-05"},
      {Value(), "<null>"},
      {Value(static_cast<const char*>(nullptr)), "<null>"},
      {Value(Data{0x08, 0x7b, 0x10, 0x05, 0x18}), "{length = 5, bytes = 0x087b1005 18}"},
  };
  for (const auto& c : cases) EXPECT_EQ(description(c.value), c.text);
}

// Entries come out in key order, not in the order given here: empty, name, scc_list, state. Inside
// a container a text or key with a space or underscore is quoted, and so is a number with a minus
// sign, while a plain 7 is not. Each level indents by four spaces.
TEST(ValueTest, DescriptionOfContainersQuotesAndIndents) {
  Dictionary inner{{"rsrp", Value(Number::fromInt32(-100))}};
  Dictionary d{{"scc_list", Value(Array{Value(inner)})},
               {"state", Value("SCC_STATE_ACTIVATED")},
               {"name", Value("a b")},
               {"empty", Value(Array{})}};
  EXPECT_EQ(description(Value(d)),
            "{\n"
            "    empty = (\n    );\n"
            "    name = \"a b\";\n"
            "    \"scc_list\" = (\n"
            "        {\n"
            "            rsrp = \"-100\";\n"
            "        }\n"
            "    );\n"
            "    state = \"SCC_STATE_ACTIVATED\";\n"
            "}");
  // The line feed inside the string must come out as a backslash and an "n", so that one element
  // stays on one line.
  EXPECT_EQ(description(Value(Array{Value(Number::fromUInt32(7)), Value("x\ny")})),
            "(\n    7,\n    \"x\\ny\"\n)");
}

TEST(ValueTest, LongDataShowsBothEnds) {
  Data d(40);
  // Each byte holds its own index, so the expected text shows which bytes were kept: 0 to 7 and 32
  // to 39 (0x20 to 0x27).
  for (std::size_t i = 0; i < d.size(); ++i) d[i] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(description(Value(d)),
            "{length = 40, bytes = 0x00010203 04050607 ... 20212223 24252627}");
}

TEST(ValueTest, EqualityAndHashFollowContents) {
  Value a(Dictionary{{"x", Value(Array{Value(Number::fromUInt32(1)), Value("t")})}});
  // Differs from a only in the kind of the nested number, so equality and hash have to reach
  // through both containers by value.
  Value b(Dictionary{{"x", Value(Array{Value(Number::fromInt64(1)), Value("t")})}});
  Value c(Dictionary{{"x", Value(Array{Value(Number::fromInt64(2)), Value("t")})}});
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_NE(a, c);
  // Equality by value holds between numbers only; a string with the same description stays
  // different.
  EXPECT_NE(Value("1"), Value(Number::fromInt32(1)));
  // a and b fall together as one element, which leaves two.
  std::unordered_set<Value> set{a, b, c};
  EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace core

// The dictionary keeps the behaviour of a sorted map: the same sequence of
// insertions, replacements, look-ups and removals leaves the same entries in
// the same (byte) order as std::map does.
TEST(DictionaryTest, BehavesAsASortedMap) {
  // Chosen for the ordering: the empty key, prefixes ("a" and "ab"), capitals that sort before
  // small letters, and a key whose bytes are above 0x7F, which must sort last as unsigned bytes.
  // The long key exceeds what common std::string implementations store in place.
  const std::vector<std::string> keys = {"",  "a",         "B",
                                         "b", "ab",        "\xC3\xA9",
                                         "z", "timestamp", "a long key of more than fifteen bytes",
                                         "Z", "ba"};
  core::Dictionary d;
  std::map<std::string, core::Value, std::less<>> reference;
  // A fixed seed makes each run repeat the same steps, so a failure can be reproduced.
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat with short periods, so they are dropped before the
    // modulo operations use the number.
    return seed >> 8;
  };
  // With 11 keys and 2000 steps, operations often meet a key that is already present as well as
  // one that is absent.
  for (int step = 0; step < 2000; ++step) {
    const std::string& key = keys[next() % keys.size()];
    const core::Value value(core::Number::fromUInt32(next() % 100));
    switch (next() % 6) {
      case 0:
        EXPECT_EQ(d.insert({key, value}).second, reference.insert({key, value}).second);
        break;
      case 1:
        EXPECT_EQ(d.insert_or_assign(key, value).second,
                  reference.insert_or_assign(key, value).second);
        break;
      case 2:
        d[key] = value;
        reference[key] = value;
        break;
      case 3:
        EXPECT_EQ(d.erase(key), reference.erase(key));
        break;
      case 4:
        // The end is usually the wrong place for the key, so this checks that the hint never
        // decides the position. An entry already present is returned unchanged.
        EXPECT_EQ(d.emplace_hint(d.end(), key, value)->first,
                  reference.emplace_hint(reference.end(), key, value)->first);
        break;
      case 5:
        EXPECT_EQ(d.try_emplace(key, value).second, reference.try_emplace(key, value).second);
        break;
    }
    // These two stop the test at the first difference, since later steps would only repeat it. The
    // comparison goes through both in iteration order, so it checks order as well as contents.
    ASSERT_EQ(d.size(), reference.size());
    ASSERT_TRUE(std::equal(
        d.begin(), d.end(), reference.begin(), reference.end(),
        [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; }));
    EXPECT_EQ(d.contains(key), reference.contains(key));
    EXPECT_EQ(d.count(key), reference.count(key));
  }
  EXPECT_THROW(core::Dictionary().at("absent"), std::out_of_range);
  // The first of two entries of one key is kept, as a map keeps it.
  const core::Dictionary twice{{"k", core::Value("first")}, {"k", core::Value("second")}};
  ASSERT_EQ(twice.size(), 1u);
  EXPECT_EQ(twice.at("k"), core::Value("first"));
}

// Dictionaries and arrays own their runs: copies are independent, a value may
// be assigned from a part of itself, and appending past the reserved room
// (with a value taken from the dictionary itself) keeps every entry.
TEST(DictionaryTest, CopiesMovesAndAppendsKeepTheirEntries) {
  using core::Array;
  using core::Dictionary;
  using core::Number;
  using core::Value;
  const Value inner(Dictionary{{"pci", Value(Array{Value(Number::fromUInt32(301))})}});
  Dictionary d;
  d.reserve(2);
  d.append("apn", "internet.operator.example");
  d.append("cell", inner);
  d.append("is_addr_irat_mobile", Number::fromBool(true));  // beyond the room reserved
  d.append("pdp_addr", core::Data{10, 0, 0, 1});
  d.append("tail", d.at("cell"));  // refers into the run that grows
  ASSERT_EQ(d.size(), 5u);
  EXPECT_EQ(d.at("tail"), inner);
  EXPECT_EQ(d.at("apn"), Value("internet.operator.example"));

  Dictionary copy = d;
  // Removes the half-open range of "cell" and "is_addr_irat_mobile", leaving "apn", "pdp_addr" and
  // "tail". The checks on d below show that it shares nothing with the copy.
  copy.erase(copy.begin() + 1, copy.begin() + 3);
  copy["apn"] = Value("ims");
  EXPECT_EQ(d.size(), 5u);
  EXPECT_EQ(d.at("apn"), Value("internet.operator.example"));
  EXPECT_EQ(copy.size(), 3u);
  EXPECT_EQ(copy.begin()->first, "apn");
  EXPECT_EQ((copy.begin() + 1)->first, "pdp_addr");

  Dictionary moved = std::move(copy);
  EXPECT_EQ(moved.size(), 3u);
  // Assigns over a dictionary that already has entries; they must be replaced, not merged.
  moved = d;
  EXPECT_EQ(moved, d);
  moved.clear();
  EXPECT_TRUE(moved.empty());
  // A cleared dictionary must accept entries again.
  moved.append("a", Number::fromInt32(1));
  EXPECT_EQ(moved.at("a"), Value(Number::fromInt32(1)));

  Value whole(d);
  // The source lives inside the value being replaced, so it has to be copied out before the old
  // contents are destroyed.
  whole = *whole.dictionary()->at("cell").dictionary();  // a copy of a part of itself
  EXPECT_EQ(whole, inner);
  Value nested(Array{Value(Array{Value("x"), Value(d)})});
  nested = std::move((*nested.array())[0]);  // a part of itself, moved
  ASSERT_TRUE(nested.isArray());
  ASSERT_EQ(nested.array()->size(), 2u);
  EXPECT_EQ((*nested.array())[1], Value(d));
  Dictionary self = d;
  self = *self.at("cell").dictionary();
  EXPECT_EQ(Value(self), inner);
}
