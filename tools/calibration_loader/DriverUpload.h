#pragma once
// One set-block request to the display driver with a record and its
// scalars; answers the driver's result (0 is success).

#include <cstdint>
#include <initializer_list>

#include "platform/core/Value.h"

namespace loader {

class Tool;

std::uint32_t set_block(Tool& t, std::uint32_t selector, const core::Data& record,
                        std::initializer_list<std::uint32_t> scalars = {});

}  // namespace loader
