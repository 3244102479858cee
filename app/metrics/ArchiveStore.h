#pragma once
// One keyed archive per key, kept as the file of that name in the app's
// Documents directory. Errors are printed to standard output as
// "error is: " followed by the error's description; all but the one of an
// archive that does not exist yet count as errors of the run
// (oslog::standardOutputError).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/metrics/DashboardItem.h"
#include "app/metrics/MetricItem.h"
#include "platform/archive/Object.h"
#include "platform/archive/Result.h"

namespace metrics {

inline constexpr const char* kAllMetricsArchiveKey = "AllMetricsV3";
inline constexpr const char* kDashboardArchiveKey = "dashboardMetricsV3";

// Registers MetricItem and DashboardItem with the archive layer under their
// archive names. saveObject and loadObject do so themselves; code that
// archives the models by other means calls it first. Idempotent.
void registerModelClasses();

// The file of the key in the Documents directory; nothing when there is no
// Documents directory.
std::optional<std::string> archiveLocation(std::string_view key);

// What tells one state of a key's file from another without reading it:
// the device and inode (a file renamed into place is a new one), its size,
// and its modification and status-change times (the status time also moves
// when the file's permissions change).
struct ArchiveFileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds since 1970
  std::int64_t changed = 0;   // nanoseconds since 1970
  friend bool operator==(const ArchiveFileIdentity&, const ArchiveFileIdentity&) = default;
};

// The identity of the file at a location that archiveLocation gave; nothing
// when it cannot be looked at (no Documents directory, no file).
std::optional<ArchiveFileIdentity> archiveFileIdentity(const std::optional<std::string>& location);

// Archives root with secure coding required and replaces the key's file
// atomically. False (after the "error is: " line) when archiving or writing
// fails; the old file then stays as it was.
bool saveObject(std::string_view key, const archive::Object& root);
bool saveObject(std::string_view key, const MetricItemDictionary& items);
bool saveObject(std::string_view key, const DashboardItemList& items);
// The last step of saveObject: replaces the file at a location that
// archiveLocation gave atomically with the archive's bytes, or prints the
// archiving error (or that there is no Documents directory).
bool saveArchivedData(const std::optional<std::string>& location,
                      const archive::Result<core::Data>& bytes);
bool saveArchivedData(const std::optional<std::string>& location, const core::Data& bytes);

// The root object of the key's archive. A missing or unreadable file or a
// damaged archive prints its "error is: " line and gives nothing. When
// `unreadable` is given it tells whether a file is there that could not be
// read (no permission, an I/O error, not a regular file, over the size
// limit), as against a missing file or a damaged archive.
std::optional<archive::Object> loadObject(std::string_view key, bool* unreadable = nullptr);

// loadObject for an expected root type: nothing (without a further line)
// when the root is of another type.
std::optional<MetricItemDictionary> loadMetricItems(std::string_view key);
std::optional<DashboardItemList> loadDashboardItems(std::string_view key,
                                                    bool* unreadable = nullptr);

// Removes what interrupted saves of the two archives left in the Documents
// directory; the app calls it once at start.
void removeStaleArchiveFiles();

}  // namespace metrics
