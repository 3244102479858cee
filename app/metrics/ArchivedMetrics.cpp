#include "app/metrics/ArchivedMetrics.h"

#include <utility>

namespace metrics {

ArchivedMetrics::ArchivedMetrics(const MetricItemDictionary& items) {
  entries_.reserve(items.size());
  for (const auto& [key, item] : items) entries_.push_back(Entry{key, item, {}});
}

bool ArchivedMetrics::isCurrent(std::string_view key) const {
  return identity_ && archiveFileIdentity(key) == identity_;
}

void ArchivedMetrics::merge(const MetricItemDictionary& store) {
  // One pass over both, as both are sorted by key.
  merged_.clear();
  merged_.reserve(entries_.size() + store.size());
  auto at = entries_.begin();
  for (const auto& [key, item] : store) {
    int order = 1;
    while (at != entries_.end() && (order = at->key.compare(key)) < 0) {
      merged_.push_back(std::move(*at++));
    }
    if (at != entries_.end() && order == 0) {
      Entry& entry = merged_.emplace_back(std::move(*at++));
      if (entry.item != item) entry = Entry{std::move(entry.key), item, {}};
    } else {
      merged_.push_back(Entry{key, item, {}});
    }
  }
  std::move(at, entries_.end(), std::back_inserter(merged_));
  std::swap(entries_, merged_);
  merged_.clear();
}

std::span<const std::uint8_t> ArchivedMetrics::bytesOf(const Entry& entry) const {
  if (entry.range.size == 0) return {};
  return {bytes_.data() + entry.range.at, entry.range.size};
}

bool ArchivedMetrics::write(std::string_view key) {
  registerModelClasses();
  coded_.clear();
  coded_.reserve(entries_.size());
  for (const Entry& entry : entries_) {
    coded_.push_back(
        archive::KeyedArchiver::CodedEntry{entry.key, entry.item.get(), bytesOf(entry)});
  }
  archive::Result<core::Data> archived = archive::KeyedArchiver::archivedDataWithCodedEntries(
      coded_, /*requiringSecureCoding=*/true, &ranges_);
  coded_.clear();
  if (!saveArchivedData(key, archived)) return false;
  bytes_ = std::move(archived).value();
  for (std::size_t i = 0; i < entries_.size(); ++i) entries_[i].range = ranges_[i];
  identity_ = archiveFileIdentity(key);
  return true;
}

}  // namespace metrics
