/*
 * Feeds arbitrary bytes to the keyed unarchiver and traps when an archive it accepts cannot be
 * written again, read again and written once more to the same bytes.
 */
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/TestModels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The initialiser of a local static runs once per process, so the classes are registered before
  // the first input and not again for later ones.
  static const bool registered = (archive_test::registerModels(), true);
  (void)registered;
  using archive::KeyedArchiver;
  using archive::KeyedUnarchiver;
  auto root = KeyedUnarchiver::unarchiveTopLevelObjectWithData(std::span(data, size));
  if (!root) return 0;
  // Whatever reads must write again, and what that writes must read back to
  // the same bytes.
  auto bytes = KeyedArchiver::archivedDataWithRootObject(root.value(), true);
  if (!bytes) __builtin_trap();
  auto again = KeyedUnarchiver::unarchiveTopLevelObjectWithData(bytes.value());
  if (!again) __builtin_trap();
  auto bytesAgain = KeyedArchiver::archivedDataWithRootObject(again.value(), true);
  if (!bytesAgain || bytesAgain.value() != bytes.value()) __builtin_trap();
  return 0;
}
