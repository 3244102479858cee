/*
 * Reads an open C file, which the destructor closes, and works out how much of it is left.
 */
#include "tools/calibration_loader/FileStream.h"

#include <sys/stat.h>

namespace loader {

file_stream::~file_stream() {
  std::fclose(file_);
}

std::size_t file_stream::read(void* buffer, std::size_t n) {
  return std::fread(buffer, 1, n, file_);
}

std::optional<std::uint64_t> file_stream::remaining() const {
  struct stat st {};
  if (::fstat(::fileno(file_), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // With 30 bytes read from a 100-byte file the answer is 70; a failed ftell gives -1 and so no
  // answer.
  long at = std::ftell(file_);
  if (at < 0 || at > st.st_size) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size - at);
}

}  // namespace loader
