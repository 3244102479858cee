/*
 * Forwards one record and its scalars to the display driver and returns the driver's result
 * unchanged.
 */
#include "tools/calibration_loader/DriverUpload.h"

#include "tools/calibration_loader/Tool.h"

namespace loader {

std::uint32_t set_block(Tool& t, std::uint32_t selector, const core::Data& record,
                        std::initializer_list<std::uint32_t> scalars) {
  // An empty scalar list goes out as a null pointer with count 0.
  return t.platform.framebuffer.IOVelmarSetBlock(
      t.run.display, selector, record.data(), static_cast<std::uint32_t>(record.size()),
      scalars.size() ? scalars.begin() : nullptr, static_cast<std::uint32_t>(scalars.size()));
}

}  // namespace loader
