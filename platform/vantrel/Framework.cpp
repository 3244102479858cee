#include "platform/vantrel/Framework.h"

#include <charconv>
#include <cstdlib>

#include "platform/core/Files.h"
#include "platform/core/Setting.h"
#include "platform/ui/Device.h"

namespace vantrel {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

bool hasControlCharacter(std::string_view s) {
  // Unsigned bytes matter: where char is signed, the bytes of a non-ASCII UTF-8 name would compare
  // as negative and the name would be refused.
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

std::optional<ConfigurationEntry> parseLine(std::string_view line) {
  std::string_view name = line;
  std::optional<std::int64_t> cap;
  if (std::size_t eq = line.find('='); eq != std::string_view::npos) {
    name = line.substr(0, eq);
    std::string_view digits = trimmed(line.substr(eq + 1));
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character that doesn't fit, so the end is checked too: "5x"
    // parses as 5 but leaves the x and is refused.
    if (ec != std::errc() || end != digits.data() + digits.size() || value < 1 ||
        value > kMaxLogCap) {
      return std::nullopt;
    }
    cap = value;
  }
  name = trimmed(name);
  if (name.empty() || hasControlCharacter(name)) return std::nullopt;
  return ConfigurationEntry{std::string(name), cap};
}

}  // namespace

bool isPresentForSetting(const std::optional<std::string>& value) {
  return value != "absent";
}

void loadFramework() {
  if (isPresentForSetting(core::setting("QVS_VANTREL"))) {
    ui::registerRuntimeClass(kMainClassName);
  } else {
    ui::unregisterRuntimeClass(kMainClassName);
  }
}

bool isLoaded() {
  return ui::classNamed(kMainClassName) != nullptr;
}

std::optional<std::string> collectionFolder() {
  if (auto named = core::setting("QVS_VANTREL_DIR")) return named;
  std::optional<std::string> state = core::setting("XDG_STATE_HOME");
  // The base directory rules ignore relative values.
  if (state && (*state)[0] != '/') state.reset();
  if (!state) {
    auto home = core::setting("HOME");
    if (!home) return std::nullopt;
    state = core::appendingPathComponent(*home, ".local/state");
  }
  return core::appendingPathComponent(*state, "QVSInternal/Vantrel");
}

std::vector<ConfigurationEntry> parseConfigurationList(std::string_view text) {
  std::vector<ConfigurationEntry> entries;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = trimmed(text.substr(0, end));
    // For a last line without a newline this takes the whole rest, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (auto entry = parseLine(line)) entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace vantrel
