#pragma once
// "AllMetricsV3" as this process last read or wrote it: its items in key
// order, the identity the file had then and, for each item it wrote, where
// that item's bytes lie in the archive written. The next save copies those
// bytes for every key that still holds the same item object rather than
// encoding it again: the store files a new item for a key whenever its
// report comes in, so an unchanged object stands for unchanged bytes.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/metrics/ArchiveStore.h"
#include "app/metrics/MetricItem.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/core/Value.h"

namespace metrics {

class ArchivedMetrics {
 public:
  ArchivedMetrics() = default;
  // The items of a file just read: none of them has bytes to copy yet.
  explicit ArchivedMetrics(const MetricItemDictionary& items);

  // Whether the key's file is still the one written last, by its identity.
  bool isCurrent(std::string_view key) const;

  // Entries of `store` replace those held whole; the other entries stay.
  void merge(const MetricItemDictionary& store);

  // Archives the items with secure coding required and replaces the key's
  // file atomically, as saveObject does (with the same "error is: " lines);
  // false when nothing was written.
  bool write(std::string_view key);

  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    core::Text key;
    std::shared_ptr<MetricItem> item;
    // Where the item lies in bytes_; empty when it is to be encoded.
    archive::KeyedArchiver::ByteRange range;
  };
  std::span<const std::uint8_t> bytesOf(const Entry& entry) const;

  std::vector<Entry> entries_;
  core::Data bytes_;  // the archive last written
  std::optional<ArchiveFileIdentity> identity_;
  // Kept from one write to the next for their room.
  std::vector<Entry> merged_;
  std::vector<archive::KeyedArchiver::CodedEntry> coded_;
  std::vector<archive::KeyedArchiver::ByteRange> ranges_;
};

}  // namespace metrics
