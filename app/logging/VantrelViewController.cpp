#include "app/logging/VantrelViewController.h"

#include "app/metrics/Loggers.h"

namespace qvs::logging {

void VantrelViewController::viewDidLoad() {
  RootViewController::viewDidLoad();
  metrics::appUILog().log("VantrelViewController - viewDidLoad");
}

}  // namespace qvs::logging
