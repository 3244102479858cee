#pragma once
// The benchmarks of the runtime comparison, by operation, runtime and payload.

#include <string>
#include <vector>

#include "app/messages/bench/ComparisonPayloads.h"

enum class Operation { Decode, Dictionary, Encode };
enum class Runtime { Ours, Standard };

std::string comparisonName(Operation operation, Runtime runtime, const std::string& payload);

// Registers every benchmark of every payload; the payloads, in table order.
std::vector<ComparisonPayload> registerComparisons();
