/*
 * Wraps each finished text in an Entry, tagged with its stream and level, and passes it at once to
 * write in Sink.h.
 */
#include "platform/log/Logger.h"

#include "platform/log/Sink.h"

namespace oslog {

void Logger::log(Level level, std::string_view text) const {
  write(Entry{Stream::Unified, level, subsystem, category, std::string(text)});
}

const Logger& defaultLog() {
  static const Logger instance{};
  return instance;
}

void systemLog(std::string_view text) {
  write(Entry{Stream::System, Level::Default, {}, {}, std::string(text)});
}

void standardOutput(std::string_view text) {
  write(Entry{Stream::Stdout, Level::Default, {}, {}, std::string(text)});
}

// The Error level is the only difference from standardOutput; errorCount goes by it.
void standardOutputError(std::string_view text) {
  write(Entry{Stream::Stdout, Level::Error, {}, {}, std::string(text)});
}

}  // namespace oslog
