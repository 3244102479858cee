// The completeness rules of the LatLeak tables before their upload.
#include "tools/calibration_loader/ChannelCode.h"
#include "tools/calibration_loader/FixedPoint.h"
#include "tools/calibration_loader/LatLeakTables.h"
#include "tools/calibration_loader/Tool.h"

namespace loader {

namespace {

// The tables keep these values as unsigned words; reading them as two's complement makes negative
// values compare and print correctly. For example, 0xFFFF0000 becomes -65536 and ranks below 0
// instead of near the top of the range.
std::int32_t as_signed(std::uint32_t v) {
  return static_cast<std::int32_t>(v);
}

void check_entries(Tool& t, const latleak_state& ll) {
  for (const auto& e : ll.entries) {
    if (e.mask != all_channels)
      t.error_exit("channel missing for bin %d, temp %d, bright %d (mask=%d)", e.bin,
                   as_signed(e.temperature), e.brightness, e.mask);
    // The table numbers are looked up for every channel, which fits the mask check just before: an
    // entry gets here only with all channels filled in.
    for (int channel = 0; channel < channel_count; ++channel)
      if (!ll.find_clut(e.clut_index[channel]) || !ll.find_curve(e.curve_index[channel]))
        t.error_exit("invalid table index for bin %d, temp %d, bright %d, channel %d", e.bin,
                     as_signed(e.temperature), e.brightness, channel);
  }
}

void check_dimensions(Tool& t, const latleak_state& ll) {
  // These checks must come before the coverage check, whose loops would do nothing over an empty
  // dimension and so accept the tables.
  if (ll.dnit_count == 0) t.error_exit("3D CLUT is missing DNIT");
  if (ll.brightnesses.count() == 0 || ll.temperatures.count() == 0 || ll.bins.count() == 0)
    t.error_exit("LatLeak table space has 0 dimension");
}

// Finds the brightness interval that each range spans.
void check_bint_ranges(Tool& t, latleak_state& ll) {
  const index_list& brightness = ll.brightnesses;
  for (auto range = ll.bints.begin(); range != ll.bints.end(); ++range) {
    if (range->low >= range->high) t.error_exit("Invalid BINT");
    // The walk looks for the upper end first and then compares the value just below it with the
    // lower end, so a range must join two neighbouring brightness values. With brightnesses 2, 10
    // and 100, the range 10 to 100 stops at k = 1 and stores interval 1, while 2 to 100 also stops
    // at k = 1 but fails because 10 is not 2.
    std::size_t k = 0;
    // With a single brightness value there is no interval to find.
    while (k + 1 < brightness.count() && brightness[k + 1] != whole_to_fixed(range->high)) ++k;
    if (k + 1 >= brightness.count()) t.error_exit("Invalid BINT");
    if (brightness[k] != whole_to_fixed(range->low))
      t.error_exit("BINT range doesn't match brightness values");
    range->interval = static_cast<std::uint16_t>(k);
    // Looking only at later ranges still compares each pair once, since earlier ranges have
    // already been compared with this one.
    for (auto later = std::next(range); later != ll.bints.end(); ++later)
      if (later->low == range->low) t.error_exit("Duplicate BINT ranges");
  }
}

// Below the threshold every temperature has an entry; above it only the
// last temperature does.
void check_coverage(Tool& t, const latleak_state& ll) {
  std::size_t temperatures = ll.temperatures.count();
  for (std::size_t k = 0; k < ll.brightnesses.count(); ++k)
    for (std::size_t l = 0; l < ll.bins.count(); ++l)
      for (std::size_t m = 0; m < temperatures; ++m) {
        const latleak_entry* e = ll.find_entry(ll.bins[l], ll.temperatures[m], ll.brightnesses[k]);
        bool above = as_signed(ll.brightnesses[k]) > as_signed(ll.threshold);
        // With three temperatures, a brightness above the threshold wants an entry only at m = 2,
        // and an entry at m = 0 or 1 is an error. A brightness equal to the threshold is not above
        // it and needs all three.
        bool wanted = !above || m + 1 == temperatures;
        if (wanted && !e)
          t.error_exit("Missing CLUT entry [%d, %d, %d], thresh=%d, bright=%d", l, m, k,
                       as_signed(ll.threshold), as_signed(ll.brightnesses[k]));
        if (!wanted && e) t.error_exit("unexpected CLUT entry");
        if (e && e->mask != all_channels) t.error_exit("Missing channels from CLUT entry");
      }
}

}  // namespace

// Without entries, curves and cluts the tables count as absent: nothing is checked and the present
// flag stays as it was. Otherwise the flag is set and every check must pass, so curves alone,
// without the dimensions, end the run with an error.
void validate_latleak_tables(Tool& t) {
  latleak_state& ll = t.pass.tables.latleak;
  if (ll.entries.empty() && ll.curves.empty() && ll.cluts.empty()) return;
  t.pass.present_tables |= latleak_tables;
  check_entries(t, ll);
  check_dimensions(t, ll);
  check_bint_ranges(t, ll);
  check_coverage(t, ll);
}

}  // namespace loader
