#pragma once
// The error of a failed archive or unarchive. Callers show only the
// localized description; the detail says what exactly was wrong, for logs
// and tests.

#include <string>
#include <string_view>

namespace archive {

inline constexpr std::string_view kErrorDomain = "archive";

struct Error {
  enum class Code : int {
    ReadCorrupt = 1,        // the bytes are not an archive this platform can read
    WriteInvalidValue = 2,  // the object graph holds something an archive cannot record
  };

  std::string domain{kErrorDomain};
  Code code = Code::ReadCorrupt;
  std::string detail;

  std::string localizedDescription() const;

  static Error readCorrupt(std::string detail);
  static Error writeInvalidValue(std::string detail);
};

}  // namespace archive
