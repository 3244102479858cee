#pragma once
// Where the device-property library (Zelvane.h) and the telephony utility
// library (Morlix.h) get their answers on Linux: from settings, as the device
// itself would give them.
//
// Settings (environment variables), strongest first:
//   QVS_DEVICE_<QUESTION>   one answer, e.g. QVS_DEVICE_InternalBuild=false
//                           (the question's name exactly as asked)
//   QVS_DEVICE_RADIO        the radio type, a decimal or 0x-prefixed integer
//   QVS_DEVICE_PROFILE      a named profile, or the path of a profile file
// With no profile setting the device is "yolt-internal".
//
// Named profiles: "<family>-<build>" with family "yolt" (radio type 5) or
// "vesk" (radio type 4) and build "internal" (InternalBuild), "carrier"
// (CarrierInstallCapability) or "public" (neither); the other of the two
// questions answers false.
//
// A profile file holds `key = value` lines (ending in LF, CR LF or CR);
// blanks around key and value are dropped, `#` begins a comment line,
// blank lines are allowed. The key "radio" sets the radio type; every
// other key is a question:
//   # a carrier build of the Vesk family
//   radio = 4
//   CarrierInstallCapability = true
//   DisplayDriverICChipID = <0a1b2c3d>
// A file describes the whole device: a question it does not list has no
// answer, a missing radio is type 0. A file that cannot be read, is not a
// regular file (a FIFO or device is never waited on) or holds a damaged
// line (no "=", empty key, bad radio number, a line over 4096 bytes, more
// than 64 KiB in all) is logged as an error and left out whole, as is an
// unknown profile name; the default profile answers then. Unset or empty
// settings mean the default. A program that wants none of this to pass
// unnoticed refuses to start on checkSettings()'s problem instead.
//
// Answers given as text (settings, profile files) are read per kind:
//   bool   - "true", "yes", "1" are true, anything else false (only
//            "false", "no" and "0" pass checkSettings; case is ignored);
//   string - the text as written;
//   object - "true"/"false" a boolean, a decimal or 0x-prefixed integer a
//            signed 64-bit number, "<hex digits>" data, anything else text.
// A question without an answer is false, no string and no object.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Setting.h"
#include "platform/core/Value.h"

namespace device {

struct Profile {
  std::optional<int> radio;
  std::map<std::string, std::string, std::less<>> answers;  // question -> text
};

struct ProfileError {
  std::size_t line = 0;  // 0 when the error concerns the whole file
  std::string reason;
};

// Parses the text of a profile file; on any damaged line the error of the
// first one and no profile.
struct ProfileParse {
  std::optional<Profile> profile;
  ProfileError error;
};
ProfileParse parseProfile(std::string_view text);

// A named profile ("yolt-internal", ...), or nothing for an unknown name.
std::optional<Profile> namedProfile(std::string_view name);
// The names of the named profiles: every family with every build.
std::vector<std::string> namedProfileNames();

// The questions that the device knows ("InternalBuild",
// "CarrierInstallCapability", "DisplayPanelIdentity",
// "DisplayDriverICChipID") and how their answers read; nothing for any
// other question.
enum class AnswerKind { Bool, String, Object };
std::optional<AnswerKind> questionKind(std::string_view question);

// The bool reading of an answer text: true or false, or nothing for a
// text that is neither (which the library answers as false).
std::optional<bool> boolFromText(std::string_view text);

// The first device setting that cannot be used, in this order:
// QVS_DEVICE_PROFILE that is neither a named profile nor a readable
// profile file, QVS_DEVICE_RADIO that is not an integer, then, by name,
// a QVS_DEVICE_<Question> of a question the device does not know or whose
// answer does not read as the question's kind. Reads as the questions do,
// so that what passes here is what they answer.
std::optional<core::SettingProblem> checkSettings();

// The text without the blanks (spaces, tabs, carriage returns) around it.
std::string_view trimBlanks(std::string_view text);

// The object reading of an answer text (see above).
core::Value objectFromText(std::string_view text);

// What the libraries answer; texts from the settings, values from tests.
struct Answer {
  std::optional<core::Value> value;  // set by a test
  std::optional<std::string> text;   // from the settings
};
std::optional<Answer> currentAnswer(std::string_view question);
int currentRadio();

// Names the profile (a name or a profile file's path) in place of
// QVS_DEVICE_PROFILE, for a program whose simulated device carries its own
// profile file; the per-question settings still apply over it.
void useProfile(std::string setting);

// Test API. Answers set here win over every setting, until reset.
void setAnswerForTesting(std::string_view question, core::Value answer);
void setRadioForTesting(int radio);
// Drops the test answers and the profile named by useProfile, and forgets
// the profile read so far, so the next
// question reads the settings again.
void resetForTesting();

}  // namespace device
