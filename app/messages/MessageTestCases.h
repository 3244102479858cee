#pragma once
// What the message-class tests share: payloads written as hex text, values of
// the number kinds the dictionaries use, a comparison that holds every number
// to its kind, and the runners of payload tables.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Value.h"
#include "platform/pb/PBCodable.h"
#include "platform/pb/PBDataReader.h"

namespace messages::testing {

// -1 as a ten-byte varint, the way negative enum values travel.
inline const std::string kMinusOne = "FF FF FF FF FF FF FF FF FF 01";

// "08 7B 10 05" as bytes.
core::Data hex(std::string_view text);
// The bytes as "08 7B 10 05", for failures that show them.
std::string hexOf(const core::Data& bytes);
core::Data varint(std::uint64_t v);
core::Data operator+(core::Data a, const core::Data& b);

core::Value u32(std::uint32_t v);
core::Value u64(std::uint64_t v);
core::Value i32(std::int32_t v);
core::Value boolean(bool v);
// A bytes value, from hex text.
core::Value bytes(std::string_view text);
core::Value u32s(std::initializer_list<std::uint32_t> values);
core::Value i32s(std::initializer_list<std::int32_t> values);
core::Value list(std::initializer_list<core::Value> values);
core::Value dict(core::Dictionary d);

// Numbers compare by value alone, so a signed 5 would pass for an unsigned
// one; this also holds every number to its kind, at every depth.
::testing::AssertionResult sameValue(const core::Value& actual, const core::Value& expected,
                                     const std::string& path = "");

// The dictionary with an empty array for every repeated scalar field of the
// class that it does not name: those keys are there whatever the payload.
core::Value withLists(std::string_view className, core::Dictionary d);

// Reads the bytes into a new message the way initWithData does, but keeps
// the message whatever the answer.
template <typename T>
std::pair<bool, std::shared_ptr<T>> read(const core::Data& bytes) {
  auto m = std::make_shared<T>();
  PBDataReader reader(bytes);
  const bool ok = m->readFrom(reader);
  return {ok, m};
}

// A payload read into a new message of the class: whether the read succeeds,
// the dictionary it renders (repeated scalar fields may be left out when
// empty), the bytes the message as read writes back and the lines it logs.
struct WireCase {
  std::string_view className;
  std::string bytes;
  core::Dictionary dictionary;
  std::optional<std::string> written = std::nullopt;  // nothing: the payload itself
  std::vector<std::string> logs = {};
  bool ok = true;
};

void expectWire(const std::vector<WireCase>& cases);

// A report wrapped in a field numbered as its metric ID, which reads as the
// bare report and logs the wrapper's key.
struct WrappedCase {
  std::string_view className;
  std::uint32_t metricId;
  std::string_view inner;  // the bare report
  const char* logged;
};

void expectWrappedReadAsBare(const std::vector<WrappedCase>& cases);

// Answers of getters and name lookups, each with what it is.
struct LookupCase {
  const char* what;
  int actual;
  int expected;
};

void expectLookups(const std::vector<LookupCase>& cases);

}  // namespace messages::testing
