/*
 * Checks the conversions and the object rules they depend on. The convert tests compare whole
 * values in both directions and cover empty handles and wrong types. The object tests cover key
 * order, sharing between copies, refused insertions and armed data failures. Since the armed count
 * is global to the process, the last test uses up each failure it arms.
 */
#include <gtest/gtest.h>

#include "platform/ipc/Convert.h"
#include "platform/ipc/Object.h"

namespace {

using core::Number;
using core::Value;

TEST(IpcConvertTest, EachKindConvertsToItsValue) {
  const std::uint8_t bytes[] = {0x00, 0xff, 0x10};
  struct Case {
    const char* name;
    ipc::Object object;
    Value expected;
    Number::Kind kind;
  };
  // The integers are chosen to expose narrowing: -5'000'000'000 does not fit in 32 bits, and
  // UINT64_MAX does not fit in a signed 64-bit integer.
  const Case cases[] = {
      {"bool", ipc::boolean(true), Number::fromBool(true), Number::Kind::Bool},
      {"int64", ipc::int64(-5'000'000'000), Number::fromInt64(-5'000'000'000), Number::Kind::Int64},
      {"uint64", ipc::uint64(UINT64_MAX), Number::fromUInt64(UINT64_MAX), Number::Kind::UInt64},
      {"double", ipc::float64(2.5), Number::fromDouble(2.5), Number::Kind::Double},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto v = ipc::toValue(c.object);
    // Must be fatal, since the next lines dereference both the optional and the number.
    ASSERT_TRUE(v && v->number());
    EXPECT_EQ(*v, c.expected);
    // Checked separately, so the test does not depend on whether value equality looks at the kind.
    EXPECT_EQ(v->number()->kind(), c.kind);
  }
  EXPECT_EQ(ipc::toValue(ipc::null()), Value(core::Null{}));
  EXPECT_EQ(ipc::toValue(ipc::text("Tx Power")), Value("Tx Power"));
  EXPECT_EQ(ipc::toValue(ipc::data(bytes, sizeof bytes)), Value(core::Data{0x00, 0xff, 0x10}));
  // A null pointer with length zero makes an empty data object, which is different from the empty
  // handle tested next.
  EXPECT_EQ(ipc::toValue(ipc::data(nullptr, 0)), Value(core::Data{}));
  EXPECT_FALSE(ipc::toValue(ipc::Object()));
}

TEST(IpcConvertTest, NestedDictionariesAndArrays) {
  ipc::Object inner = ipc::dictionary();
  inner.set("dl_bw", ipc::int64(3));
  ipc::Object list = ipc::array();
  list.append(ipc::int64(1));
  list.append(inner);
  ipc::Object outer = ipc::dictionary();
  outer.set("list", list);
  // The same object now sits in two places. That is sharing, not a cycle, so it is accepted and
  // converts to two equal dictionaries.
  outer.set("inner", inner);
  outer.set("kKeyPayload", ipc::data("\x01\x02", 2));

  core::Dictionary innerValue{{"dl_bw", Number::fromInt64(3)}};
  core::Dictionary expected{
      {"list", core::Array{Number::fromInt64(1), innerValue}},
      {"inner", innerValue},
      {"kKeyPayload", core::Data{1, 2}},
  };
  EXPECT_EQ(ipc::toDictionary(outer), expected);
  // And back: the value type's dictionary becomes the same IPC dictionary.
  EXPECT_EQ(ipc::toDictionary(ipc::fromValue(Value(expected))), expected);
}

TEST(IpcConvertTest, NonDictionaryGivesEmptyDictionary) {
  EXPECT_TRUE(ipc::toDictionary(ipc::Object()).empty());
  EXPECT_TRUE(ipc::toDictionary(ipc::null()).empty());
  EXPECT_TRUE(ipc::toDictionary(ipc::int64(1)).empty());
  ipc::Object list = ipc::array();
  // With an element inside, the empty result below must come from the type and not from an empty
  // array.
  list.append(ipc::int64(1));
  EXPECT_TRUE(ipc::toDictionary(list).empty());
}

TEST(IpcObjectTest, DictionaryKeepsInsertionOrderAndSharesThroughCopies) {
  ipc::Object d = ipc::dictionary();
  ipc::Object alias = d;
  d.set("kKeyAppID", ipc::int64(2));
  d.set("kKeyPayloadType", ipc::int64(0));
  alias.set("kKeyAppID", ipc::int64(7));  // replaces in place
  // The replaced key stays first; removing and reinserting it would have put it last.
  EXPECT_EQ(d.keys(), (std::vector<std::string>{"kKeyAppID", "kKeyPayloadType"}));
  EXPECT_EQ(d.get("kKeyAppID").int64Value(), 7);
  EXPECT_FALSE(d.get("missing"));
  EXPECT_FALSE(d.get("kKeyAppID").text());
  EXPECT_FALSE(d.set("x", ipc::Object()));
  // A scalar refuses entries even when the value itself is a valid object.
  EXPECT_FALSE(ipc::int64(1).set("x", ipc::null()));
}

TEST(IpcObjectTest, RefusesCycles) {
  ipc::Object d = ipc::dictionary();
  ipc::Object list = ipc::array();
  EXPECT_TRUE(d.set("list", list));
  EXPECT_FALSE(d.set("self", d));
  // The list is already inside d, so this would close the loop d, list, d: an indirect cycle,
  // unlike the direct one above.
  EXPECT_FALSE(list.append(d));
  EXPECT_EQ(list.count(), 0u);
}

TEST(IpcObjectTest, DataCreationFailsWhenArmed) {
  ipc::failNextDataCreationForTesting();
  EXPECT_FALSE(ipc::data("ab", 2));
  ipc::Object next = ipc::data("ab", 2);
  ASSERT_TRUE(next);
  EXPECT_EQ(*next.bytes(), (core::Data{'a', 'b'}));

  // A service's own conversion never takes a failure meant for data().
  ipc::failNextDataCreationForTesting();
  // fromValue() makes its data through detail::makeData(), which does not touch the armed count.
  // The failure is therefore still there for the data() call that follows.
  EXPECT_TRUE(ipc::fromValue(Value(core::Data{1})).bytes());
  EXPECT_FALSE(ipc::data("a", 1));
}

}  // namespace
