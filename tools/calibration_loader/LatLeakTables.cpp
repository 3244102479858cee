// Readers of the five LatLeak block kinds.
#include "tools/calibration_loader/LatLeakTables.h"

#include <algorithm>

#include "tools/calibration_loader/Allocation.h"
#include "tools/calibration_loader/BlockReaders.h"
#include "tools/calibration_loader/ChannelCode.h"
#include "tools/calibration_loader/FixedPoint.h"
#include "tools/calibration_loader/Tool.h"

namespace loader {

namespace {

// Block sizes count 32-bit words and include three header words. Ten is 3 plus the 28 bytes that
// read_lut_fields takes; 2460 is 3 plus 2457 words, which hold one index and 4913 values of 16
// bits, 9828 bytes.
constexpr std::uint32_t k3lutSize = 10;
constexpr std::uint32_t kClutSize = 2460;
constexpr std::uint16_t kMaxBintPoints = 100;
// Equals the length of dnit_brightness and dnit_weight, which read_dnit fills by position, so the
// limit and the arrays must change together.
constexpr std::uint16_t kMaxDnitPoints = 20;

latleak_state& latleak(Tool& t) {
  return t.pass.tables.latleak;
}

struct lut_block {
  std::uint16_t data_version;
  std::uint32_t llc_code;
  std::uint32_t bin;
  std::uint32_t threshold;
  std::uint32_t second_constant;
  std::uint32_t temperature;
  std::uint32_t brightness;
  std::uint16_t mask;
  std::uint16_t curve_index;
  std::uint16_t clut_index;
};

lut_block read_lut_fields(Tool& t) {
  lut_block b;
  b.data_version = read_u16(t);
  b.llc_code = read_u32(t);
  b.bin = read_u32(t);
  b.threshold = whole_to_fixed(read_u16(t));
  b.second_constant = static_cast<std::uint32_t>(tenths_to_fixed_floor(read_u16(t)));
  // The cast to a signed 16-bit value comes first so that tenths below zero survive: 0xFFCD is
  // -51, or -5.1 degrees, where an unsigned reading would give 6548.5.
  b.temperature =
      static_cast<std::uint32_t>(tenths_to_fixed_floor(static_cast<std::int16_t>(read_u16(t))));
  b.brightness = whole_to_fixed(read_u16(t));
  b.mask = channel_mask(t, read_u32(t));
  b.curve_index = read_u16(t);
  b.clut_index = read_u16(t);
  // These 16 bits are read and dropped; they bring the payload to a whole number of words.
  read_u16(t);
  return b;
}

// The first block fixes the four values and later blocks are compared with them. A difference in
// any of the four gives the same message, so a changed threshold is also reported as a data
// version.
void check_constants(Tool& t, latleak_state& ll, const lut_block& b) {
  if (!ll.constants_set) {
    ll.constants_set = true;
    ll.data_version = b.data_version;
    ll.llc_code = b.llc_code;
    ll.threshold = b.threshold;
    ll.second_constant = b.second_constant;
    return;
  }
  if (ll.data_version != b.data_version || ll.llc_code != b.llc_code ||
      ll.threshold != b.threshold || ll.second_constant != b.second_constant)
    t.error_exit("3LUT data version not constant");
}

// Finds the entry for the block's point or makes one with an empty mask. The map points into the
// deque, which works because push_front on a deque leaves existing elements where they are; a
// container that relocates them would leave entry_at dangling.
latleak_entry& entry_for(Tool& t, latleak_state& ll, const lut_block& b) {
  latleak_point point{b.bin, b.temperature, b.brightness};
  if (auto it = ll.entry_at.find(point); it != ll.entry_at.end()) return *it->second;
  return allocating(t, "out of memory", [&]() -> latleak_entry& {
    ll.entries.push_front(latleak_entry{b.bin, b.temperature, b.brightness});
    ll.entry_at[point] = &ll.entries.front();
    return ll.entries.front();
  });
}

}  // namespace

void read_3lut(Tool& t, const block_header& h) {
  if (h.size != k3lutSize) t.error_exit("Bad size for 3LUT");
  lut_block b = read_lut_fields(t);
  if (b.mask == 0) t.error_exit("useless 3LUT table");
  latleak_state& ll = latleak(t);
  ll.bins.add(t, b.bin);
  ll.temperatures.add(t, b.temperature);
  ll.brightnesses.add(t, b.brightness);
  check_constants(t, ll, b);
  latleak_entry& entry = entry_for(t, ll, b);
  // One point may be filled by several blocks with separate channels. Mask 1 followed by mask 2
  // merges into 3, while mask 3 followed by mask 2 overlaps and is refused.
  if (entry.mask & b.mask)
    t.error_exit("Duplicate 3LUT table (bin=%d temp=%d bright=%d chan=%X) found in input.", b.bin,
                 static_cast<std::int32_t>(b.temperature), b.brightness, b.mask);
  entry.mask |= b.mask;
  for (int channel = 0; channel < channel_count; ++channel) {
    if (!(b.mask & (1 << channel))) continue;
    entry.curve_index[channel] = b.curve_index;
    entry.clut_index[channel] = b.clut_index;
  }
}

void read_clut(Tool& t, const block_header& h) {
  clut_table table = allocating(t, "out of memory", [] { return clut_table{}; });
  if (h.size != kClutSize) t.error_exit("Invalid size (%d) for CLUT", h.size);
  table.index = read_u16(t);
  for (auto& v : table.values) v = read_u16(t);
  latleak_state& ll = latleak(t);
  // Indexes must be unique because find_clut stops at the first match.
  if (ll.find_clut(table.index)) t.error_exit("Duplicate CLUT index value (%d)", table.index);
  ll.cluts.push_front(std::move(table));
}

void read_3edg(Tool& t, const block_header& h) {
  edge_curve curve;
  curve.index = read_u16(t);
  std::uint16_t length = read_u16(t);
  allocating(t, "Out of memory", [&] { curve.bytes.resize(length); });
  read_exact(t, curve.bytes.data(), length);
  std::uint16_t padding_bytes = read_u16(t);
  skip_bytes(t, padding_bytes);
  // The 9 is 6 bytes for the three 16-bit fields plus 3 to round up to words. With length 5 and no
  // padding, 14 >> 2 is 3, and the header words make it 6.
  std::uint64_t expected = 3 + ((std::uint64_t{length} + padding_bytes + 9) >> 2);
  if (h.size != expected) t.error_exit("Invalid size (%d) for 3EDG", h.size);
  std::uint64_t read = 6 + std::uint64_t{length} + padding_bytes;
  // Moves to the next word boundary. After 11 bytes one is skipped; after 12 the outer remainder
  // turns 4 into 0.
  skip_bytes(t, (4 - read % 4) % 4);
  latleak_state& ll = latleak(t);
  if (ll.find_curve(curve.index)) t.error_exit("Duplicate 3EDG index value (%d)", curve.index);
  ll.curves.push_front(std::move(curve));
}

void read_bint(Tool& t, const block_header& h) {
  if (h.size <= 4) t.error_exit("invalid size for BINT");
  bint_range range;
  range.low = read_u16(t);
  range.high = read_u16(t);
  std::uint16_t n = read_u16(t);
  // Each point takes one word, 16 bits of brightness and 16 of weight. The other five are the
  // header and two words for low, high, the count and the trailing 16 bits.
  if (h.size != std::uint64_t{n} + 5) t.error_exit("invalid size for BINT");
  if (n < 1 || n > kMaxBintPoints) t.error_exit("invalid point count for BINT");
  allocating(t, "out of memory", [&] {
    range.brightness.reserve(n);
    range.weights.reserve(n);
  });
  for (std::uint16_t i = 0; i < n; ++i) {
    std::uint16_t v = read_u16(t);
    // Points lie strictly between low and high and rise strictly. The test on i keeps back() off
    // an empty vector.
    if (v <= range.low || v >= range.high || (i > 0 && v <= range.brightness.back()))
      t.error_exit("Malformed BINT brightness sequence");
    range.brightness.push_back(v);
  }
  for (std::uint16_t i = 0; i < n; ++i) {
    std::uint16_t w = read_u16(t);
    // Weights may stay equal but not rise.
    if (i > 0 && w > range.weights.back()) t.error_exit("Malformed BINT weight sequence");
    range.weights.push_back(w);
  }
  read_u16(t);
  latleak(t).bints.push_front(std::move(range));
}

void read_dnit(Tool& t, const block_header& h) {
  latleak_state& ll = latleak(t);
  if (ll.dnit_seen) t.error_exit("Multiple DNIT blocks found.");
  ll.dnit_seen = true;
  if (h.size <= 3) t.error_exit("invalid size for DNIT");
  std::uint16_t n = read_u16(t);
  ll.dnit_count = n;
  if (h.size != std::uint64_t{n} + 4) t.error_exit("invalid size for DNIT");
  // Must come before the loops, which write into fixed arrays.
  if (n < 1 || n > kMaxDnitPoints) t.error_exit("invalid point count for DNIT");
  for (std::uint16_t i = 0; i < n; ++i) {
    ll.dnit_brightness[i] = whole_to_fixed(read_u16(t));
    // The comparison is signed, so a whole brightness of 32768 or more counts as negative in
    // 16.16.
    if (i > 0 && static_cast<std::int32_t>(ll.dnit_brightness[i]) <=
                     static_cast<std::int32_t>(ll.dnit_brightness[i - 1]))
      t.error_exit("Malformed DNIT brightness sequence");
  }
  for (std::uint16_t i = 0; i < n; ++i) ll.dnit_weight[i] = whole_to_fixed(read_u16(t));
  read_u16(t);
}

const latleak_entry* latleak_state::find_entry(std::uint32_t bin, std::uint32_t temperature,
                                               std::uint32_t brightness) const {
  // The match is exact in 16.16; no nearby point is substituted.
  auto it = entry_at.find({bin, temperature, brightness});
  return it == entry_at.end() ? nullptr : it->second;
}

const clut_table* latleak_state::find_clut(std::uint16_t index) const {
  auto it =
      std::find_if(cluts.begin(), cluts.end(), [&](const auto& c) { return c.index == index; });
  return it == cluts.end() ? nullptr : &*it;
}

const edge_curve* latleak_state::find_curve(std::uint16_t index) const {
  auto it =
      std::find_if(curves.begin(), curves.end(), [&](const auto& c) { return c.index == index; });
  return it == curves.end() ? nullptr : &*it;
}

}  // namespace loader
