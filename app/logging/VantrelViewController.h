#pragma once
// The log-collection screen. The content shell makes it once, on its first
// switch of screens when the logging framework is present, and detaches it
// at once; the menu bar offers no way to show it.

#include "app/main/RootViewController.h"

namespace qvs::logging {

class VantrelViewController : public RootViewController {
 public:
  VantrelViewController() = default;

  void viewDidLoad() override;
};

}  // namespace qvs::logging
