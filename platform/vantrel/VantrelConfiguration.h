#pragma once
// The configuration a collection runs with: its name and, once the
// framework has looked it up, how many log files it keeps.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace vantrel {

class VantrelConfiguration {
 public:
  const std::string& activeConfig() const { return activeConfig_; }
  void setActiveConfig(std::string name) { activeConfig_ = std::move(name); }
  const std::optional<std::int64_t>& maxNumberOfLogs() const { return maxNumberOfLogs_; }
  void setMaxNumberOfLogs(std::optional<std::int64_t> cap) { maxNumberOfLogs_ = cap; }

 private:
  std::string activeConfig_;
  std::optional<std::int64_t> maxNumberOfLogs_;
};

}  // namespace vantrel
