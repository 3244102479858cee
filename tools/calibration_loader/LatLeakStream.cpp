// The upload of the LatLeak tables: the packed stream of interpolated,
// de-duplicated colour tables and edge curves, and the configuration record
// that points the driver at it.
#include <algorithm>
#include <vector>

#include "platform/core/Format.h"
#include "tools/calibration_loader/Allocation.h"
#include "tools/calibration_loader/BlockStream.h"
#include "tools/calibration_loader/ChannelCode.h"
#include "tools/calibration_loader/DriverUpload.h"
#include "tools/calibration_loader/FixedPoint.h"
#include "tools/calibration_loader/LatLeakTables.h"
#include "tools/calibration_loader/LatLeakWriter.h"
#include "tools/calibration_loader/LittleEndian.h"
#include "tools/calibration_loader/Tool.h"

namespace loader {

namespace {

constexpr std::uint32_t kSelector = 35;
// The last field of config_record is a 64-bit value at offset 352, which ends at 360.
constexpr std::size_t kConfigBytes = 360;
constexpr std::uint32_t kStreamTag = 0x434C5554;
constexpr std::uint16_t kStreamVersion = 1;
constexpr std::size_t kClutBytes = clut_values * 2;
// Six 16-bit indexes: the curves of the three channels at 0, 2 and 4, and their colour tables at
// 6, 8 and 10.
constexpr std::size_t kEntryBytes = 12;
constexpr std::uint32_t kDefaultBin = 0x500000;  // 80.0
constexpr std::size_t kPropertyRoom = 4096;

// Names the bins to mix, g and g + 1, and the share of the upper one. A weight of 0 takes bin g
// alone, which is also the result for a list with a single bin.
struct bin_choice {
  std::size_t g = 0;
  float weight = 0;
  std::uint32_t u = 0;  // the requested bin within the bin list, 16.16
};

// The (temperature, brightness) positions of the entry table: every
// brightness up to the threshold's for each temperature, all of them for
// the last.
std::vector<std::pair<std::size_t, std::size_t>> entry_order(const latleak_state& ll,
                                                             std::size_t f) {
  // With 3 temperatures, 5 brightnesses and f = 2, the order has 2 + 2 + 5 = 9 positions. A
  // position's index here is also its index in the entry table.
  std::vector<std::pair<std::size_t, std::size_t>> order;
  std::size_t temperatures = ll.temperatures.count();
  for (std::size_t t = 0; t < temperatures; ++t) {
    std::size_t brightnesses = t + 1 == temperatures ? ll.brightnesses.count() : f;
    for (std::size_t b = 0; b < brightnesses; ++b) order.emplace_back(t, b);
  }
  return order;
}

std::size_t stream_capacity(const latleak_state& ll, std::size_t entries) {
  // The leading 8 bytes are the tag, the version and the range count; the other two 2s are the
  // counts of colour tables and curves. Three full colour tables are allowed for each entry, as
  // write_clut writes a table out before it looks for a duplicate. This must grow along with
  // anything added to the stream.
  std::size_t bytes = 8 + 2 + kEntryBytes * entries + kClutBytes * 3 * entries + 2;
  for (const auto& range : ll.bints) bytes += 4 + 6 * range.brightness.size();
  for (const auto& curve : ll.curves) bytes += curve.bytes.size() + 2;
  return bytes;
}

// Each range takes 4 bytes of interval and count, then 4 bytes per brightness and 2 per weight.
// The brightnesses are widened to 16.16, so 100 is stored as 0x640000, while the weights go out as
// read.
void write_bint_ranges(latleak_writer& w, const latleak_state& ll) {
  w.put_u16(static_cast<std::uint16_t>(ll.bints.size()));
  for (const auto& range : ll.bints) {
    w.put_u16(range.interval);
    w.put_u16(static_cast<std::uint16_t>(range.brightness.size()));
    for (std::uint16_t v : range.brightness) w.put_u32(whole_to_fixed(v));
    for (std::uint16_t v : range.weights) w.put_u16(v);
  }
}

const char* llc_property(std::uint32_t code) {
  switch (code) {
    case fourcc(" LLR"):
      return "llc-red";
    case fourcc(" LLG"):
      return "llc-green";
    case fourcc(" LLB"):
      return "llc-blue";
    default:
      return nullptr;
  }
}

// The panel's bin from its 8.24 "llc-*" value, or 80.0.
std::uint32_t panel_bin(Tool& t, std::uint32_t llc_code) {
  // An unknown code, a missing parent, and a property that is absent or not exactly 4 bytes long
  // all lead to the default bin.
  const char* property = llc_property(llc_code);
  if (!property) return kDefaultBin;
  display::Registry& registry = t.platform.registry;
  display::RegistryEntry parent = registry.parentEntry(t.run.service, display::kServicePlane);
  if (parent == display::kNoEntry) return kDefaultBin;
  auto value = registry.copyProperty(parent, property);
  registry.release(parent);
  const core::Data* bytes = value ? value->data() : nullptr;
  if (!bytes || bytes->size() > kPropertyRoom || bytes->size() != 4) return kDefaultBin;
  // The property's bytes are in big-endian order; the first is widened to unsigned before its
  // shift reaches the top bit.
  std::uint32_t raw = static_cast<std::uint32_t>((*bytes)[0]) << 24 | (*bytes)[1] << 16 |
                      (*bytes)[2] << 8 | (*bytes)[3];
  // Scales the fraction by 100 and turns it into 16.16: a raw 0x00800000 is 0.5, which gives 50 *
  // 65536 = 0x320000.
  float scaled = static_cast<float>(raw) * (1.0f / 16777216.0f) * 100.0f * 65536.0f + 0.5f;
  return truncate_unsigned(scaled, 0xFFFFFFFFu);
}

bin_choice choose_bin(Tool& t, const latleak_state& ll) {
  // An override of 0 means that none was given, and the panel's own value is used.
  std::uint32_t requested = t.run.latleak_bin_override;
  if (requested == 0) requested = panel_bin(t, ll.llc_code);
  const index_list& bins = ll.bins;
  std::size_t n = bins.count();
  bin_choice c;
  // Needs at least one bin, in ascending order. A request outside the list takes the nearest end,
  // so nothing is extrapolated.
  c.u = std::clamp(requested, bins[0], bins[n - 1]);
  if (n >= 2) {
    // Starts from the last pair, which the loop does not test, and takes the first pair whose
    // upper bin reaches u. With bins 60, 80 and 100 a request for 90 fails at 80 and keeps g = 1
    // with weight 0.5; a request for 80 gives g = 0 with weight 1.
    c.g = n - 2;
    for (std::size_t g = 0; g + 3 <= n; ++g)
      if (c.u <= bins[g + 1]) {
        c.g = g;
        break;
      }
    float low = static_cast<float>(bins[c.g]);
    c.weight = (static_cast<float>(c.u) - low) / (static_cast<float>(bins[c.g + 1]) - low);
  }
  t.print_output(core::format("LLC Bin = %g, data version = %d\n",
                              static_cast<double>(c.u) / 65536.0, ll.data_version));
  return c;
}

// Writes the colour tables and then the curves, storing equal ones once and patching their indexes
// into the entry table written earlier. Both methods need the same order and entry table offset.
// Nothing may be written to the stream between the curves, because write_curve finds the stored
// ones by walking from one to the next.
class stream_packer {
 public:
  stream_packer(Tool& t, const latleak_state& ll, latleak_writer& w, const bin_choice& bin)
      : t_(t), ll_(ll), w_(w), bin_(bin) {}

