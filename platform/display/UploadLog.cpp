/*
 * Builds the text of one call from top to bottom: the header line, the summary if there is one,
 * then the hex dump of the data and of the pointed bytes.
 */
#include "platform/display/UploadLog.h"

#include "platform/core/Format.h"
#include "platform/display/BlockSummary.h"

namespace display {

namespace {

// Twenty bytes give two lines, 0000 with sixteen bytes and 0010 with four; empty data adds none.
void appendHex(std::string& out, const core::Data& bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += 16) {
    out += core::format("  %04zx ", at);
    for (std::size_t i = at; i < bytes.size() && i < at + 16; ++i)
      out += core::format(" %02x", bytes[i]);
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
  appendHex(out, call.data);
  // Tests presence, not size: pointed data of zero bytes still gets its header line.
  if (call.pointed) {
    out += core::format("pointed data: %zu bytes\n", call.pointed->size());
    appendHex(out, *call.pointed);
  }
  return out;
}

}  // namespace display
