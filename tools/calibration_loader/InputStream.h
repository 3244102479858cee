#pragma once
// The input of a pass: a file, standard input or store data in memory.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace loader {

class input_stream {
 public:
  virtual ~input_stream() = default;
  // Reads up to `n` bytes; fewer only at the end of the input.
  virtual std::size_t read(void* buffer, std::size_t n) = 0;
  // The bytes left, where the input knows them.
  virtual std::optional<std::uint64_t> remaining() const { return std::nullopt; }
};

}  // namespace loader
