#pragma once
// The read position inside the payload being decoded. Reads never leave the
// payload: one that would answers 0 and marks the cursor as overrun.

#include <cstddef>
#include <cstdint>

namespace calibration_parser {

class PayloadCursor {
 public:
  PayloadCursor() = default;
  PayloadCursor(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // The 1 to 4 byte value at offset of the payload (not the cursor).
  std::uint32_t at(std::size_t offset, unsigned width);
  // The value at the cursor, which then moves on by width.
  std::uint32_t next(unsigned width);
  std::uint8_t u8() { return static_cast<std::uint8_t>(next(1)); }
  std::uint16_t u16() { return static_cast<std::uint16_t>(next(2)); }
  std::uint32_t u32() { return next(4); }

  // Whether [offset, offset + length) lies inside the payload.
  bool holds(std::uint64_t offset, std::uint64_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }

  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool overrun() const { return overrun_; }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t position_ = 0;
  bool overrun_ = false;
};

}  // namespace calibration_parser
