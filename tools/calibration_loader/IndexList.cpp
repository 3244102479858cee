/*
 * Keeps key values unique and sorted, so that a value's place can serve as its grid position. An
 * insertion moves later values up, so positions are final only once the last value is added.
 */
#include "tools/calibration_loader/IndexList.h"

#include <algorithm>

#include "tools/calibration_loader/Tool.h"

namespace loader {

bool index_list::before(std::uint32_t a, std::uint32_t b) const {
  // As signed values 0xFFFFFFFF is -1 and sorts before 0; unsigned it sorts last.
  if (order_ == order::signed_values)
    return static_cast<std::int32_t>(a) < static_cast<std::int32_t>(b);
  return a < b;
}

void index_list::add(Tool& t, std::uint32_t value) {
  // Tested before the capacity, so a repeat is accepted even by a full list.
  if (holds(value)) return;
  if (values_.size() >= capacity_) t.error_exit("Too many index values for CLUT tables");
  auto at = std::find_if(values_.begin(), values_.end(),
                         [&](std::uint32_t held) { return before(value, held); });
  values_.insert(at, value);
}

std::optional<std::uint32_t> index_list::position(std::uint32_t value) const {
  auto it = std::find(values_.begin(), values_.end(), value);
  if (it == values_.end()) return std::nullopt;
  return static_cast<std::uint32_t>(it - values_.begin());
}

}  // namespace loader
