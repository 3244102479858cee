#pragma once
// The readable record of one set-block call, as the device folder's upload
// log holds it:
//   SetBlock selector 4: 212 bytes, scalars {0, 1}, result 0x0
//     0000  01 00 00 00 02 00 00 00 ...
//   pointed data: 1024 bytes
//     0000  ...
// 16 bytes per line, offsets in hex.

#include <string>

#include "platform/display/Framebuffer.h"

namespace display {

std::string formatSetBlockCall(const SetBlockCall& call);

}  // namespace display
