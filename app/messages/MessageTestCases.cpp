/*
 * Runs tables of payloads against message classes looked up by name. Hex text becomes bytes, a new
 * message reads them, and its dictionary, the bytes it writes back and the lines it logs are
 * compared with the case. The value builders give each expected number an explicit kind, which
 * sameValue then checks along with the number itself. A log capture belongs to one case and has to
 * start before the read whose lines are compared.
 */
#include "app/messages/MessageTestCases.h"

#include <gmock/gmock.h>

#include <sstream>

#include "app/messages/MessageRegistry.h"
#include "app/messages/MessageTestSupport.h"
#include "platform/log/Capture.h"

namespace messages::testing {

// Bytes must be separated by whitespace: "08 7B" gives two bytes, while "087B" is one token, of
// which the cast keeps 7B. Empty text gives no bytes, and a token that does not start as a hex
// number makes std::stoul throw.
core::Data hex(std::string_view text) {
  core::Data out;
  std::istringstream in{std::string(text)};
  for (std::string byte; in >> byte;) {
    out.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
  }
  return out;
}

std::string hexOf(const core::Data& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
  return out;
}

// Low groups of seven bits go first, and the cast drops everything above the eighth bit. 300 is
// 0x12C: the first byte is AC, then 2 is left and ends the number as 02. Zero still gives one
// byte.
core::Data varint(std::uint64_t v) {
  core::Data out;
  while (v >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

core::Data operator+(core::Data a, const core::Data& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

core::Value u32(std::uint32_t v) {
  return core::Number::fromUInt32(v);
}
core::Value u64(std::uint64_t v) {
  return core::Number::fromUInt64(v);
}
core::Value i32(std::int32_t v) {
  return core::Number::fromInt32(v);
}
core::Value boolean(bool v) {
  return core::Number::fromBool(v);
}
core::Value bytes(std::string_view text) {
  return hex(text);
}
core::Value u32s(std::initializer_list<std::uint32_t> values) {
  core::Array out;
  for (std::uint32_t v : values) out.push_back(u32(v));
  return out;
}
core::Value i32s(std::initializer_list<std::int32_t> values) {
  core::Array out;
  for (std::int32_t v : values) out.push_back(i32(v));
  return out;
}
core::Value list(std::initializer_list<core::Value> values) {
  return core::Array(values);
}
core::Value dict(core::Dictionary d) {
  return d;
}

namespace {

const char* kindName(core::Number::Kind kind) {
  switch (kind) {
    case core::Number::Kind::Bool:
      return "bool";
    case core::Number::Kind::Int32:
      return "int32";
    case core::Number::Kind::UInt32:
      return "uint32";
    case core::Number::Kind::Int64:
      return "int64";
    case core::Number::Kind::UInt64:
      return "uint64";
    case core::Number::Kind::Float:
      return "float";
    case core::Number::Kind::Double:
      return "double";
  }
  return "?";
}

}  // namespace

::testing::AssertionResult sameValue(const core::Value& actual, const core::Value& expected,
                                     const std::string& path) {
  auto differ = [&](const std::string& why) {
    return ::testing::AssertionFailure()
           << "at '" << path << "': " << why << "\n  actual: " << core::description(actual)
           << "\n  expected: " << core::description(expected);
  };
  // Equal types are what allow the branches below to dereference the expected side without a check
  // of their own.
  if (actual.type() != expected.type()) return differ("types differ");
  if (const core::Number* n = actual.number()) {
    if (n->kind() != expected.number()->kind()) {
      return differ(std::string(kindName(n->kind())) + " in place of " +
                    kindName(expected.number()->kind()));
    }
    if (!(*n == *expected.number())) return differ("numbers differ");
    return ::testing::AssertionSuccess();
  }
  if (const core::Array* a = actual.array()) {
    const core::Array& e = *expected.array();
    if (a->size() != e.size()) return differ("lengths differ");
    for (std::size_t i = 0; i < a->size(); ++i) {
      auto r = sameValue((*a)[i], e[i], path + "[" + std::to_string(i) + "]");
      if (!r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (const core::Dictionary* d = actual.dictionary()) {
    const core::Dictionary& e = *expected.dictionary();
    // Missing keys are looked for first and surplus ones in the next loop, so e.at(key) there has
    // its key. The path grows on the way down, to /tai_list[0]/tac for instance.
    for (const auto& [key, value] : e) {
      if (!d->count(key)) return differ("no key " + key);
    }
    for (const auto& [key, value] : *d) {
      if (!e.count(key)) return differ("unexpected key " + key);
      auto r = sameValue(value, e.at(key), path + "/" + key);
      if (!r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (!(actual == expected)) return differ("values differ");
  return ::testing::AssertionSuccess();
}

core::Value withLists(std::string_view className, core::Dictionary d) {
  for (const FieldForTest& f : declaredFieldsForTest(className)) {
    // try_emplace leaves a list that the case spells out. Only the top level is filled in; lists
    // within nested dictionaries have to be written in the case.
    if (f.repeatedScalar) d.try_emplace(std::string(f.key), core::Array{});
  }
  return d;
}

void expectWire(const std::vector<WireCase>& cases) {
  for (const WireCase& c : cases) {
    SCOPED_TRACE(std::string(c.className) + " <" + c.bytes + ">");
    const PBCodableClass* messageClass = MessageRegistry::classNamed(c.className);
    if (messageClass == nullptr) {
      ADD_FAILURE() << "no class " << c.className;
      continue;
    }
    const core::Data payload = hex(c.bytes);
    const auto m = messageClass->create();
    // readFrom is called directly because fromData would give no message for a failed read, and
    // the fields read up to the failure are compared too.
    PBDataReader reader(payload);
    oslog::Capture capture;
    EXPECT_EQ(m->readFrom(reader), c.ok);
    EXPECT_TRUE(sameValue(m->dictionaryRepresentation(), withLists(c.className, c.dictionary)));
    // The expected text goes through hex and hexOf as well, so its spacing and letter case do not
    // matter.
    EXPECT_EQ(hexOf(m->data()), hexOf(hex(c.written.value_or(c.bytes))));
    EXPECT_EQ(capture.defaultLogTexts(), c.logs);
    // Read once more the way the app does; what it logs again is not looked at.
    EXPECT_EQ(messageClass->fromData(payload) != nullptr, c.ok);
  }
}

void expectWrappedReadAsBare(const std::vector<WrappedCase>& cases) {
  for (const WrappedCase& c : cases) {
    SCOPED_TRACE(std::string(c.className));
    const PBCodableClass* messageClass = MessageRegistry::classNamed(c.className);
    // This assertion leaves the function, so the cases after a failing one are not run, unlike in
    // expectWire.
    ASSERT_NE(messageClass, nullptr);
    const core::Data inner = hex(c.inner);
    const auto bare = messageClass->fromData(inner);
    ASSERT_NE(bare, nullptr);
    // Started after the bare read, so that exactly one line, the wrapper's, is expected.
    oslog::Capture capture;
    // The ID is widened before the shift so that no high bit of the key is lost; 2 is the wire
    // type of a length-prefixed field.
    const auto wrapped = messageClass->fromData(varint((std::uint64_t{c.metricId} << 3) | 2) +
                                                varint(inner.size()) + inner);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_TRUE(wrapped->isEqual(*bare));
    EXPECT_EQ(wrapped->dictionaryRepresentation(), bare->dictionaryRepresentation());
    EXPECT_EQ(wrapped->data(), bare->data());
    EXPECT_THAT(capture.defaultLogTexts(), ::testing::ElementsAre(c.logged));
  }
}

void expectLookups(const std::vector<LookupCase>& cases) {
  for (const LookupCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

}  // namespace messages::testing
