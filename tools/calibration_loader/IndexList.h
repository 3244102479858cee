#pragma once
// A sorted, duplicate-free list of 32-bit key values with a fixed capacity,
// which turns the key values of a table family into grid positions.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace loader {

class Tool;

class index_list {
 public:
  enum class order { unsigned_values, signed_values };

  index_list(std::size_t capacity, order o) : capacity_(capacity), order_(o) {}

  // Adds the value in its place; a value already held changes nothing, a
  // new one beyond the capacity is "Too many index values for CLUT tables".
  void add(Tool& t, std::uint32_t value);
  std::optional<std::uint32_t> position(std::uint32_t value) const;
  bool holds(std::uint32_t value) const { return position(value).has_value(); }

  std::size_t count() const { return values_.size(); }
  std::size_t capacity() const { return capacity_; }
  const std::vector<std::uint32_t>& values() const { return values_; }
  std::uint32_t operator[](std::size_t i) const { return values_[i]; }

 private:
  bool before(std::uint32_t a, std::uint32_t b) const;

  std::size_t capacity_;
  order order_;
  std::vector<std::uint32_t> values_;
};

}  // namespace loader