  void write_cluts(const std::vector<std::pair<std::size_t, std::size_t>>& order,
                   std::size_t entry_table) {
    // Three tables per entry is the most that can be stored, so the later push_back calls never
    // need to allocate.
    allocating(t_, "out of memory", [&] { stored_.reserve(3 * order.size()); });
    // The count is known only after duplicates are dropped, so a zero holds its place until it is
    // patched.
    std::size_t count_at = w_.position();
    w_.put_u16(0);
    for (std::size_t e = 0; e < order.size(); ++e) {
      auto [lo, hi] = entries(order[e]);
      // For entry 2, channel 1, the index goes to entry_table + 24 + 6 + 2 = entry_table + 32.
      for (int channel = 0; channel < channel_count; ++channel)
        w_.patch_u16(entry_table + kEntryBytes * e + 6 + 2 * channel, write_clut(*lo, hi, channel));
    }
    w_.patch_u16(count_at, static_cast<std::uint16_t>(stored_.size()));
  }

  void write_curves(const std::vector<std::pair<std::size_t, std::size_t>>& order,
                    std::size_t entry_table) {
    std::size_t count_at = w_.position();
    w_.put_u16(0);
    // The first curve's length word, just behind the count, is where write_curve begins its
    // search.
    curve_section_ = w_.position();
    for (std::size_t e = 0; e < order.size(); ++e) {
      auto [lo, hi] = entries(order[e]);
      for (int channel = 0; channel < channel_count; ++channel)
        w_.patch_u16(entry_table + kEntryBytes * e + 2 * channel, write_curve(*lo, hi, channel));
    }
    w_.patch_u16(count_at, curves_);
  }

