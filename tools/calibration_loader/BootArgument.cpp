#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Platform.h"
#include "tools/calibration_loader/CommandLine.h"
#include "tools/calibration_loader/Tool.h"

namespace loader {

namespace {

constexpr std::string_view kBootArgument = "iovmb_force_normal_mode";

// The non-empty pieces of `text` between any of the separators.
std::vector<std::string_view> pieces(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t start = text.find_first_not_of(separators, at);
    if (start == std::string_view::npos) break;
    std::size_t end = text.find_first_of(separators, start);
    if (end == std::string_view::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    at = end;
  }
  return out;
}

// Base 16 after "0x" (lower case only: "0X1" is read in base 10, as 0),
// else base 10; the leading digits only; nothing when there are none.
std::optional<unsigned long> leading_number(std::string_view text) {
  int base = 10;
  if (text.size() >= 2 && text[0] == '0' && text[1] == 'x') {
    base = 16;
    text.remove_prefix(2);
  }
  unsigned long value = 0;
  std::size_t digits = 0;
  for (char c : text) {
    int d = c >= '0' && c <= '9'                 ? c - '0'
            : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
            : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
    if (d < 0) break;
    if (value <= 0xFFFFFFFFul)
      value = value * static_cast<unsigned long>(base) + static_cast<unsigned long>(d);
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return value;
}

}  // namespace

void read_boot_argument(Tool& t) {
  const display::Registry& registry = t.platform.registry;
  if (!registry.masterPort()) return;
  display::RegistryEntry nvram = registry.serviceMatching(display::kNvramServiceClass);
  if (nvram == display::kNoEntry) return;
  auto value = registry.copyProperty(nvram, "boot-args");
  const std::string* text = value ? value->text() : nullptr;
  if (!text) return;
  for (std::string_view word : pieces(*text, " \t")) {
    auto parts = pieces(word, "=");
    // Exactly one name and one value: a bare name gives one part and "name=1=2" gives three, and
    // both are passed over.
    if (parts.size() != 2 || parts[0] != kBootArgument) continue;
    // "1", "0x1", "01" and "1abc" all read as 1; "10" and a bare "0x" do not. A later word may
    // still match.
    if (leading_number(parts[1]) != 1ul) continue;
    t.print_info("found boot-arg: %s=%u", parts[0], 1u);
    t.run.flags |= force_normal_mode;
    return;
  }
}

}  // namespace loader
