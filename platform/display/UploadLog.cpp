/*
 * Turns set-block calls and the start and end of a run into log text; the functions return the
 * finished string and leave writing it to the caller. A call becomes a headline, a summary if
 * there is one, a hex dump of the request and, when call.pointed is set, a dump of those bytes.
 */
#include "platform/display/UploadLog.h"

#include "platform/core/DisplayText.h"
#include "platform/core/Format.h"
#include "platform/display/BlockSummary.h"

namespace display {

namespace {

// The bytes in [hiddenFrom, hiddenFrom + hiddenSize) are written as "xx".
void appendHex(std::string& out, const core::Data& bytes, std::size_t hiddenFrom = 0,
               std::size_t hiddenSize = 0) {
  for (std::size_t at = 0; at < bytes.size(); at += 16) {
    out += core::format("  %04zx ", at);
    for (std::size_t i = at; i < bytes.size() && i < at + 16; ++i) {
      if (i >= hiddenFrom && i < hiddenFrom + hiddenSize) {
        out += " xx";
      } else {
        out += core::format(" %02x", bytes[i]);
      }
    }
    out += '\n';
  }
}

}  // namespace

std::string formatSetBlockCall(const SetBlockCall& call) {
  std::string scalars;
  for (std::size_t i = 0; i < call.scalars.size(); ++i)
    scalars += (i ? ", " : "") + std::to_string(call.scalars[i]);
  std::string out = core::format("SetBlock selector %u: %zu bytes, scalars {%s}, result 0x%x\n",
                                 call.selector, call.data.size(), scalars, call.result);
  if (auto summary = summarizeSetBlock(call)) out += "  " + *summary + "\n";
  auto layout = pointedDataOf(call.selector);
  // Asks for room for the address only, not the length: a request of selector 35 with 352 to 359
  // bytes has its address masked although copyPointed gives nothing for it. For selector 45 the
  // mask covers the first 8 bytes of row 0110, as 272 is 0x110.
  bool hasAddress = layout && call.data.size() >= layout->addressOffset + 8;
  appendHex(out, call.data, hasAddress ? layout->addressOffset : 0, hasAddress ? 8 : 0);
  // Empty pointed data still gets its line with 0 bytes, which tells it from a call without
  // pointed data.
  if (call.pointed) {
    out += core::format("pointed data: %zu bytes\n", call.pointed->size());
    appendHex(out, *call.pointed);
  }
  return out;
}

std::string formatRunStart(std::time_t time, std::span<const std::string> args,
                           const std::string& folder, const std::string& deviceType) {
  std::tm utc{};
  char stamp[32] = "";
  // If the time cannot be converted, stamp stays empty and the run line is still made.
  if (::gmtime_r(&time, &utc)) std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::string words;
  for (const auto& arg : args) words += (words.empty() ? "" : " ") + core::escapedText(arg);
  return core::format("run %s: %s, device %s (%s)\n", stamp, words, core::escapedText(folder),
                      core::escapedText(deviceType));
}

std::string formatRunEnd(int exitStatus) {
  return core::format("run ended with exit status %d\n", exitStatus);
}

}  // namespace display
