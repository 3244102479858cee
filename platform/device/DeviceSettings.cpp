#include "platform/device/DeviceSettings.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <mutex>

#include "platform/core/Files.h"
#include "platform/core/LineReader.h"
#include "platform/log/Logger.h"

namespace device {

namespace {

constexpr std::size_t kMaxLineLength = 4096;
constexpr std::size_t kMaxFileSize = 64 * 1024;
constexpr const char* kDefaultProfile = "yolt-internal";
constexpr int kYoltRadio = 5;
constexpr int kVeskRadio = 4;
// The named profiles are "<family>-<build>", in this order.
constexpr std::array<std::string_view, 2> kFamilies = {"yolt", "vesk"};
constexpr std::array<std::string_view, 3> kBuilds = {"internal", "carrier", "public"};
constexpr std::string_view kQuestionPrefix = "QVS_DEVICE_";

// The questions that the device answers, with the kind of their answers.
struct Question {
  std::string_view name;
  AnswerKind kind;
};
constexpr std::array<Question, 4> kQuestions = {{
    {"InternalBuild", AnswerKind::Bool},
    {"CarrierInstallCapability", AnswerKind::Bool},
    {"DisplayPanelIdentity", AnswerKind::String},
    {"DisplayDriverICChipID", AnswerKind::Object},
}};

std::string_view trim(std::string_view s) {
  return trimBlanks(s);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A decimal or 0x-prefixed integer, optionally negative, filling the text.
std::optional<std::int64_t> parseInteger(std::string_view s) {
  // The sign comes before the prefix, so "-0x2" is -2. A second minus is refused, since from_chars
  // takes no sign for an unsigned type.
  bool negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);
  int base = 10;
  // A bare "0x" is too short for the prefix branch; it is then read as decimal, stops at the "x"
  // and is refused.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    base = 16;
  }
  if (s.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  // Overflow beyond 64 bits sets ec; an end before the last character means trailing text such as
  // "12ab".
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  // The negative range reaches one further: 9223372036854775808 is accepted only with a minus
  // sign.
  if (magnitude > kMax + (negative ? 1 : 0)) return std::nullopt;
  // Negating while still unsigned avoids signed overflow for the lowest value.
  if (negative) return static_cast<std::int64_t>(0 - magnitude);
  return static_cast<std::int64_t>(magnitude);
}

std::optional<int> parseRadio(std::string_view s) {
  auto v = parseInteger(trim(s));
  if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(*v);
}

std::optional<std::string> readSmallFile(const std::string& path, std::string& reason) {
  core::Error error;
  std::optional<core::Data> bytes = core::readFile(path, &error, kMaxFileSize);
  if (!bytes) {
    reason = core::readFailureReason(error, kMaxFileSize);
    return std::nullopt;
  }
  return std::string(bytes->begin(), bytes->end());
}

// The mutex guards every other field. The transparent comparator lets testAnswers be searched by
// string_view without building a string.
struct State {
  std::mutex mutex;
  std::map<std::string, core::Value, std::less<>> testAnswers;
  std::optional<int> testRadio;
  // The profile as the profile setting last chose it.
  bool loaded = false;
  std::string loadedSetting;
  // A program that brings its own device names the profile itself.
  std::optional<std::string> programSetting;
  Profile profile;
};

// Built on first use, so it is ready even when called during the start-up of other static objects.
State& state() {
  static State s;
  return s;
}

// The profile that a profile setting names, or why there is none.
struct ProfileRead {
  std::optional<Profile> profile;
  std::string problem;
};

ProfileRead readProfile(const std::string& setting) {
  if (setting.empty()) return {namedProfile(kDefaultProfile), {}};
  if (auto named = namedProfile(setting)) return {std::move(named), {}};
  std::string reason;
  auto text = readSmallFile(setting, reason);
  if (text) {
    auto parsed = parseProfile(*text);
    if (parsed.profile) return {std::move(parsed.profile), {}};
    reason = parsed.error.line ? "line " + std::to_string(parsed.error.line) + ": " : "";
    reason += parsed.error.reason;
  }
  std::string names;
  for (const std::string& name : namedProfileNames()) names += (names.empty() ? "" : ", ") + name;
  return {std::nullopt, "\"" + setting + "\" is neither a built-in profile (" + names +
                            ") nor a readable profile file (" + reason + ")"};
}

Profile loadProfile(const std::string& setting) {
  ProfileRead read = readProfile(setting);
  if (read.profile) return std::move(*read.profile);
  oslog::defaultLog().error("device profile " + read.problem + "; using " + kDefaultProfile);
  return *namedProfile(kDefaultProfile);
}

std::optional<core::SettingProblem> checkQuestion(std::string_view variable,
                                                  std::string_view value) {
  std::string_view question = variable.substr(kQuestionPrefix.size());
  std::optional<AnswerKind> kind = questionKind(question);
  std::string known;
  for (const Question& q : kQuestions) known += (known.empty() ? "" : ", ") + std::string(q.name);
  if (!kind)
    return core::SettingProblem{
        std::string(variable),
        "the device has no question \"" + std::string(question) + "\" (it answers " + known + ")"};
  if (*kind == AnswerKind::Bool && !boolFromText(value))
    return core::SettingProblem{
        std::string(variable),
        "\"" + std::string(value) + "\" is no yes-or-no answer (true, yes, 1, false, no or 0)"};
  return std::nullopt;
}

// Caller holds the state's mutex.
const Profile& currentProfile(State& s) {
  std::string setting =
      s.programSetting ? *s.programSetting : core::setting("QVS_DEVICE_PROFILE").value_or("");
  if (!s.loaded || setting != s.loadedSetting) {
    s.profile = loadProfile(setting);
    s.loadedSetting = setting;
    s.loaded = true;
  }
  return s.profile;
}

}  // namespace

ProfileParse parseProfile(std::string_view text) {
  ProfileParse result;
  if (text.size() > kMaxFileSize) {
    result.error = {0, "is larger than 64 KiB"};
    return result;
  }
  Profile profile;
  core::LineReader lines(text);
  while (std::optional<std::string_view> next = lines.next()) {
    std::string_view line = *next;
    const std::size_t lineNumber = lines.lineNumber();
    if (line.size() > kMaxLineLength) {
      result.error = {lineNumber, "line longer than 4096 bytes"};
      return result;
    }
    line = trim(line);
    if (line.empty() || line.front() == '#') continue;
    auto equals = line.find('=');
    if (equals == std::string_view::npos) {
      result.error = {lineNumber, "no \"=\" in line"};
      return result;
    }
    auto key = trim(line.substr(0, equals));
    auto value = trim(line.substr(equals + 1));
    if (key.empty()) {
      result.error = {lineNumber, "empty key"};
      return result;
    }
    if (key == "radio") {
      profile.radio = parseRadio(value);
      if (!profile.radio) {
        result.error = {lineNumber, "radio is not an integer"};
        return result;
      }
      continue;
    }
    profile.answers.insert_or_assign(std::string(key), std::string(value));
  }
  result.profile = std::move(profile);
  return result;
}

std::optional<Profile> namedProfile(std::string_view name) {
  auto dash = name.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  auto family = name.substr(0, dash);
  auto build = name.substr(dash + 1);
  Profile p;
  if (family == kFamilies[0]) {
    p.radio = kYoltRadio;
  } else if (family == kFamilies[1]) {
    p.radio = kVeskRadio;
  } else {
    return std::nullopt;
  }
  if (std::find(kBuilds.begin(), kBuilds.end(), build) == kBuilds.end()) return std::nullopt;
  p.answers["InternalBuild"] = build == "internal" ? "true" : "false";
  p.answers["CarrierInstallCapability"] = build == "carrier" ? "true" : "false";
  return p;
}

std::vector<std::string> namedProfileNames() {
  std::vector<std::string> names;
  for (std::string_view family : kFamilies) {
    for (std::string_view build : kBuilds)
      names.push_back(std::string(family) + "-" + std::string(build));
  }
  return names;
}

std::optional<bool> boolFromText(std::string_view text) {
  auto is = [text](std::string_view word) {
    return std::equal(text.begin(), text.end(), word.begin(), word.end(), [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) == y;
    });
  };
  if (is("true") || is("yes") || text == "1") return true;
  if (is("false") || is("no") || text == "0") return false;
  return std::nullopt;
}

