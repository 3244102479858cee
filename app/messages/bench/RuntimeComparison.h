#pragma once
// The benchmarks of the runtime comparison, by operation, runtime and payload.

#include <string>
#include <vector>

#include "app/messages/bench/ComparisonPayloads.h"

enum class Operation { Decode, Dictionary, Encode };
enum class Runtime { Ours, Standard };

std::string comparisonName(Operation operation, Runtime runtime, const std::string& payload);
// The benchmark that runs both runtimes in turns and counts their "ratio".
std::string pairedName(Operation operation, const std::string& payload);
// The middle value (NaN for none).
double median(std::vector<double> values);

// Registers every benchmark of every payload; the payloads, in table order.
std::vector<ComparisonPayload> registerComparisons();
