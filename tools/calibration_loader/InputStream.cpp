/*
 * Supplies input bytes from memory, a C file or an istream behind one read call that returns the
 * count delivered.
 */
#include "tools/calibration_loader/InputStream.h"

#include <sys/stat.h>
#include <algorithm>
#include <cstring>
#include <istream>

namespace loader {

std::size_t memory_stream::read(void* buffer, std::size_t n) {
  std::size_t count = std::min(n, static_cast<std::size_t>(end_ - cursor_));
  // An empty input may have null pointers, which memcpy does not allow even for zero bytes.
  if (count != 0) std::memcpy(buffer, cursor_, count);
  cursor_ += count;
  return count;
}

file_stream::~file_stream() {
  std::fclose(file_);
}

std::size_t file_stream::read(void* buffer, std::size_t n) {
  return std::fread(buffer, 1, n, file_);
}

std::optional<std::uint64_t> file_stream::remaining() const {
  struct stat st {};
  if (::fstat(::fileno(file_), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  long at = std::ftell(file_);
  // Both cases would wrap to a huge count in the unsigned subtraction below: a failed ftell, and a
  // position past the end.
  if (at < 0 || at > st.st_size) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size - at);
}

std::size_t console_stream::read(void* buffer, std::size_t n) {
  in_.read(static_cast<char*>(buffer), static_cast<std::streamsize>(n));
  return static_cast<std::size_t>(in_.gcount());
}

}  // namespace loader
