#pragma once
// The entry of IOVMB_KSR_Loader: runs the whole tool on a platform with
// the given arguments (the program name first) and streams, and answers
// the exit code: 0 after "All done", 1 after an error, 2 after the usage
// text.

#include <iosfwd>
#include <span>
#include <string>

#include "platform/display/Platform.h"

namespace loader {

int run_loader(std::span<const std::string> args, display::Platform& platform, std::istream& in,
               std::ostream& out, std::ostream& err);

}  // namespace loader
