#pragma once
// The device-property library: answers to named device questions
// ("InternalBuild", "CarrierInstallCapability", ...). On Linux the answers
// come from settings; DeviceSettings.h describes them and the test API.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

// The question whose text answer is the identity of the display panel.
inline constexpr std::string_view kZLDisplayPanelIdentity = "DisplayPanelIdentity";

// The Boolean answer; false for a question without one.
bool ZLGetBoolAnswer(std::string_view question);

// The text answer, or nothing.
std::optional<std::string> ZLGetStringAnswer(std::string_view question);

// The answer as an object (a number, text or data), or nothing. The library
// takes no options so far; pass none.
std::optional<core::Value> ZLCopyAnswer(std::string_view question,
                                        const core::Dictionary* options = nullptr);
