/*
 * Passes reads to an istream and returns gcount, so a short read reports the bytes it got.
 */
#include "tools/calibration_loader/ConsoleStream.h"

#include <istream>

namespace loader {

std::size_t console_stream::read(void* buffer, std::size_t n) {
  in_.read(static_cast<char*>(buffer), static_cast<std::streamsize>(n));
  return static_cast<std::size_t>(in_.gcount());
}

}  // namespace loader
