/*
 * Builds the two kinds of archive error under one shared domain and maps the code to a fixed
 * sentence, into which the detail never goes.
 */
#include "platform/archive/Error.h"

#include <utility>

namespace archive {

std::string Error::localizedDescription() const {
  switch (code) {
    case Code::ReadCorrupt:
      return "The data couldn’t be read because it isn’t in the correct format.";
    case Code::WriteInvalidValue:
      return "The data couldn’t be written because it isn’t in the correct format.";
  }
  // Reached only when code holds a number outside the enumerators, as a cast can produce.
  return "The operation couldn’t be completed.";
}

Error Error::readCorrupt(std::string detail) {
  return Error{std::string(kErrorDomain), Code::ReadCorrupt, std::move(detail)};
}

Error Error::writeInvalidValue(std::string detail) {
  return Error{std::string(kErrorDomain), Code::WriteInvalidValue, std::move(detail)};
}

}  // namespace archive
