/*
 * Installs a recording sink for the lifetime of a Capture and answers queries from what it stored.
 * Logging threads enter through Recorder::write(), while each query takes a copy of the entries
 * under the same mutex and filters it without the lock. Queries therefore see the lines recorded
 * up to that moment.
 */
#include "platform/log/Capture.h"

#include <algorithm>
#include <functional>
#include <mutex>

namespace oslog {

class Capture::Recorder final : public Sink {
 public:
  void write(const Entry& entry) override {
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
  }
  std::vector<Entry> entries() const {
    std::lock_guard lock(mutex_);
    // The copy is made before the lock is released, so callers can walk it while other threads
    // log.
    return entries_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

namespace {

std::vector<std::string> textsWhere(const std::vector<Entry>& entries,
                                    const std::function<bool(const Entry&)>& keep) {
  std::vector<std::string> texts;
  for (const Entry& entry : entries) {
    if (keep(entry)) texts.push_back(entry.text);
  }
  return texts;
}

}  // namespace

// recorder_ is declared before previous_, so it exists by the time setSink() receives it and hands
// back the sink it replaces.
Capture::Capture() : recorder_(std::make_shared<Recorder>()), previous_(setSink(recorder_)) {}

Capture::~Capture() {
  // Nested captures must end in reverse order; otherwise the one ending last would put back the
  // recorder of one already gone.
  setSink(std::move(previous_));
}

std::vector<Entry> Capture::entries() const {
  return recorder_->entries();
}

std::vector<std::string> Capture::texts(Stream stream) const {
  return textsWhere(entries(), [&](const Entry& e) { return e.stream == stream; });
}

std::vector<std::string> Capture::texts(std::string_view category) const {
  return textsWhere(entries(), [&](const Entry& e) {
    return e.stream == Stream::Unified && e.category == category;
  });
}

std::vector<std::string> Capture::defaultLogTexts() const {
  return textsWhere(entries(), [](const Entry& e) {
    return e.stream == Stream::Unified && e.subsystem.empty() && e.category.empty();
  });
}

bool Capture::contains(std::string_view text) const {
  return find(text).has_value();
}

std::optional<Entry> Capture::find(std::string_view text) const {
  auto all = entries();
  auto it = std::find_if(all.begin(), all.end(), [&](const Entry& e) { return e.text == text; });
  if (it == all.end()) return std::nullopt;
  return *it;
}

void Capture::clear() {
  recorder_->clear();
}

}  // namespace oslog
