#pragma once
// Seed inputs of the loader's fuzz target: an options byte, then a stream.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Value.h"

namespace calstream {

std::vector<std::pair<std::string, core::Data>> fuzzSeeds();

}  // namespace calstream
