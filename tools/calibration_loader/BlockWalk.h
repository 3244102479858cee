#pragma once
// The walk over the blocks of one input.

#include <functional>

#include "tools/calibration_loader/BlockStream.h"

namespace loader {

class Tool;

// Walks the input: skips the blocks before the container (or a bare block
// of a top-level kind), reads that one, and stops after it.
void read_blocks(Tool& t);

// Walks the blocks inside `holder`'s payload, handing each header to
// `each`, which must consume exactly that block's payload. A block larger
// than what remains of the holder (or shorter than its own header) is the
// error "%s: input data not well-formed." with `who`.
void walk_blocks(Tool& t, const block_header& holder, const char* who,
                 const std::function<void(const block_header&)>& each);

// Reads one block of the container by its kind.
void dispatch_block(Tool& t, const block_header& h);

}  // namespace loader