 private:
  struct stored_clut {
    std::size_t offset;
    std::uint64_t hash;
  };

  // The entry of bin g and, with a weight, the one of bin g + 1.
  std::pair<const latleak_entry*, const latleak_entry*> entries(
      std::pair<std::size_t, std::size_t> at) {
    std::uint32_t temperature = ll_.temperatures[at.first];
    std::uint32_t brightness = ll_.brightnesses[at.second];
    const latleak_entry* lo = ll_.find_entry(ll_.bins[bin_.g], temperature, brightness);
    if (!lo) t_.error_exit("missing entry");
    const latleak_entry* hi = nullptr;
    // With a weight of 0 the upper bin is not looked up, so a list of one bin is never indexed
    // past its end.
    if (bin_.weight != 0) {
      hi = ll_.find_entry(ll_.bins[bin_.g + 1], temperature, brightness);
      if (!hi) t_.error_exit("missing entry");
    }
    return {lo, hi};
  }

  std::uint16_t write_clut(const latleak_entry& lo, const latleak_entry* hi, int channel) {
    std::size_t start = w_.position();
    // The hash has to cover this table alone to be comparable with those kept in stored_.
    w_.reset_hash();
    const auto& low = ll_.find_clut(lo.clut_index[channel])->values;
    const std::vector<std::uint16_t>* high =
        hi ? &ll_.find_clut(hi->clut_index[channel])->values : nullptr;
    for (std::size_t i = 0; i < clut_values; ++i) {
      std::uint16_t v = low[i];
      if (high) {
        float l = low[i], h = (*high)[i];
        // Adding 0.5 before the truncation rounds to nearest: 100 and 203 at weight 0.25 give
        // 125.75 and are stored as 126.
        v = static_cast<std::uint16_t>(truncate_unsigned(l + bin_.weight * (h - l) + 0.5f, 0xFFFF));
      }
      w_.put_u16(v);
    }
    // The hash rules out most tables cheaply, and the byte comparison then guards against two
    // different tables with the same hash.
    for (std::size_t n = 0; n < stored_.size(); ++n)
      if (stored_[n].hash == w_.hash() &&
          std::equal(w_.data() + start, w_.data() + start + kClutBytes,
                     w_.data() + stored_[n].offset)) {
        // Drops the copy just written, so the next table takes its place, and returns the index of
        // the one already stored.
        w_.rewind(start);
        return static_cast<std::uint16_t>(n);
      }
    stored_.push_back({start, w_.hash()});
    return static_cast<std::uint16_t>(stored_.size() - 1);
  }

