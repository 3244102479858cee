#pragma once
// The readers of the block kinds, each in a file of its own; BlockKinds.cpp
// names each one in its row of the dispatch table.

#include "tools/calibration_loader/BlockStream.h"

namespace loader {

class Tool;

void read_prc(Tool& t, const block_header& h);
void read_lcod(Tool& t, const block_header& h);
void read_ca(Tool& t, const block_header& h);
void read_cdfd(Tool& t, const block_header& h);
void read_hgod(Tool& t, const block_header& h);
void read_3lut(Tool& t, const block_header& h);
void read_clut(Tool& t, const block_header& h);
void read_3edg(Tool& t, const block_header& h);
void read_bint(Tool& t, const block_header& h);
void read_dnit(Tool& t, const block_header& h);
void read_spuc(Tool& t, const block_header& h);
// Blocks read whole by the calibration parser.
void read_bcal(Tool& t, const block_header& h);
void read_blah(Tool& t, const block_header& h);
void read_blsp(Tool& t, const block_header& h);
void read_lcod_v3(Tool& t, const block_header& h);
void read_psf(Tool& t, const block_header& h);

// Reads a CA sub-block's words into `field` (the rest of it zeroed); more
// than `capacity` words, or fewer with `exact`, is "Invalid block length".
void read_ca_array(Tool& t, const block_header& sub, std::uint32_t* field, std::size_t capacity,
                   bool exact, std::uint32_t* length_out);

}  // namespace loader
