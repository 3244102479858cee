/*
 * Finds the container or a bare top-level block in the input and sends each block to the reader of
 * its kind. Sizes are checked before a block is dispatched or skipped, and dispatch_block leaves
 * the input at the block's end even if the reader stopped early, which is what keeps the next
 * header aligned.
 */
#include "tools/calibration_loader/BlockWalk.h"

#include "tools/calibration_loader/BlockKinds.h"
#include "tools/calibration_loader/Tool.h"

namespace loader {

namespace {

constexpr const char* kWalkName = "read_blocks";

[[noreturn]] void not_well_formed(Tool& t, const char* who) {
  t.error_exit("%s: input data not well-formed.", who);
}

bool is_container(std::uint32_t name) {
  return name == container_name || name == swapped(container_name);
}

// A reader that leaves part of its payload unread has the rest skipped, so
// the next header is always read where the block ends.
void skip_rest(Tool& t, const block_header& h, std::uint64_t start) {
  std::uint64_t end = start + payload_words(h) * 4;
  std::uint64_t at = input_position(t);
  if (at < end) skip_bytes(t, end - at);
}

}  // namespace

void dispatch_block(Tool& t, const block_header& h) {
  const block_kind* kind = find_block_kind(h.name);
  // A boot action skips only the kinds marked for it.
  bool skipped = !kind || !kind->reader || (kind->skipped_in_boot_action && t.run.has(boot_action));
  if (skipped) {
    skip_block(t, h);
    return;
  }
  std::uint64_t start = input_position(t);
  kind->reader(t, h);
  skip_rest(t, h, start);
}

void walk_blocks(Tool& t, const block_header& holder, const char* who,
                 const std::function<void(const block_header&)>& each) {
  std::uint64_t remaining = payload_words(holder);
  while (remaining != 0) {
    block_header inner = read_header(t);
    // Comparing with what remains also keeps the unsigned subtraction below from wrapping. The
    // minimum of 3 makes every round shrink the remainder, so the loop ends.
    if (inner.size < header_words || inner.size > remaining) not_well_formed(t, who);
    each(inner);
    remaining -= inner.size;
  }
}

void read_blocks(Tool& t) {
  for (;;) {
    block_header h = read_header(t);
    // payload_words gives 0 for such a size, so without this check the block would pass as an
    // empty one.
    if (h.size < header_words) not_well_formed(t, kWalkName);
    if (is_container(h.name)) {
      walk_blocks(t, h, kWalkName, [&t](const block_header& inner) { dispatch_block(t, inner); });
      return;
    }
    const block_kind* kind = find_block_kind(h.name);
    if (kind && kind->top_level) {
      dispatch_block(t, h);
      return;
    }
    skip_block(t, h);
  }
}

}  // namespace loader