  std::uint16_t write_curve(const latleak_entry& lo, const latleak_entry* hi, int channel) {
    // Curves are not mixed: when two bins are in use, both must name the same curve for the
    // channel.
    if (hi && hi->curve_index[channel] != lo.curve_index[channel])
      t_.error_exit("No support curve interpolation");
    const core::Data& bytes = ll_.find_curve(lo.curve_index[channel])->bytes;
    // Curves have varying lengths and no list of offsets, so the search steps over each one by its
    // 2-byte little-endian length plus its bytes.
    std::size_t at = curve_section_;
    for (std::uint16_t n = 0; n < curves_; ++n) {
      std::uint16_t length = static_cast<std::uint16_t>(w_.data()[at] | w_.data()[at + 1] << 8);
      const std::uint8_t* held = w_.data() + at + 2;
      if (length == bytes.size() && std::equal(bytes.begin(), bytes.end(), held)) return n;
      at += 2 + length;
    }
    w_.put_u16(static_cast<std::uint16_t>(bytes.size()));
    w_.put_bytes(bytes.data(), bytes.size());
    // Returns the count before the increment, which is the new curve's index.
    return curves_++;
  }

  Tool& t_;
  const latleak_state& ll_;
  latleak_writer& w_;
  const bin_choice& bin_;
  std::vector<stored_clut> stored_;
  std::size_t curve_section_ = 0;
  std::uint16_t curves_ = 0;
};

// The record has fixed offsets. Each of its four lists has 80 bytes, room for 20 words:
// temperatures from 8, brightnesses from 88, and the two dnit lists from 180 and 260. A longer
// list would run into the next field.
core::Data config_record(const latleak_state& ll, const latleak_writer& w) {
  core::Data out(kConfigBytes, 0);
  put_u32(out, 0, 1);
  for (std::size_t i = 0; i < ll.temperatures.count(); ++i)
    put_u32(out, 8 + 4 * i, ll.temperatures[i]);
  for (std::size_t i = 0; i < ll.brightnesses.count(); ++i)
    put_u32(out, 88 + 4 * i, ll.brightnesses[i]);
  put_u32(out, 168, ll.threshold);
  put_u32(out, 172, ll.second_constant);
  put_u16(out, 176, ll.dnit_count);
  for (std::size_t i = 0; i < ll.dnit_count; ++i) {
    put_u32(out, 180 + 4 * i, ll.dnit_brightness[i]);
    put_u32(out, 260 + 4 * i, ll.dnit_weight[i]);
  }
  put_u16(out, 340, static_cast<std::uint16_t>(ll.temperatures.count()));
  put_u16(out, 342, static_cast<std::uint16_t>(ll.brightnesses.count()));
  // The driver gets the address and length of the stream, not a copy within the record, so the
  // writer must outlive the request and must be complete by now.
  put_u64(out, 344, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(w.data())));
  put_u64(out, 352, w.position());
  return out;
}

}  // namespace

void upload_latleak_tables(Tool& t) {
  if (!(t.pass.present_tables & latleak_tables)) return;
  const latleak_state& ll = t.pass.tables.latleak;
  // The threshold must be one of the listed brightnesses, as its position limits the rows of every
  // temperature but the last. The 1 added below includes the threshold itself: position 3 gives 4
  // brightnesses.
  auto threshold = ll.brightnesses.position(ll.threshold);
  if (!threshold) t.error_exit("interp threshold not in brightness table");
  auto order = entry_order(ll, *threshold + 1);

  latleak_writer w(t, stream_capacity(ll, order.size()));
  w.put_u32(kStreamTag);
  w.put_u16(kStreamVersion);
  write_bint_ranges(w, ll);
  std::size_t entry_table = w.position();
  // Zeros reserve the entry table, because its indexes are known only when the tables behind it
  // are written.
  for (std::size_t i = 0; i < kEntryBytes * order.size(); ++i) w.stream_put_byte(0);

  bin_choice bin = choose_bin(t, ll);
  stream_packer packer(t, ll, w, bin);
  // This order is fixed by the stream's layout: the colour tables follow the entry table and the
  // curves come last.
  packer.write_cluts(order, entry_table);
  packer.write_curves(order, entry_table);

  std::uint32_t result = set_block(t, kSelector, config_record(ll, w));
  if (result != 0) t.print_warning("SetLatLeakConfig failed: %X", result);
}

}  // namespace loader
