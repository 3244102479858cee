/*
 * Builds an error's one-line form, with the text put in unchanged.
 */
#include "platform/core/Error.h"

namespace core {

std::string Error::description() const {
  return "Error Domain=" + domain_ + " Code=" + std::to_string(code_) + " \"" +
         localizedDescription_ + "\"";
}

}  // namespace core
