#include "tools/calibration_loader/CommandLine.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "platform/core/DisplayText.h"
#include "tools/calibration_loader/DeviceTable.h"
#include "tools/calibration_loader/ExitCleanup.h"
#include "tools/calibration_loader/RunState.h"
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

// The command line as words, read left to right; the walk stops at the
// first option value that is refused or at the first word that calls for
// the usage text.
struct command_line {
  bool usage = false;
  std::optional<std::string> error;  // the refused value's message
  std::optional<std::string> input_path;
  std::uint32_t source = source_none;
  bool launchd_boot = false;  // source: the device's default
  int sources = 0;
  bool no_mode_change = false;
  bool send_cdfd = false;
  std::optional<float> pdc_bin;
  std::optional<std::uint32_t> latleak_bin;  // 16.16
};

std::optional<std::string> pdc_bin_error(float value) {
  if (!positive(value)) return "pdc bin must be positive.";
  return std::nullopt;
}

std::optional<std::string> latleak_bin_error(float value) {
  if (!positive(value)) return "lateral leakage bin must be positive.";
  if (!(value * 65536.0f + 0.5f < 4294967296.0f)) return "lateral leakage bin must be below 65536.";
  return std::nullopt;
}

bool stop_for_usage(command_line& c) {
  c.usage = true;
  return false;
}

// Reads one option (and its value) at args[i]; false ends the walk.
bool read_option(command_line& c, std::span<const std::string> args, std::size_t& i) {
  const std::string& option = args[i];
  auto value = [&]() -> const std::string* {
    if (i + 1 >= args.size()) return nullptr;
    return &args[++i];
  };
  auto source = [&](std::uint32_t which) {
    c.source = which;
    ++c.sources;
  };
  if (option == "-i") {
    const std::string* path = value();
    if (!path || c.input_path) return stop_for_usage(c);
    c.input_path = *path;
    source(source_file);
  } else if (option == "-n") {
    c.no_mode_change = true;
  } else if (option == "-C") {
    c.send_cdfd = true;
  } else if (option == "-F") {
    source(source_store);
  } else if (option == "--fs") {
    source(source_folder);
  } else if (option == "--launchd_boot") {
    source(source_none);
    c.launchd_boot = true;
  } else if (option == "--pdc_bin" || option == "--latleak_bin") {
    const std::string* text = value();
    if (!text) return stop_for_usage(c);
    float f = read_float(*text);
    bool pdc = option == "--pdc_bin";
    c.error = pdc ? pdc_bin_error(f) : latleak_bin_error(f);
    if (c.error) return false;
    if (pdc)
      c.pdc_bin = f;
    else
      c.latleak_bin = static_cast<std::uint32_t>(f * 65536.0f + 0.5f);
  } else {
    return stop_for_usage(c);
  }
  return true;
}

command_line read_command_line(std::span<const std::string> args) {
  command_line c;
  if (args.size() < 2) {
    c.usage = true;
    return c;
  }
  for (std::size_t i = 1; i < args.size(); ++i)
    if (!read_option(c, args, i)) return c;
  // The last source named wins, but only one may be named.
  c.usage = c.sources != 1;
  return c;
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

bool calls_for_usage(std::span<const std::string> args) {
  return read_command_line(args).usage;
}

void parse_options(Tool& t, std::span<const std::string> args) {
  command_line c = read_command_line(args);
  if (c.error) t.fail(*c.error);
  if (c.usage) usage(t);
  t.run.input_path = c.input_path;
  t.run.source = c.source;
  if (c.no_mode_change) t.run.flags &= static_cast<std::uint8_t>(~mode_change_allowed);
  if (c.send_cdfd) t.run.flags &= static_cast<std::uint8_t>(~skip_cdfd);
  if (c.pdc_bin) t.run.pdc_bin_override = *c.pdc_bin;
  if (c.latleak_bin) t.run.latleak_bin_override = *c.latleak_bin;
  if (c.launchd_boot) {
    t.run.source = t.run.default_source;
    t.run.flags |= boot_action;
    if (t.run.default_source == source_folder && (t.run.data_keys & driver_ic_key))
      t.error_exit("Don't support SDCl key from the file system");
  }
}

void read_device_type(Tool& t) {
  std::size_t length = sizeof t.run.device_type;
  if (t.platform.system.sysctlbyname("hw.targettype", t.run.device_type, &length) != 0)
    t.error_exit("Could not determine device type");
  if (const device_entry* row = find_device(t.run.device_type)) {
    t.run.default_source = row->default_source;
    t.run.data_keys = row->data_keys;
  } else {
    t.print_warning("Device %s unknown", core::escapedText(t.run.device_type));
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
