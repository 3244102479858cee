/*
 * Builds colours from three sources: a fixed table searched by name, constants for the system
 * colours, and raw components. All of them go through the private constructor, which stores the
 * name beside the components.
 */
#include "platform/ui/Color.h"

#include <array>

namespace ui {

namespace {

struct CatalogueEntry {
  const char* name;
  double r, g, b;
};

// A dark theme; only the names are fixed, the values are this app's own.
constexpr std::array<CatalogueEntry, 7> kCatalogue{{
    {"Background", 0.07, 0.09, 0.13},
    {"ButtonSelected", 1.00, 0.58, 0.00},
    {"ButtonNormal", 0.45, 0.47, 0.52},
    {"Header", 0.95, 0.95, 0.97},
    {"Title", 0.78, 0.80, 0.84},
    {"SubtitleNumbers", 0.35, 0.78, 0.98},
    {"Content", 0.13, 0.16, 0.22},
}};

}  // namespace

std::optional<Color> Color::named(std::string_view name) {
  for (const auto& e : kCatalogue) {
    // The match is exact and case-sensitive, so "header" finds nothing.
    if (name == e.name) return Color(std::string(e.name), e.r, e.g, e.b, 1.0);
  }
  return std::nullopt;
}

const std::vector<std::string>& Color::catalogueNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const auto& e : kCatalogue) v.emplace_back(e.name);
    return v;
  }();
  return names;
}

Color Color::black() {
  return Color("black", 0, 0, 0, 1);
}
Color Color::white() {
  return Color("white", 1, 1, 1, 1);
}
Color Color::clear() {
  return Color("clear", 0, 0, 0, 0);
}
Color Color::systemOrange() {
  return Color("systemOrange", 1.0, 0.584, 0.0, 1);
}
Color Color::rgba(double red, double green, double blue, double alpha) {
  // With no name, rgba(0, 0, 0, 1) does not equal black(), since equality compares the name as
  // well as the components.
  return Color(std::nullopt, red, green, blue, alpha);
}

}  // namespace ui
