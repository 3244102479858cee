#pragma once
// Once-only initialisation: fn runs exactly once per flag, even when several
// threads ask at the same time; the others wait until it has run.

#include <mutex>
#include <utility>

namespace dispatch {

using OnceFlag = std::once_flag;

template <class Fn>
void once(OnceFlag& flag, Fn&& fn) {
  std::call_once(flag, std::forward<Fn>(fn));
}

}  // namespace dispatch
