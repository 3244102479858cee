#pragma once
// The metric-ID tag table that every message reader consults about the field
// number of each key: a key whose number is a metric ID is not decoded as a
// field (the reader reads one varint after it, logs it and goes on with the
// next byte).

#include <cstdint>

#include "platform/core/Value.h"

struct PBCodableClass;

class KBBMetricUtility {
 public:
  // YES when `tag` equals one of the 37 metric IDs of the table; numbers
  // compare by value whatever their kind. The class is not consulted. The
  // table is built on the first call, once, from any thread.
  static bool isValidMetricIdTag(const core::Number& tag, const PBCodableClass* forClass = nullptr);

  // The smallest and the largest metric ID of the table: readers test a
  // field number against this range inline, before any look-up, as no
  // ordinary field number comes near it.
  static constexpr std::uint32_t kSmallestMetricId = 0x0C40C2;
  static constexpr std::uint32_t kLargestMetricId = 0x3CD50D;
};
