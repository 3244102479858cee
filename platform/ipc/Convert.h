#pragma once
// The platform's conversion between IPC objects and the app's value type.
//
// IPC to value: null -> core::Null; bool, int64, uint64 and double -> a
// core::Number of kind Bool, Int64, UInt64 and Double; text -> text; data ->
// core::Data; arrays and dictionaries element by element, nested to any
// depth.

#include <optional>

#include "platform/core/Value.h"
#include "platform/ipc/Object.h"

namespace ipc {

// Nothing for a handle that holds no object.
std::optional<core::Value> toValue(const Object& object);

// The dictionary of an IPC dictionary. Anything that is not a dictionary (a
// scalar, an array, a handle without an object) converts to an empty
// dictionary, so a caller that expects a dictionary never has to tell the
// cases apart.
core::Dictionary toDictionary(const Object& object);

// The reverse, for services that build events from values: numbers of kind
// Bool -> bool; Int32 and Int64 -> int64; UInt32 and UInt64 -> uint64;
// Float and Double -> double. It always gives an object: the failure that
// failNextDataCreationForTesting() provokes is one of data() alone.
Object fromValue(const core::Value& value);

}  // namespace ipc
