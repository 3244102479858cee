#pragma once
// The text a Dashboard row shows for a value copied from the metric store.

#include <optional>
#include <string>

#include "platform/core/Value.h"

namespace qvs::screens {

// - a number that is exactly a signed 64-bit integer (booleans as 1 and 0,
//   floating kinds only when their value is integral and not single
//   precision): its decimal text;
// - a single-precision float: the shortest text that reads back as the same
//   float, with one decimal when it is integral ("-3.0", "1.4");
// - any other floating value: the shortest text that reads back as it;
// - a text: itself;
// - anything else (lists, dictionaries, data, null): nothing, so that the
//   row keeps the value it had.
std::optional<std::string> dashboardValueText(const core::Value& value);

}  // namespace qvs::screens
