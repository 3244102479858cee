#pragma once
// A sorted, duplicate-free list of key values with a fixed capacity; a key's
// position in the list is its grid position in the driver's tables.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace calibration_parser {

template <typename T, std::size_t Capacity>
class IndexList {
 public:
  // False only for a new value when the list is full; a value already held
  // is accepted as it is.
  bool add(T value) {
    auto end = values_.begin() + count_;
    auto at = std::lower_bound(values_.begin(), end, value);
    if (at != end && *at == value) return true;
    if (count_ == Capacity) return false;
    std::move_backward(at, end, end + 1);
    *at = value;
    ++count_;
    return true;
  }

  std::optional<std::uint32_t> position(T value) const {
    auto end = values_.begin() + count_;
    auto at = std::lower_bound(values_.begin(), end, value);
    if (at == end || *at != value) return std::nullopt;
    return static_cast<std::uint32_t>(at - values_.begin());
  }

  std::size_t count() const { return count_; }
  // Every slot, the unused ones zero, as the configuration records carry them.
  const std::array<T, Capacity>& slots() const { return values_; }

 private:
  std::array<T, Capacity> values_{};
  std::size_t count_ = 0;
};

}  // namespace calibration_parser
