#pragma once
// The factory data store KSR: items filed by data class ("ADCL", "SDCl")
// and instance string. Every item here is unsealed, as on a development
// device, so a copy needs the option {"CopyAllowUnsealed": true}. The store
// reports what goes wrong as log lines to the handler set last.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Value.h"

namespace display {

class FactoryStore {
 public:
  using LogHandler = std::function<void(const std::string& line)>;

  void putItem(std::string dataClass, std::string instance, core::Data bytes);

  void TMKSRLogSetHandler(LogHandler handler) { logHandler_ = std::move(handler); }
  // The instance string of an item identity: a text as it is, data in
  // upper-case hex, an integer in decimal; nothing for other values.
  std::optional<std::string> TMKSRCreateInstanceString(const core::Value& identity);
  // The item's bytes, or nothing with `error` (when given) set to a text.
  std::optional<core::Data> TMKSRSealingMapCopyLocalData(std::string_view dataClass,
                                                         std::string_view instance,
                                                         const core::Dictionary* options,
                                                         std::optional<core::Value>* error);

  struct Faults {
    bool instanceString = false;  // instance strings cannot be made
  } faults;

 private:
  void log(const std::string& line) const;
  void fail(std::optional<core::Value>* error, const std::string& reason) const;

  LogHandler logHandler_;
  std::map<std::pair<std::string, std::string>, core::Data, std::less<>> items_;
};

}  // namespace display
