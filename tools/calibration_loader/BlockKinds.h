#pragma once
// The block kinds of the calibration container and the reader of each.
// A kind whose reader is nullptr has no reader yet and is skipped like a
// kind the table lacks.

#include <cstdint>
#include <span>

#include "tools/calibration_loader/BlockStream.h"

namespace loader {

class Tool;

// Reads exactly the block's payload (the header is read already) into the
// pass state, or ends the run with the kind's error.
using block_reader = void (*)(Tool& t, const block_header& h);

struct block_kind {
  std::uint32_t name;
  std::uint32_t other_name;  // a second code accepted for the kind, or 0
  block_reader reader;
  bool top_level;               // may also stand alone at the top level
  bool skipped_in_boot_action;  // not read under --launchd_boot
};

inline constexpr std::uint32_t container_name = fourcc("ADCL");

std::span<const block_kind> block_kinds();
// The kind of a block name, or nullptr.
const block_kind* find_block_kind(std::uint32_t name);

namespace test_hooks {
// Walks use `kinds` in place of the table until restore_block_kinds().
void use_block_kinds(std::span<const block_kind> kinds);
void restore_block_kinds();
}  // namespace test_hooks

}  // namespace loader
