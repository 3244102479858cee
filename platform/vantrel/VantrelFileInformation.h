#pragma once
// One collected log file as the framework reports it: its name, its size
// worded for people, and its time.

#include <optional>
#include <string>
#include <utility>

#include "platform/core/Date.h"

namespace vantrel {

class VantrelFileInformation {
 public:
  VantrelFileInformation(std::string fileName, std::string fileSize,
                         std::optional<core::Date> timestamp)
      : fileName_(std::move(fileName)), fileSize_(std::move(fileSize)), timestamp_(timestamp) {}

  const std::string& fileName() const { return fileName_; }
  const std::string& fileSize() const { return fileSize_; }
  const std::optional<core::Date>& timestamp() const { return timestamp_; }

 private:
  std::string fileName_;
  std::string fileSize_;
  std::optional<core::Date> timestamp_;
};

}  // namespace vantrel
