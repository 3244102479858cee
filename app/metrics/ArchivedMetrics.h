#pragma once
// "AllMetricsV3" as this process last read or wrote it: its items in key
// order, the identity the file had then and, for each item it wrote, where
// that item's bytes lie in the archive written. The next save copies those
// bytes for every key that still holds the same item object rather than
// encoding it again: the store files a new item for a key whenever its
// report comes in, so an unchanged object stands for unchanged bytes.

#include <optional>
#include <span>
#include <string>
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

  // Whether the file at the location (as archiveLocation gives it) is still
  // the one written last, by its identity.
  bool isCurrent(const std::optional<std::string>& location) const;

  // Entries of `store` replace those held whole; the other entries stay.
  void merge(const MetricItemDictionary& store);

  // Archives the items with secure coding required and replaces the file at
  // the location atomically, as saveObject does (with the same "error is: "
  // lines); false when nothing was written.
  bool write(const std::optional<std::string>& location);

 private:
  using CodedEntry = archive::KeyedArchiver::CodedEntry;
  using ByteRange = archive::KeyedArchiver::ByteRange;
  struct Entry {
    std::size_t keyAt;  // in keys_
    std::size_t keySize;
    std::shared_ptr<MetricItem> item;
    // Where the key's item lay in bytes_; empty for a key not written then.
    ByteRange range;
    // Whether those bytes are this item's.
    bool written = false;
  };

  // The archive of the items not written yet, as a dictionary of their own,
  // with where each lies in it.
  archive::Result<core::Data> encodeUnwritten();
  // Puts the newly encoded items over their old bytes, when the keys are
  // those written last and every new item takes as many bytes as the old.
  bool rewriteInPlace(const core::Data& encoded);
  // The whole archive anew, copying the bytes of the items written before
  // and, when `encoded` holds them, of the ones encoded since.
  archive::Result<core::Data> archiveAnew(const archive::Result<core::Data>& encoded);
  std::span<const std::uint8_t> bytesOf(const core::Data& bytes, const ByteRange& range) const;
  std::string_view keyOf(const Entry& entry) const {
    return std::string_view(keys_).substr(entry.keyAt, entry.keySize);
  }
  Entry entryFor(std::string_view key, std::shared_ptr<MetricItem> item);
  // The key's item is `item` from now on; a new object is written anew.
  static void refile(Entry& entry, const std::shared_ptr<MetricItem>& item);
  void insertFrom(std::size_t at, MetricItemDictionary::const_iterator from,
                  const MetricItemDictionary& store);

  std::vector<Entry> entries_;
  // The keys one after another, so that a merge reads them in order.
  std::string keys_;
  core::Data bytes_;  // the archive last written
  core::Data spare_;  // the one before, whose storage the next archive takes
  std::optional<ArchiveFileIdentity> identity_;
  // Kept from one write to the next for their room.
  std::vector<Entry> merged_;
  std::vector<CodedEntry> coded_;
  std::vector<ByteRange> ranges_;
  std::vector<ByteRange> encodedRanges_;
  core::Data encodedRoom_;
};

}  // namespace metrics
