/*
 * Keeps the last archive's bytes in memory next to its entries, so that a write encodes only the
 * items that changed. merge takes the store in and marks new or replaced items as unwritten; write
 * then encodes those and either patches them into the old bytes, when every size still fits, or
 * assembles a new archive from old and new pieces. Entries stay sorted by key, and each one's
 * range tells where its item lies in the kept bytes. Flags, ranges and bytes must change together,
 * or a later write would copy the wrong bytes.
 */
#include "app/metrics/ArchivedMetrics.h"

#include <cstring>
#include <iterator>
#include <utility>

namespace metrics {

namespace {

constexpr bool kRequiringSecureCoding = true;

}  // namespace

ArchivedMetrics::ArchivedMetrics(const MetricItemDictionary& items) {
  entries_.reserve(items.size());
  for (const auto& [key, item] : items) entries_.push_back(entryFor(key, item));
}

ArchivedMetrics::Entry ArchivedMetrics::entryFor(std::string_view key,
                                                 std::shared_ptr<MetricItem> item) {
  // The key is kept as offset and length because appending may move the text. The offset has to be
  // taken before the append: a first key of 21 characters gets offset 0, and the next one starts
  // at 21.
  Entry entry{keys_.size(), key.size(), std::move(item), {}, false};
  keys_.append(key);
  return entry;
}

bool ArchivedMetrics::isCurrent(const std::optional<std::string>& location) const {
  // Without the first test, an archive never written and a file that does not exist would compare
  // as equal, both being nullopt.
  return identity_ && archiveFileIdentity(location) == identity_;
}

void ArchivedMetrics::refile(Entry& entry, const std::shared_ptr<MetricItem>& item) {
  // Identity of the object decides, not its content, so a changed item has to arrive as a new
  // object to be encoded again.
  if (entry.item == item) return;
  entry.item = item;
  entry.written = false;
}

void ArchivedMetrics::merge(const MetricItemDictionary& store) {
  // One pass over both, as both are sorted by key; the entries are updated
  // where they stand until a key of the store is not among them.
  std::size_t at = 0;
  for (auto from = store.begin(); from != store.end(); ++from) {
    const auto& [key, item] = *from;
    int order = 1;
    while (at < entries_.size() && (order = keyOf(entries_[at]).compare(key)) < 0) ++at;
    // With entries A and C and a store of A, B and C, A is updated in place, and B meets C and
    // goes to insertFrom at index 1. Entries whose key the store lacks are passed over and kept.
    if (at == entries_.size() || order != 0) return insertFrom(at, from, store);
    Entry& entry = entries_[at++];
    refile(entry, item);
  }
}

void ArchivedMetrics::insertFrom(std::size_t at, MetricItemDictionary::const_iterator from,
                                 const MetricItemDictionary& store) {
  merged_.clear();
  // An upper bound, since keys found on both sides are counted twice. In the example above it
  // reserves 4 for 3 entries.
  merged_.reserve(entries_.size() + static_cast<std::size_t>(std::distance(from, store.end())));
  std::move(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(at),
            std::back_inserter(merged_));
  for (; from != store.end(); ++from) {
    const auto& [key, item] = *from;
    int order = 1;
    while (at < entries_.size() && (order = keyOf(entries_[at]).compare(key)) < 0) {
      merged_.push_back(std::move(entries_[at++]));
    }
    if (at < entries_.size() && order == 0) {
      Entry& entry = merged_.emplace_back(std::move(entries_[at++]));
      refile(entry, item);
    } else {
      merged_.push_back(entryFor(key, item));
    }
  }
  std::move(entries_.begin() + static_cast<std::ptrdiff_t>(at), entries_.end(),
            std::back_inserter(merged_));
  std::swap(entries_, merged_);
  // Drops the old entries but keeps their room for the next insertion.
  merged_.clear();
}

std::span<const std::uint8_t> ArchivedMetrics::bytesOf(const core::Data& bytes,
                                                       const ByteRange& range) const {
  return {bytes.data() + range.at, range.size};
}

bool ArchivedMetrics::write(const std::optional<std::string>& location) {
  // Needed here because this path archives without saveObject, which would otherwise register the
  // classes.
  registerModelClasses();
  archive::Result<core::Data> encoded = encodeUnwritten();
  if (encoded && rewriteInPlace(encoded.value())) {
    // If this save fails the entries stay unwritten, so the next write encodes and patches them
    // again.
    if (!saveArchivedData(location, bytes_)) return false;
  } else {
    archive::Result<core::Data> archived = archiveAnew(encoded);
    if (!saveArchivedData(location, archived)) return false;
    // Done only after the file is saved, so that on failure the old ranges still match the old
    // bytes. The replaced buffer becomes room for the next new archive.
    spare_ = std::exchange(bytes_, std::move(archived).value());
    for (std::size_t i = 0; i < entries_.size(); ++i) entries_[i].range = ranges_[i];
  }
  for (Entry& entry : entries_) entry.written = true;
  // Read after the save, so it describes the file that was just put in place.
  identity_ = archiveFileIdentity(location);
  if (encoded) encodedRoom_ = std::move(encoded).value();
  return true;
}

archive::Result<core::Data> ArchivedMetrics::encodeUnwritten() {
  coded_.clear();
  for (const Entry& entry : entries_) {
    // The ranges come back in this order, so the loops that use them must also visit the unwritten
    // entries from first to last and advance once for each.
    if (!entry.written) coded_.push_back(CodedEntry{keyOf(entry), entry.item.get(), {}});
  }
  return archive::KeyedArchiver::archivedDataWithCodedEntries(
      coded_, kRequiringSecureCoding, &encodedRanges_, std::move(encodedRoom_));
}

bool ArchivedMetrics::rewriteInPlace(const core::Data& encoded) {
  if (bytes_.empty()) return false;
  // A key added since has no bytes in the archive (an empty range), so no
  // newly encoded item, which takes at least its tag byte, fits there.
  std::size_t next = 0;
  for (const Entry& entry : entries_) {
    // All sizes are compared before anything is copied, so a refusal leaves the old bytes
    // untouched. An item that took 40 bytes and now takes 41 sends the whole write to archiveAnew.
    if (!entry.written && encodedRanges_[next++].size != entry.range.size) return false;
  }
  next = 0;
  for (const Entry& entry : entries_) {
    if (entry.written) continue;
    std::span<const std::uint8_t> bytes = bytesOf(encoded, encodedRanges_[next++]);
    std::memcpy(bytes_.data() + entry.range.at, bytes.data(), bytes.size());
  }
  return true;
}

archive::Result<core::Data> ArchivedMetrics::archiveAnew(
    const archive::Result<core::Data>& encoded) {
  coded_.clear();
  coded_.reserve(entries_.size());
  std::size_t next = 0;
  for (const Entry& entry : entries_) {
    std::span<const std::uint8_t> bytes;
    if (entry.written) {
      // This views the old archive while the new one is being built, so the output goes into the
      // spare buffer and never into the one being read.
      bytes = bytesOf(bytes_, entry.range);
    } else if (encoded) {
      bytes = bytesOf(encoded.value(), encodedRanges_[next++]);
    }
    coded_.push_back(CodedEntry{keyOf(entry), entry.item.get(), bytes});
  }
  return archive::KeyedArchiver::archivedDataWithCodedEntries(coded_, kRequiringSecureCoding,
                                                              &ranges_, std::move(spare_));
}

}  // namespace metrics
