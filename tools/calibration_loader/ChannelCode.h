#pragma once
// Channel codes: four characters, each "R", "G", "B" or a blank, naming the
// colour channels a table is for.

#include <cstdint>

namespace loader {

class Tool;

inline constexpr std::uint16_t red_channel = 1 << 0;
inline constexpr std::uint16_t green_channel = 1 << 1;
inline constexpr std::uint16_t blue_channel = 1 << 2;
inline constexpr std::uint16_t all_channels = red_channel | green_channel | blue_channel;
inline constexpr int channel_count = 3;

// The channel mask of a code, read from its low byte up; any byte but the
// four is "Illegal channel code".
std::uint16_t channel_mask(Tool& t, std::uint32_t code);

}  // namespace loader
