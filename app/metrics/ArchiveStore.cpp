/*
 * Turns object graphs into archive files and back, one file per key. A save runs the graph through
 * the keyed archiver and hands the outcome to saveArchivedData, which writes the bytes or prints
 * why there are none. A load runs the other way through loadObject, and the typed loaders then
 * narrow its root. Both directions register the model classes before they touch an archive.
 * Failures reach the caller as false or nothing, not as exceptions raised here.
 */
#include "app/metrics/ArchiveStore.h"

#include <mutex>

#include <sys/stat.h>

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/core/Files.h"
#include "platform/log/Logger.h"

namespace metrics {

namespace {

// What the platform would say if it had no Documents directory to offer.
constexpr const char* kNoDocumentsDirectory = "The folder “Documents” doesn’t exist.";

// Every failure counts as an error of the run; an archive that does not
// exist yet (every first launch) prints its line without counting.
void printError(std::string_view localizedDescription, bool failure = true) {
  std::string line = std::string("error is: ") + std::string(localizedDescription);
  if (failure) {
    oslog::standardOutputError(line);
  } else {
    oslog::standardOutput(line);
  }
}

}  // namespace

void registerModelClasses() {
  static std::once_flag flag;
  // Threads that arrive during the first call wait here until both classes are registered, so none
  // goes on with only one of them.
  std::call_once(flag, [] {
    archive::registerClass<MetricItem>(MetricItem::kArchiveClassName);
    archive::registerClass<DashboardItem>(DashboardItem::kArchiveClassName);
  });
}

std::optional<std::string> archiveLocation(std::string_view key) {
  std::optional<std::string> documents = core::documentsDirectory();
  if (!documents) return std::nullopt;
  return core::appendingPathComponent(*documents, key);
}

std::optional<ArchiveFileIdentity> archiveFileIdentity(const std::optional<std::string>& location) {
  struct stat st {};
  if (!location || ::stat(location->c_str(), &st) != 0) return std::nullopt;
  auto nanoseconds = [](const struct timespec& t) {
    // Widened before the multiplication: in 32 bits the product would overflow from 3 seconds on.
    // 2 s and 5 ns give 2000000005.
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
  };
  ArchiveFileIdentity identity;
  identity.device = static_cast<std::uint64_t>(st.st_dev);
  identity.inode = static_cast<std::uint64_t>(st.st_ino);
  identity.size = static_cast<std::int64_t>(st.st_size);
  identity.modified = nanoseconds(st.st_mtim);
  identity.changed = nanoseconds(st.st_ctim);
  return identity;
}

bool saveArchivedData(const std::optional<std::string>& location,
                      const archive::Result<core::Data>& bytes) {
  // Tested before the location, so when archiving failed and there is no Documents directory
  // either, only the archiving error is printed.
  if (!bytes) {
    printError(bytes.error().localizedDescription());
    return false;
  }
  // value() is plain data, which selects the overload below.
  return saveArchivedData(location, bytes.value());
}

bool saveArchivedData(const std::optional<std::string>& location, const core::Data& bytes) {
  if (!location) {
    printError(kNoDocumentsDirectory);
    return false;
  }
  // Written aside and renamed into place, so a failed write leaves the old
  // archive whole.
  if (std::optional<core::Error> error = core::writeFileAtomically(*location, bytes)) {
    printError(error->localizedDescription());
    return false;
  }
  return true;
}

bool saveObject(std::string_view key, const archive::Object& root) {
  registerModelClasses();
  // Not checked here: without a Documents directory the graph is still archived, and
  // saveArchivedData then prints the line and drops the bytes.
  std::optional<std::string> location = archiveLocation(key);
  return saveArchivedData(location, archive::KeyedArchiver::archivedDataWithRootObject(
                                        root, /*requiringSecureCoding=*/true));
}

bool saveObject(std::string_view key, const MetricItemDictionary& items) {
  registerModelClasses();
  std::optional<std::string> location = archiveLocation(key);
  return saveArchivedData(location, archive::KeyedArchiver::archivedDataWithRootDictionary(
                                        items, /*requiringSecureCoding=*/true));
}

bool saveObject(std::string_view key, const DashboardItemList& items) {
  return saveObject(key, archive::toObject(items));
}

std::optional<archive::Object> loadObject(std::string_view key, bool* unreadable) {
  registerModelClasses();
  // Cleared first, so the returns for a missing directory or a damaged archive leave it false;
  // only a failed read sets it again.
  if (unreadable != nullptr) *unreadable = false;
  std::optional<std::string> location = archiveLocation(key);
  if (!location) {
    printError(kNoDocumentsDirectory);
    return std::nullopt;
  }
  core::Error readError;
  std::optional<core::Data> bytes = core::readFile(*location, &readError);
  if (!bytes) {
    // A missing file prints its line uncounted and leaves `unreadable` false. With any other code,
    // such as a refused permission, the line counts as an error and `unreadable` becomes true.
    const bool missing = readError.code() == core::kFileReadNoSuchFileError;
    printError(readError.localizedDescription(), !missing);
    if (unreadable != nullptr) *unreadable = !missing;
    return std::nullopt;
  }
  archive::Result<archive::Object> root =
      archive::KeyedUnarchiver::unarchiveTopLevelObjectWithData(*bytes);
  if (!root) {
    printError(root.error().localizedDescription());
    return std::nullopt;
  }
  return std::move(root).value();
}

std::optional<MetricItemDictionary> loadMetricItems(std::string_view key) {
  std::optional<archive::Object> root = loadObject(key);
  if (!root) return std::nullopt;
  return archive::asDictionaryOf<MetricItem>(*root);
}

std::optional<DashboardItemList> loadDashboardItems(std::string_view key, bool* unreadable) {
  std::optional<archive::Object> root = loadObject(key, unreadable);
  if (!root) return std::nullopt;
  return archive::asArrayOf<DashboardItem>(*root);
}

// Covers just the two named keys; what a save under another key left behind stays. Without a
// Documents directory it does nothing and prints nothing.
void removeStaleArchiveFiles() {
  for (const char* key : {kAllMetricsArchiveKey, kDashboardArchiveKey}) {
    if (std::optional<std::string> location = archiveLocation(key))
      core::removeStaleTemporaryFiles(*location);
  }
}

}  // namespace metrics
