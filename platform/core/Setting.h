#pragma once
// Settings: the environment variables that the programs read in place of
// launch arguments. Unset or empty means the setting's default.

#include <cstdlib>
#include <optional>
#include <string>

namespace core {

// The setting's value; nothing when it is unset or empty.
inline std::optional<std::string> setting(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return std::nullopt;
  return std::string(v);
}

// A setting that cannot be used: the variable and why, which a program
// reports as "error: <variable>: <reason>" before it starts.
struct SettingProblem {
  std::string variable;
  std::string reason;

  std::string line() const { return "error: " + variable + ": " + reason; }
  friend bool operator==(const SettingProblem&, const SettingProblem&) = default;
};

}  // namespace core
