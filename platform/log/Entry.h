#pragma once
// One logged line as the sinks see it.

#include <ostream>
#include <string>
#include <string_view>

namespace oslog {

enum class Level { Default, Info, Debug, Error, Fault };

// Where a line went: the unified log (through a Logger), the system log, or
// the process's standard output.
enum class Stream { Unified, System, Stdout };

struct Entry {
  Stream stream = Stream::Unified;
  Level level = Level::Default;
  std::string subsystem;  // empty for the default log and for the other streams
  std::string category;
  std::string text;

  friend bool operator==(const Entry&, const Entry&) = default;
};

std::string_view toString(Level level);
std::string_view toString(Stream stream);
std::ostream& operator<<(std::ostream& out, const Entry& entry);

}  // namespace oslog
