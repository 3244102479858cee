/*
 * Answers the display calls in memory. A handle is tied to the Framebuffer that made it, and the
 * service and set-block calls refuse one of another owner. A set-block call is copied into a
 * SetBlockCall, takes a scripted result if one waits for its selector, goes to record and then to
 * onSetBlock, and stays in calls_ while keepsCalls is set.
 */
#include "platform/display/Framebuffer.h"

#include <algorithm>
#include <cstring>

struct IOVelmarDisplay {
  const display::Framebuffer* owner;
};

namespace display {

namespace {

// The driver copies no more than this from the address of a request.
constexpr std::uint64_t kMaxPointedBytes = 256u << 20;

std::uint64_t readLittleEndian(const std::uint8_t* p, std::size_t width) {
  std::uint64_t v = 0;
  // Goes from the last byte to the first, so the bytes 10 02 00 00 give 0x210 whatever the host's
  // byte order.
  for (std::size_t i = width; i-- > 0;) v = (v << 8) | p[i];
  return v;
}

// The address is read directly in this process, so the caller must keep the bytes readable until
// the call returns. No value means that the selector has no layout or the request is too short for
// its fields; empty data means a null address, a zero length or a length above the limit.
std::optional<core::Data> copyPointed(std::uint32_t selector, const core::Data& request) {
  auto layout = pointedDataOf(selector);
  if (!layout) return std::nullopt;
  // Both fields must lie wholly inside the request: selector 45 needs 280 bytes (272 + 8),
  // selector 35 needs 360 (352 + 8).
  if (request.size() < layout->addressOffset + 8 ||
      request.size() < layout->lengthOffset + layout->lengthWidth)
    return std::nullopt;
  std::uint64_t address = readLittleEndian(request.data() + layout->addressOffset, 8);
  std::uint64_t length =
      readLittleEndian(request.data() + layout->lengthOffset, layout->lengthWidth);
  if (address == 0 || length > kMaxPointedBytes) return core::Data{};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(address));
  return core::Data(bytes, bytes + length);
}

}  // namespace

std::optional<PointedData> pointedDataOf(std::uint32_t selector) {
  switch (selector) {
    case 35:  // LatLeak configuration: the packed stream
      return PointedData{344, 352, 8};
    case 45:  // BCAL request: its data
      return PointedData{272, 268, 4};
    case 51:  // PSF request: its data copy
      return PointedData{40, 32, 4};
    default:
      return std::nullopt;
  }
}

Framebuffer::Framebuffer() = default;
Framebuffer::~Framebuffer() = default;

std::uint32_t Framebuffer::IOVelmarGetMainDisplay(IOVelmarDisplayRef* display) {
  *display = nullptr;
  if (faults.connectResult != 0) return faults.connectResult;
  if (faults.noHandle) return kIOVelmarSuccess;
  *display = new IOVelmarDisplay{this};
  ++open_;
  return kIOVelmarSuccess;
}

RegistryEntry Framebuffer::IOVelmarGetServiceObject(IOVelmarDisplayRef display) const {
  if (!display || display->owner != this) return kNoEntry;
  return service_;
}

std::uint32_t Framebuffer::IOVelmarSetBlock(IOVelmarDisplayRef display, std::uint32_t selector,
                                            const void* data, std::uint32_t size,
                                            const std::uint32_t* scalars,
                                            std::uint32_t scalarCount) {
  if (!display || display->owner != this) return kIOVelmarNoDevice;
  if ((size != 0 && !data) || (scalarCount != 0 && !scalars)) return kIOVelmarBadArgument;
  SetBlockCall call;
  call.selector = selector;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (size != 0) call.data.assign(bytes, bytes + size);
  if (scalarCount != 0) call.scalars.assign(scalars, scalars + scalarCount);
  call.pointed = copyPointed(selector, call.data);
  // The first match is the oldest result scripted for this selector, and erasing it makes it count
  // once; results for other selectors keep their order.
  auto it = std::find_if(scripted_.begin(), scripted_.end(),
                         [&](const auto& s) { return s.first == selector; });
  if (it != scripted_.end()) {
    call.result = it->second;
    scripted_.erase(it);
  }
  // record sees the scripted result; if it fails, kIOVelmarIOError replaces that result for
  // onSetBlock, calls_ and the caller.
  if (record && !record(call)) call.result = kIOVelmarIOError;
  if (onSetBlock) onSetBlock(call);
  std::uint32_t result = call.result;
  if (keepsCalls) calls_.push_back(std::move(call));
  return result;
}

void Framebuffer::IOVelmarRelease(IOVelmarDisplayRef display) {
  if (!display) return;
  delete display;
  --open_;
}

void Framebuffer::scriptResult(std::uint32_t selector, std::uint32_t result, unsigned times) {
  for (unsigned i = 0; i < times; ++i) scripted_.emplace_back(selector, result);
}

std::vector<SetBlockCall> Framebuffer::callsWith(std::uint32_t selector) const {
  std::vector<SetBlockCall> matching;
  for (const auto& c : calls_)
    if (c.selector == selector) matching.push_back(c);
  return matching;
}

}  // namespace display
