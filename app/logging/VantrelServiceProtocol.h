#pragma once
// What the log-collection service tells its delegate, the log-collection
// screen, always on the main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Referenceable.h"
#include "platform/ui/ViewController.h"
#include "platform/vantrel/VantrelFileInformation.h"

namespace qvs::logging {

using FileList = std::vector<std::shared_ptr<vantrel::VantrelFileInformation>>;

class VantrelServiceProtocol : public virtual ui::Referenceable {
 public:
  ~VantrelServiceProtocol() override = default;
  virtual void didReceiveLogs(const FileList& logs) = 0;
  virtual void setMaxNumberOfLogs(std::int64_t maxNumberOfLogs) = 0;
  virtual void setCellularConfigurations(std::vector<std::string> configurations) = 0;
  virtual void showConfigOption(const std::vector<std::string>& configurations) = 0;
  // Presents the controller over the delegate, animated, without completion.
  virtual void presentOverDelegate(const std::shared_ptr<ui::ViewController>& controller) = 0;
};

}  // namespace qvs::logging
