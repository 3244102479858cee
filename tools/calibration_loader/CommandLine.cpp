/*
 * Turns the command-line arguments and the system's device type into settings in the run state.
 * read_device_type has to come before parse_options, because --launchd_boot copies the default
 * source and tests the data keys that the device lookup stored. Bad usage ends in usage, which
 * cleans up and throws, while bad values go through error_exit. The bin options share one number
 * reader and differ in the form they store.
 */
#include "tools/calibration_loader/CommandLine.h"

#include <charconv>
#include <cmath>

#include "tools/calibration_loader/DeviceTable.h"
#include "tools/calibration_loader/ExitCleanup.h"
#include "tools/calibration_loader/Tool.h"

namespace loader {

namespace {

// The option's value read as a decimal floating-point number in single
// precision, as the C library reads it in the C locale: leading blanks and
// a sign allowed, trailing text ignored, no number at all is 0.
float read_float(const std::string& text) {
  // from_chars takes neither leading blanks nor a plus sign, so both are stepped over here and the
  // sign is put back at the end. For "  -2.5x" the parse starts at the 2, stops at the x and the
  // result is -2.5.
  std::size_t at = text.find_first_not_of(" \t\n\v\f\r");
  if (at == std::string::npos) return 0;
  const char* first = text.data() + at;
  const char* last = text.data() + text.size();
  bool negative = false;
  if (*first == '+' || *first == '-') {
    negative = *first == '-';
    ++first;
  }
  float value = 0;
  auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  // Nothing was parsed, as for a lone sign or plain letters.
  if (end == first) return 0;
  if (ec == std::errc::result_out_of_range) {
    // Too large is infinite, too small is zero, as strtof answers.
    double wide = 0;
    std::from_chars(first, last, wide, std::chars_format::general);
    value = std::fabs(wide) > 1 ? INFINITY : 0.0f;
  }
  return negative ? -value : value;
}

// Not positive: zero, negative or not a finite number.
bool positive(float value) {
  // The finite test also refuses a number too large for single precision: 1e50 arrives here as
  // infinity.
  return std::isfinite(value) && value > 0;
}

void set_pdc_bin(Tool& t, const std::string& text) {
  float value = read_float(text);
  if (!positive(value)) t.error_exit("pdc bin must be positive.");
  t.run.pdc_bin_override = value;
}

void set_latleak_bin(Tool& t, const std::string& text) {
  float value = read_float(text);
  if (!positive(value)) t.error_exit("lateral leakage bin must be positive.");
  // Converts to 16.16, rounded to the nearest step: 80.5 becomes 80.5 * 65536 = 5275648.
  float fixed = value * 65536.0f + 0.5f;
  // Must precede the cast, since converting a float beyond the range of the integer type is
  // undefined. The negated form would also catch a value that is not a number.
  if (!(fixed < 4294967296.0f)) t.error_exit("lateral leakage bin must be below 65536.");
  t.run.latleak_bin_override = static_cast<std::uint32_t>(fixed);
}

// The value after an option, or the usage text.
const std::string& value_after(Tool& t, std::span<const std::string> args, std::size_t& i) {
  // Moves i onto the value, so the caller's loop does not take it for an option. The value is not
  // examined: in "-i -n" the path is "-n".
  if (i + 1 >= args.size()) usage(t);
  return args[++i];
}

}  // namespace

void usage(Tool& t) {
  const char* name = t.program.c_str();
  t.err << core::format("usage: %s [-n] [-C] (-F | -i <infile> | --fs | --launchd_boot )\n", name)
        << "\t-n: do not attempt mode change\n"
        << "\t-C: do not ignore CDFD sections\n"
        << "\t-F: get data from KSR\n"
        << "\t-i: parse unsigned KSR file\n"
        << "\t--fs: read data from /System/Library/Display\n"
        << "\t--launchd_boot: default boot action for this device\n"
        << "\t--latleak_bin: set bin (float) for lateral leakage interpolation\n";
  t.err.flush();
  // The cleanup sets this flag itself, so a usage error after it does not run it twice.
  if (!t.run.cleanup_done) exit_cleanup(t);
  throw tool_exit{exit_usage};
}

void parse_options(Tool& t, std::span<const std::string> args) {
  // Counts the source options given. Exactly one is required, so "-F --fs" and a repeated "-F"
  // both end in the usage text, as does giving none.
  int sources = 0;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "-i") {
      const std::string& path = value_after(t, args, i);
      if (t.run.input_path) usage(t);
      t.run.input_path = path;
      t.run.source = source_file;
      ++sources;
    } else if (option == "-n") {
      // These two options clear bits in flags; the cast brings the inverted value, widened to int,
      // back to eight bits.
      t.run.flags &= static_cast<std::uint8_t>(~mode_change_allowed);
    } else if (option == "-C") {
      t.run.flags &= static_cast<std::uint8_t>(~skip_cdfd);
    } else if (option == "-F") {
      t.run.source = source_store;
      ++sources;
    } else if (option == "--fs") {
      t.run.source = source_folder;
      ++sources;
    } else if (option == "--launchd_boot") {
      t.run.source = t.run.default_source;
      t.run.flags |= boot_action;
      ++sources;
      if (t.run.default_source == source_folder && (t.run.data_keys & driver_ic_key))
        t.error_exit("Don't support SDCl key from the file system");
    } else if (option == "--pdc_bin") {
      set_pdc_bin(t, value_after(t, args, i));
    } else if (option == "--latleak_bin") {
      set_latleak_bin(t, value_after(t, args, i));
    } else {
      usage(t);
    }
  }
  if (sources != 1) usage(t);
}

void read_device_type(Tool& t) {
  // Passed as the buffer size and overwritten by the call with the length it stored.
  std::size_t length = sizeof t.run.device_type;
  if (t.platform.system.sysctlbyname("hw.targettype", t.run.device_type, &length) != 0)
    t.error_exit("Could not determine device type");
  if (const device_entry* row = find_device(t.run.device_type)) {
    t.run.default_source = row->default_source;
    t.run.data_keys = row->data_keys;
  } else {
    // An unknown device is no error here: the run goes on without a default source, and a source
    // named on the command line still applies.
    t.print_warning("Device %s unknown", t.run.device_type);
    t.run.default_source = source_none;
    t.run.data_keys = panel_key;
  }
}

// Refreshes only the device type text; the default source and data keys from the earlier lookup
// stay as they are.
void reread_target_type(Tool& t) {
  std::size_t length = sizeof t.run.device_type;
  if (t.platform.system.sysctlbyname("hw.targettype", t.run.device_type, &length) != 0)
    t.error_exit("Could not determine target type");
}

}  // namespace loader
