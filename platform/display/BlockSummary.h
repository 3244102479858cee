#pragma once
// A one-line reading of a set-block request for the upload log: what the
// record is, a few of its fields and a CRC-32 of its bytes (and of the bytes
// it points to), so a person can tell the tables of two runs apart without
// reading the hex (the checksum of a request that carries an address counts
// the address as zero). Requests of an unknown selector or size have none.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/display/Framebuffer.h"

namespace display {

std::optional<std::string> summarizeSetBlock(const SetBlockCall& call);

// The CRC-32 (IEEE 802.3) of the bytes.
std::uint32_t crc32(const core::Data& bytes);

}  // namespace display
