/*
 * Keeps items in a map keyed by data class and instance string, and hands out copies of their
 * bytes. An identity is first turned into an instance string, which then serves as the second half
 * of the key. Both of those steps return nothing on failure and write a log line; the copy also
 * passes the reason to the caller through fail.
 */
#include "platform/display/FactoryStore.h"

namespace display {

void FactoryStore::putItem(std::string dataClass, std::string instance, core::Data bytes) {
  // A second put with the same class and instance replaces the earlier bytes.
  items_.insert_or_assign({std::move(dataClass), std::move(instance)}, std::move(bytes));
}

std::optional<std::string> FactoryStore::TMKSRCreateInstanceString(const core::Value& identity) {
  if (faults.instanceString) {
    log("instance string: out of memory");
    return std::nullopt;
  }
  if (const auto* text = identity.text()) {
    // An empty text drops out of the chain to the log line at the end, as empty data does.
    if (!text->empty()) return *text;
  } else if (const auto* data = identity.data()) {
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    for (std::uint8_t b : *data) {
      // The high half goes first and zeros are kept, so the bytes 05 and 3A give "053A".
      hex += digits[b >> 4];
      hex += digits[b & 15];
    }
    if (!hex.empty()) return hex;
  } else if (const auto* number = identity.number(); number && number->isInteger()) {
    return std::to_string(number->longLongValue());
  }
  log("instance string: identity of no usable kind");
  return std::nullopt;
}

std::optional<core::Data> FactoryStore::TMKSRSealingMapCopyLocalData(
    std::string_view dataClass, std::string_view instance, const core::Dictionary* options,
    std::optional<core::Value>* error) {
  std::string where = std::string(dataClass) + "/" + std::string(instance);
  auto it = items_.find(std::pair<std::string, std::string>(dataClass, instance));
  if (it == items_.end()) {
    fail(error, "no item " + where);
    return std::nullopt;
  }
  bool allowUnsealed = false;
  if (options) {
    auto option = options->find("CopyAllowUnsealed");
    if (option != options->end())
      if (const auto* n = option->second.number()) allowUnsealed = n->boolValue();
  }
  if (!allowUnsealed) {
    fail(error, "item " + where + " is not sealed");
    return std::nullopt;
  }
  return it->second;
}

void FactoryStore::log(const std::string& line) const {
  if (logHandler_) logHandler_(line);
}

void FactoryStore::fail(std::optional<core::Value>* error, const std::string& reason) const {
  log("copy local data: " + reason);
  if (error) *error = core::Value(reason);
}

}  // namespace display
