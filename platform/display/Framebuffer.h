#pragma once
// The framebuffer framework IOVelmar: the main display, its registry
// service and the set-block call that hands calibration blocks to the
// display driver.
//
// Every set-block call is taken as the driver received it: the selector, a
// copy of the data, the scalars and, for the requests that carry the
// address of more data, a copy of the bytes there, taken during the call
// (the caller may free them as soon as it returns). Results are 0 unless
// scripted. The calls are kept in memory only while `keepsCalls` is set
// (tests read them); the device folder keeps them in its upload log.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Value.h"
#include "platform/display/Registry.h"

struct IOVelmarDisplay;
using IOVelmarDisplayRef = IOVelmarDisplay*;

namespace display {

inline constexpr std::uint32_t kIOVelmarSuccess = 0;
inline constexpr std::uint32_t kIOVelmarBusy = 0xE00002D5;
inline constexpr std::uint32_t kIOVelmarNoDevice = 0xE00002C0;
inline constexpr std::uint32_t kIOVelmarBadArgument = 0xE00002C2;
inline constexpr std::uint32_t kIOVelmarIOError = 0xE00002CA;

struct SetBlockCall {
  std::uint32_t selector = 0;
  core::Data data;
  std::vector<std::uint32_t> scalars;
  std::optional<core::Data> pointed;  // the bytes at the address the request carries
  std::uint32_t result = 0;
};

// Where a request of `selector` carries an address and the length of the
// bytes there, if it does.
struct PointedData {
  std::size_t addressOffset;
  std::size_t lengthOffset;
  std::size_t lengthWidth;  // 4 or 8 bytes
};
std::optional<PointedData> pointedDataOf(std::uint32_t selector);

class Framebuffer {
 public:
  Framebuffer();
  ~Framebuffer();
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;

  // The registry entry that the display answers as its service.
  void setService(RegistryEntry service) { service_ = service; }

  std::uint32_t IOVelmarGetMainDisplay(IOVelmarDisplayRef* display);
  RegistryEntry IOVelmarGetServiceObject(IOVelmarDisplayRef display) const;
  std::uint32_t IOVelmarSetBlock(IOVelmarDisplayRef display, std::uint32_t selector,
                                 const void* data, std::uint32_t size, const std::uint32_t* scalars,
                                 std::uint32_t scalarCount);
  void IOVelmarRelease(IOVelmarDisplayRef display);

  // The next `times` calls with `selector` answer `result`, after the
  // results scripted before for it.
  void scriptResult(std::uint32_t selector, std::uint32_t result, unsigned times = 1);
  // The calls since start, while `keepsCalls` is set.
  const std::vector<SetBlockCall>& calls() const { return calls_; }
  std::vector<SetBlockCall> callsWith(std::uint32_t selector) const;
  bool keepsCalls = true;
  int openDisplays() const { return open_; }

  // Hands every set-block call to where it lasts before the call answers;
  // false (it could not be kept) makes the call fail with kIOVelmarIOError.
  std::function<bool(const SetBlockCall&)> record;
  // Told after every set-block call.
  std::function<void(const SetBlockCall&)> onSetBlock;

  struct Faults {
    std::uint32_t connectResult = 0;  // non-zero: the main display does not connect
    bool noHandle = false;            // connects with result 0 but hands no display
  } faults;

 private:
  RegistryEntry service_ = kNoEntry;
  std::vector<SetBlockCall> calls_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> scripted_;  // selector, result
  int open_ = 0;
};

}  // namespace display
