#include "app/main/SettingsCheck.h"

#include <string>

#include "platform/baseband/MetricFeed.h"
#include "platform/core/Files.h"
#include "platform/device/DeviceSettings.h"
#include "platform/log/LogFile.h"
#include "platform/vantrel/Framework.h"

namespace qvs {

namespace {

std::optional<core::SettingProblem> checkFeed() {
  std::optional<std::string> path = core::setting("QVS_METRIC_FEED");
  if (!path) return std::nullopt;
  tbm::sim::FeedParse feed = tbm::sim::MetricFeed::load(*path);
  if (!feed.error) return std::nullopt;
  return core::SettingProblem{"QVS_METRIC_FEED",
                              tbm::sim::MetricFeed::errorMessage(*path, *feed.error)};
}

std::optional<core::SettingProblem> checkCollectionFolder() {
  if (!vantrel::isLoaded() || !core::setting("QVS_VANTREL_DIR")) return std::nullopt;
  if (std::optional<std::string> reason = core::makeFolder(*vantrel::collectionFolder()))
    return core::SettingProblem{"QVS_VANTREL_DIR", std::move(*reason)};
  return std::nullopt;
}

std::optional<core::SettingProblem> checkLogCap() {
  std::string problem;
  oslog::LogFile::maxBytesSetting("QVS_LOG_MAX_BYTES", &problem);
  if (problem.empty()) return std::nullopt;
  return core::SettingProblem{"QVS_LOG_MAX_BYTES", std::move(problem)};
}

}  // namespace

std::optional<core::SettingProblem> checkSettings() {
  for (auto check : {device::checkSettings, checkFeed, core::checkDocumentsDirectorySetting,
                     checkCollectionFolder, checkLogCap}) {
    if (std::optional<core::SettingProblem> problem = check()) return problem;
  }
  return std::nullopt;
}

}  // namespace qvs
