/*
 * Names levels and streams and prints an entry on one line, with fallback names for values outside
 * the enums.
 */
#include "platform/log/Entry.h"

namespace oslog {

std::string_view toString(Level level) {
  switch (level) {
    case Level::Default:
      return "Default";
    case Level::Info:
      return "Info";
    case Level::Debug:
      return "Debug";
    case Level::Error:
      return "Error";
    case Level::Fault:
      return "Fault";
  }
  return "Default";
}

std::string_view toString(Stream stream) {
  switch (stream) {
    case Stream::Unified:
      return "unified";
    case Stream::System:
      return "system";
    case Stream::Stdout:
      return "stdout";
  }
  return "unified";
}

// An error "timed out" from subsystem net, category http, prints as {unified Error net:http "timed
// out"}. The colon stays when both are empty.
std::ostream& operator<<(std::ostream& out, const Entry& entry) {
  return out << '{' << toString(entry.stream) << ' ' << toString(entry.level) << ' '
             << entry.subsystem << ':' << entry.category << " \"" << entry.text << "\"}";
}

}  // namespace oslog
