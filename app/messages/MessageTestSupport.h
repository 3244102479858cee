#pragma once
// For tests, fuzzing and benchmarks: generated with the classes, from the
// same schemas.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/pb/PBCodable.h"

// Sets every field of the message: each scalar to a value unlike its
// default (enums to their last declared value), bytes and texts, every
// message field to a filled element, two filled elements in every repeated
// message field and three values in every repeated scalar field. NO for a
// class the generator did not write.
bool fillForTest(PBCodable& message);

struct FieldForTest {
  std::string_view key;  // the dictionary key
  std::uint32_t number;
  bool repeated;
  bool repeatedScalar;
};

// The fields the class declares, in ascending field number; empty for an
// unknown class.
const std::vector<FieldForTest>& declaredFieldsForTest(std::string_view className);
