#pragma once
// The readers of the block kinds, each in a file of its own; BlockKinds.cpp
// names each one in its row of the dispatch table.

#include "tools/calibration_loader/BlockStream.h"

namespace loader {

class Tool;

}  // namespace loader
