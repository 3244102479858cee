#include "platform/device/Zelvane.h"

#include "platform/device/DeviceSettings.h"

namespace {

bool boolFromText(std::string_view text) {
  return device::boolFromText(text).value_or(false);
}

}  // namespace

bool ZLGetBoolAnswer(std::string_view question) {
  auto answer = device::currentAnswer(question);
  if (!answer) return false;
  if (answer->text) return boolFromText(*answer->text);
  if (const auto* n = answer->value->number()) return n->boolValue();
  if (const auto* t = answer->value->text()) return boolFromText(*t);
  return false;
}

std::optional<std::string> ZLGetStringAnswer(std::string_view question) {
  auto answer = device::currentAnswer(question);
  if (!answer) return std::nullopt;
  if (answer->text) return answer->text;
  // A number is not turned into text here; it gives nothing.
  if (const auto* t = answer->value->text()) return *t;
  return std::nullopt;
}

std::optional<core::Value> ZLCopyAnswer(std::string_view question, const core::Dictionary*) {
  auto answer = device::currentAnswer(question);
  if (!answer) return std::nullopt;
  if (answer->text) return device::objectFromText(*answer->text);
  return answer->value;
}
