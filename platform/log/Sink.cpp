/*
 * Routes each entry to one process-wide sink and counts errors on the way. write counts the entry
 * if its level is Error or Fault, then, under the Registry's mutex, passes it to the sink that
 * setSink installed or, without one, to a DefaultSink made on demand and kept. DefaultSink sends
 * the text to standard output, a LogFile or standard error.
 */
#include "platform/log/Sink.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/log/LogFile.h"

namespace oslog {

namespace {

class DefaultSink final : public Sink {
 public:
  DefaultSink() {
    const char* path = std::getenv("QVS_LOG_FILE");
    // An empty value counts as unset: file_ stays null and write falls back to standard error.
    if (path == nullptr || *path == '\0') return;
    std::string error;
    file_ = LogFile::open(path, LogFile::maxBytesSetting(), error);
    if (!file_)
      put(stderr, std::string("warning: cannot open the log file ") + path + ": " + error +
                      "; logging to standard error");
  }

  void write(const Entry& entry) override {
    if (entry.stream == Stream::Stdout) {
      put(stdout, entry.text);
    } else if (file_) {
      file_->append(formatLine(entry));
    } else {
      put(stderr, formatLine(entry));
    }
  }

 private:
  static void put(std::FILE* out, const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
  }

  std::unique_ptr<LogFile> file_;
};

struct Registry {
  std::mutex mutex;  // also keeps lines of different threads whole and in order
  std::shared_ptr<Sink> installed;
  std::shared_ptr<Sink> fallback;

  // Call with mutex held: it may create fallback, and the sink behind the returned reference is
  // kept alive by the Registry's own pointers.
  Sink& current() {
    if (installed) return *installed;
    if (!fallback) fallback = makeDefaultSink();
    return *fallback;
  }
};

// Never destroyed: threads may still log while the process exits.
Registry& registry() {
  static auto* instance = new Registry();
  return *instance;
}

}  // namespace

std::shared_ptr<Sink> makeDefaultSink() {
  return std::make_shared<DefaultSink>();
}

std::shared_ptr<Sink> setSink(std::shared_ptr<Sink> sink) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // The replaced sink leaves by the return value, so if the caller drops it, its destructor runs
  // after the lock is released.
  return std::exchange(r.installed, std::move(sink));
}

namespace {

std::atomic<std::size_t>& errors() {
  static std::atomic<std::size_t> count{0};
  return count;
}

bool isError(const Entry& entry) {
  return entry.level == Level::Error || entry.level == Level::Fault;
}

}  // namespace

void write(const Entry& entry) {
  // Counting comes before the lock and needs none, because the counter is atomic.
  if (isError(entry)) ++errors();
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.current().write(entry);
}

std::size_t errorCount() {
  return errors();
}

std::string formatLine(const Entry& entry) {
  std::string line(toString(entry.level));
  if (entry.stream == Stream::System) {
    line += " [syslog] ";
  } else {
    line += " [";
    line += entry.subsystem;
    if (!entry.category.empty()) {
      line += ':';
      line += entry.category;
    }
    line += "] ";
  }
  line += entry.text;
  return line;
}

}  // namespace oslog