std::optional<AnswerKind> questionKind(std::string_view question) {
  for (const Question& q : kQuestions) {
    if (q.name == question) return q.kind;
  }
  return std::nullopt;
}

std::optional<core::SettingProblem> checkSettings() {
  if (auto setting = core::setting("QVS_DEVICE_PROFILE")) {
    ProfileRead read = readProfile(*setting);
    if (!read.profile) return core::SettingProblem{"QVS_DEVICE_PROFILE", read.problem};
  }
  if (auto radio = core::setting("QVS_DEVICE_RADIO"); radio && !parseRadio(*radio))
    return core::SettingProblem{"QVS_DEVICE_RADIO",
                                "\"" + *radio + "\" is not an integer (decimal or 0x hex)"};
  // The answers by name, so that the first one reported is always the same.
  std::map<std::string, std::string> answers;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text = *entry;
    auto equals = text.find('=');
    if (equals == std::string_view::npos || !text.starts_with(kQuestionPrefix)) continue;
    std::string variable(text.substr(0, equals));
    if (variable == "QVS_DEVICE_PROFILE" || variable == "QVS_DEVICE_RADIO") continue;
    if (equals + 1 == text.size()) continue;  // empty: the default
    answers.emplace(std::move(variable), std::string(text.substr(equals + 1)));
  }
  for (const auto& [variable, value] : answers) {
    if (auto problem = checkQuestion(variable, value)) return problem;
  }
  return std::nullopt;
}

