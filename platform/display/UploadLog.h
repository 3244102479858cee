#pragma once
// The readable record of one set-block call, as the device folder's upload
// log holds it:
//   SetBlock selector 4: 212 bytes, scalars {}, result 0x0
//     PRC configuration: A 2, C 1, B 1 values, 1 polarities, crc32 1c291ca3
//     0000  01 00 00 00 02 00 00 00 ...
//   pointed data: 1024 bytes
//     0000  ...
// 16 bytes per line, offsets in hex. The second line (BlockSummary.h) is
// there for the records the loader sends, at their sizes.

#include <string>

#include "platform/display/Framebuffer.h"

namespace display {

std::string formatSetBlockCall(const SetBlockCall& call);

}  // namespace display
