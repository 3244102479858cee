/*
 * Formats the texts for unknown tags and enum values, hashes runs of bytes, and throws the
 * exceptions for wrong classes, bad indices and null elements, each with its message already
 * filled in.
 */
#include "app/messages/MessageSupport.h"

#include <stdexcept>

#include "platform/core/Format.h"
#include "platform/log/Logger.h"

namespace messages::detail {

void logUnknownTag(std::uint32_t field, std::uint64_t value) {
  oslog::defaultLog().log(
      core::format("Unknown tag: %x:%u", field, static_cast<std::uint32_t>(value)));
}

std::string enumText(std::string_view name, std::int32_t value) {
  if (!name.empty()) return std::string(name);
  return core::format("(unknown: %i)", value);
}

// Viewing the bytes as characters makes no copy, and the explicit size keeps zero bytes in the
// hash.
std::uint64_t hashBytes(const core::Data& bytes) {
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::uint64_t hashBytes(const core::Text& text) {
  return std::hash<std::string_view>{}(text);
}

void throwWrongClass(std::string_view expected, std::string_view found) {
  throw std::invalid_argument(core::format("%s expected, %s given", expected, found));
}

void throwIndexOutOfRange(std::uint64_t index, std::uint64_t count) {
  throw std::out_of_range(core::format("idx (%tu) is out of range (%tu)", index, count));
}

void throwArrayIndexOutOfRange(std::uint64_t index, std::uint64_t count) {
  // An empty array has to branch off here: count - 1 would wrap to 2^64 - 1 and give an absurd
  // upper bound. With three elements, index 3 reports [0 .. 2].
  if (count == 0) {
    throw std::out_of_range(core::format("index %tu beyond bounds for empty array", index));
  }
  throw std::out_of_range(core::format("index %tu beyond bounds [0 .. %tu]", index, count - 1));
}

void throwNullElement(std::string_view operation) {
  throw std::invalid_argument(core::format("%s: element cannot be nil", operation));
}

}  // namespace messages::detail
