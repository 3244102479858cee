#pragma once
// The app's only contact with the logging framework: it owns one framework
// object, starts it with a named configuration, and passes the framework's
// reports on to its delegate, the log-collection screen. When the
// application is about to terminate it stops the framework object.
//
// The framework reports on a thread of its own. Each callback turns its
// arrays into typed lists there and hands everything else (logging, reading
// the delegate, calling it, the error alert) to the main queue, in order.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/logging/VantrelServiceProtocol.h"
#include "platform/core/Error.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/Referenceable.h"
#include "platform/vantrel/Vantrel.h"

namespace qvs::logging {

class VantrelService : public vantrel::VantrelDelegate,
                       public std::enable_shared_from_this<VantrelService> {
 public:
  // A new service with its framework object (none when the framework is
  // absent), observing the application's will-terminate notification.
  static std::shared_ptr<VantrelService> create();
  ~VantrelService() override;

  const std::shared_ptr<vantrel::Vantrel>& vantrel() const { return vantrel_; }
  VantrelServiceProtocol* delegate() const { return delegate_.get(); }
  void setDelegate(VantrelServiceProtocol* delegate) { delegate_ = delegate; }

  // Starts the framework object with the named configuration; nothing
  // without one.
  void initializeLogger(const std::string& configurationName);
  void appwillTerminateNotification();

  // The framework's callbacks (any thread).
  void didCollectLogs(const std::optional<vantrel::Array>& logs,
                      const std::optional<core::Error>& error) override;
  void didStateChanged(std::int64_t state, const std::optional<core::Error>& error,
                       const std::shared_ptr<vantrel::VantrelConfiguration>& config) override;
  void configurationListAvailable(const std::optional<vantrel::Array>& names) override;

  struct Passkey {
   private:
    friend class VantrelService;
    Passkey() = default;
  };
  explicit VantrelService(Passkey);

 private:
  void registerForTermination();
  void presentErrorAlert(const core::Error& error);
  // Runs the step on the main queue while the service lives.
  template <class Step>
  void onMain(Step step);

  void receiveLogs(const std::optional<FileList>& logs, const std::optional<core::Error>& error);
  void receiveState(std::int64_t state, const std::optional<core::Error>& error,
                    const std::shared_ptr<vantrel::VantrelConfiguration>& config);
  void receiveConfigurations(const std::optional<std::vector<std::string>>& names);

  std::shared_ptr<vantrel::Vantrel> vantrel_;
  ui::WeakRef<VantrelServiceProtocol> delegate_;
  ui::NotificationCenter::ObserverToken terminationObserver_;
};

}  // namespace qvs::logging