std::string_view trimBlanks(std::string_view s) {
  const char* blanks = " \t\r";
  auto first = s.find_first_not_of(blanks);
  // Text of blanks only has no first character to keep; returning here keeps npos out of the
  // length calculation.
  if (first == std::string_view::npos) return {};
  auto last = s.find_last_not_of(blanks);
  return s.substr(first, last - first + 1);
}

// The readings are tried in a fixed order and text is the last resort. "1" becomes a number, not a
// boolean; an integer outside 64 signed bits stays text. "<0a1b>" gives the bytes 0x0a and 0x1b,
// "<>" gives empty data, and an odd digit count or a non-hex character leaves the whole text as
// written.
core::Value objectFromText(std::string_view text) {
  if (text == "true") return core::Number::fromBool(true);
  if (text == "false") return core::Number::fromBool(false);
  if (auto n = parseInteger(text)) return core::Number::fromInt64(*n);
  if (text.size() >= 2 && text.front() == '<' && text.back() == '>') {
    auto hex = text.substr(1, text.size() - 2);
    core::Data bytes;
    bool ok = hex.size() % 2 == 0;
    for (std::size_t i = 0; ok && i < hex.size(); i += 2) {
      int hi = hexDigit(hex[i]);
      int lo = hexDigit(hex[i + 1]);
      ok = hi >= 0 && lo >= 0;
      if (ok) bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    if (ok) return bytes;
  }
  return core::Value(text);
}

std::optional<Answer> currentAnswer(std::string_view question) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (auto it = s.testAnswers.find(question); it != s.testAnswers.end()) {
    return Answer{it->second, std::nullopt};
  }
  if (auto v = core::setting(("QVS_DEVICE_" + std::string(question)).c_str()))
    return Answer{std::nullopt, *v};
  const Profile& p = currentProfile(s);
  if (auto it = p.answers.find(question); it != p.answers.end()) {
    return Answer{std::nullopt, it->second};
  }
  return std::nullopt;
}

int currentRadio() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (s.testRadio) return *s.testRadio;
  if (auto v = core::setting("QVS_DEVICE_RADIO")) {
    if (auto radio = parseRadio(*v)) return *radio;
    oslog::defaultLog().error("QVS_DEVICE_RADIO \"" + *v + "\" is not an integer; ignored");
  }
  return currentProfile(s).radio.value_or(0);
}

void setAnswerForTesting(std::string_view question, core::Value answer) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.testAnswers.insert_or_assign(std::string(question), std::move(answer));
}

void setRadioForTesting(int radio) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.testRadio = radio;
}

// Nothing is read here; the next question that needs the profile loads it. An empty setting still
// overrides QVS_DEVICE_PROFILE and selects the default.
void useProfile(std::string setting) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.programSetting = std::move(setting);
}

void resetForTesting() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.programSetting.reset();
  s.testAnswers.clear();
  s.testRadio.reset();
  // This forces the next load, even if the setting is the same as before.
  s.loaded = false;
  s.loadedSetting.clear();
  s.profile = {};
}

}  // namespace device
