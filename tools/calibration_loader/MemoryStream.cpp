/*
 * Copies from a byte range and moves the cursor on, so repeated reads walk through it.
 */
#include "tools/calibration_loader/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace loader {

std::size_t memory_stream::read(void* buffer, std::size_t n) {
  std::size_t count = std::min(n, static_cast<std::size_t>(end_ - cursor_));
  // An empty range may have null pointers, which memcpy need not accept even for a zero count.
  if (count != 0) std::memcpy(buffer, cursor_, count);
  cursor_ += count;
  return count;
}

}  // namespace loader
