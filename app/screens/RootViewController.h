#pragma once
// The base class of the content screens and of the log-collection screen:
// every one of them starts with the "Background" colour.

#include "platform/ui/ViewController.h"

namespace qvs {

class RootViewController : public ui::ViewController {
 public:
  RootViewController() = default;

  // Subclasses call this first, before their own set-up.
  void viewDidLoad() override;
};

}  // namespace qvs
