#pragma once
// The readable record of one set-block call, as the device folder's upload
// log holds it:
//   SetBlock selector 4: 212 bytes, scalars {}, result 0x0
//     PRC configuration: A 2, C 1, B 1 values, 1 polarities, crc32 1c291ca3
//     0000  01 00 00 00 02 00 00 00 ...
//   pointed data: 1024 bytes
//     0000  ...
// 16 bytes per line, offsets in hex. The second line (BlockSummary.h) is
// there for the records the loader sends, at their sizes. The address that
// a request carries (pointedDataOf) is written as "xx xx xx xx xx xx xx xx":
// it differs from run to run, the bytes there follow as the pointed data.
//
// Each run of the loader is framed by two lines:
//   run 2027-01-04T05:45:37Z: IOVMB_KSR_Loader -F, device /path/of/device (K514)
//   run ended with exit status 0
// (the time in UTC, the arguments with control characters escaped, the
// device folder and its device type).

#include <ctime>
#include <span>
#include <string>

#include "platform/display/Framebuffer.h"

namespace display {

std::string formatSetBlockCall(const SetBlockCall& call);

std::string formatRunStart(std::time_t time, std::span<const std::string> args,
                           const std::string& folder, const std::string& deviceType);
std::string formatRunEnd(int exitStatus);

}  // namespace display
