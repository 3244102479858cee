/*
 * Maps a block's four-character name to the function that reads it and to two rules: whether the
 * kind may stand alone at the top level, and whether a boot action skips it. Lookups go through a
 * replaceable view that starts out on the built-in table, while block_kinds() returns the built-in
 * table even after a swap.
 */
#include "tools/calibration_loader/BlockKinds.h"

#include "tools/calibration_loader/BlockReaders.h"

namespace loader {

namespace {

// name, other name, reader, top level, skipped in a boot action
constexpr block_kind kKinds[] = {
    {fourcc("BCAL"), 0, read_bcal, true, true},
    {fourcc("BLAH"), 0, read_blah, true, false},
    {fourcc(" PRC"), 0, read_prc, false, false},
    {fourcc("LCOD"), 0, read_lcod, false, false},
    {fourcc("  CA"), 0, read_ca, false, false},
    {fourcc("CDFD"), 0, read_cdfd, false, false},
    {fourcc("HGOD"), 0, read_hgod, false, false},
    {fourcc("3LUT"), 0, read_3lut, false, false},
    {fourcc("CLUT"), 0, read_clut, false, false},
    {fourcc("3EDG"), 0, read_3edg, false, false},
    {fourcc("BINT"), 0, read_bint, false, false},
    {fourcc("DNIT"), 0, read_dnit, false, false},
    {fourcc("SPUC"), fourcc("CUPS"), read_spuc, false, false},
    {fourcc("BLSP"), 0, read_blsp, false, true},
    {fourcc("PSFA"), 0, read_psf, false, false},
    {fourcc("PSFM"), 0, read_psf, false, false},
};

// A span owns nothing, so an array given to use_block_kinds must outlive the lookups made through
// it.
std::span<const block_kind> active_kinds = kKinds;

}  // namespace

std::span<const block_kind> block_kinds() {
  return kKinds;
}

// The first matching row wins. The test for 0 keeps a block whose name word is 0 from matching the
// rows that have no second code.
const block_kind* find_block_kind(std::uint32_t name) {
  for (const auto& kind : active_kinds)
    if (kind.name == name || (kind.other_name != 0 && kind.other_name == name)) return &kind;
  return nullptr;
}

namespace test_hooks {

void use_block_kinds(std::span<const block_kind> kinds) {
  active_kinds = kinds;
}

void restore_block_kinds() {
  active_kinds = kKinds;
}

}  // namespace test_hooks

}  // namespace loader
