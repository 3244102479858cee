/*
 * Turns a packed four-character channel code into a bit mask, taking one byte at a time.
 */
#include "tools/calibration_loader/ChannelCode.h"

#include "tools/calibration_loader/Tool.h"

namespace loader {

std::uint16_t channel_mask(Tool& t, std::uint32_t code) {
  std::uint16_t mask = 0;
  // The loop ends when no set bits remain, so a code of 0 gives an empty mask. A code with R and B
  // gives 1 | 4 = 5.
  for (std::uint32_t rest = code; rest != 0; rest >>= 8) {
    switch (rest & 0xFF) {
      case 'R':
        mask |= red_channel;
        break;
      case 'G':
        mask |= green_channel;
        break;
      case 'B':
        mask |= blue_channel;
        break;
      case ' ':
        break;
      default:
        t.error_exit("Illegal channel code");
    }
  }
  return mask;
}

}  // namespace loader
