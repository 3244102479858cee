#pragma once
// The common base of views, view controllers and the application delegate.

#include "platform/ui/Referenceable.h"

namespace ui {

class Responder : public virtual Referenceable {
 public:
  ~Responder() override = default;
};

}  // namespace ui
