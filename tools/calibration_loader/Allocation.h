#pragma once
// Runs a step that allocates; an allocation failure ends the run with the
// reader's own text for it.

#include <new>
#include <utility>

#include "tools/calibration_loader/Tool.h"

namespace loader {

template <typename Step>
decltype(auto) allocating(Tool& t, const char* failure, Step&& step) {
  try {
    return std::forward<Step>(step)();
  } catch (const std::bad_alloc&) {
    t.fail(failure);
  }
}

}  // namespace loader
