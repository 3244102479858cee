#pragma once
// The input of a pass: a file, standard input or store data in memory.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iosfwd>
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

// A read-only stream over a byte range.
class memory_stream : public input_stream {
 public:
  memory_stream(const std::uint8_t* begin, const std::uint8_t* end) : cursor_(begin), end_(end) {}
  std::size_t read(void* buffer, std::size_t n) override;
  std::optional<std::uint64_t> remaining() const override {
    return static_cast<std::uint64_t>(end_ - cursor_);
  }

 private:
  const std::uint8_t* cursor_;
  const std::uint8_t* end_;
};

// An open file, closed with the stream.
class file_stream : public input_stream {
 public:
  explicit file_stream(std::FILE* file) : file_(file) {}
  ~file_stream() override;
  file_stream(const file_stream&) = delete;
  file_stream& operator=(const file_stream&) = delete;
  std::size_t read(void* buffer, std::size_t n) override;
  std::optional<std::uint64_t> remaining() const override;

 private:
  std::FILE* file_;
};

// The tool's standard input.
class console_stream : public input_stream {
 public:
  explicit console_stream(std::istream& in) : in_(in) {}
  std::size_t read(void* buffer, std::size_t n) override;

 private:
  std::istream& in_;
};

}  // namespace loader
