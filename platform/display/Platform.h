#pragma once
// Everything of the device that the display calibration loader reaches:
// system settings, the driver registry, the framebuffer, the factory data
// store and the files. Tests fill one in memory; DeviceFolder.h loads one
// from a device folder. The device-property answers come from
// platform/device.

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "platform/core/Value.h"
#include "platform/display/FactoryStore.h"
#include "platform/display/FileSystem.h"
#include "platform/display/Framebuffer.h"
#include "platform/display/Registry.h"
#include "platform/display/SystemInfo.h"

namespace display {

// Registry classes of the services the loader looks for.
inline constexpr const char* kFramebufferServiceClass = "IOVelmarFramebuffer";
inline constexpr const char* kNvramServiceClass = "IODTNVRAM";

struct Platform {
  SystemInfo system;
  Registry registry;
  Framebuffer framebuffer;
  FactoryStore store;
  FileSystem files;

  // The core object library's mutable dictionary, or nothing when it
  // cannot be made.
  std::optional<core::Dictionary> createMutableDictionary() const {
    if (failDictionaryCreate) return std::nullopt;
    return core::Dictionary{};
  }
  bool failDictionaryCreate = false;

  // The C library's sleep; tests put a recorder in its place.
  std::function<void(unsigned seconds)> sleep = [](unsigned seconds) {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
  };
};

}  // namespace display
