#pragma once
// Colours: the named colours of the app's asset catalogue and the system
// colours. A colour keeps the name it was made from, so that tests and the
// terminal presentation can tell "Background" from "Header" whatever the
// values behind them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class Color {
 public:
  // The colour of that name in the asset catalogue, or nothing when the
  // catalogue has no such colour.
  static std::optional<Color> named(std::string_view name);
  // The names the catalogue holds, in a fixed order.
  static const std::vector<std::string>& catalogueNames();

  static Color black();
  static Color white();
  static Color clear();
  static Color systemOrange();
  static Color rgba(double red, double green, double blue, double alpha = 1.0);

  // The catalogue or system name ("Background", "systemOrange", "black"), or
  // nothing for a colour made from components.
  const std::optional<std::string>& name() const { return name_; }
  double red() const { return red_; }
  double green() const { return green_; }
  double blue() const { return blue_; }
  double alpha() const { return alpha_; }

  friend bool operator==(const Color&, const Color&) = default;

 private:
  Color(std::optional<std::string> name, double r, double g, double b, double a)
      : name_(std::move(name)), red_(r), green_(g), blue_(b), alpha_(a) {}

  std::optional<std::string> name_;
  double red_ = 0, green_ = 0, blue_ = 0, alpha_ = 1;
};

}  // namespace ui
