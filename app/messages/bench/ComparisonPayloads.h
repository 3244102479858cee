#pragma once
// The payloads that the runtime comparison reads, encoded by our own classes.

#include <string>
#include <vector>

#include "platform/core/Value.h"

struct ComparisonPayload {
  std::string name;       // the label in the benchmark names and the table
  std::string className;  // the message class that reads it
  core::Data bytes;
};

// A full serving-cell report, a 4-carrier aggregation status, a reselection
// report with 64 neighbours, a histogram report with 12 packed arrays of 64
// values and a bearer report with texts and bytes.
std::vector<ComparisonPayload> comparisonPayloads();
