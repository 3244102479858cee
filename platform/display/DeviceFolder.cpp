/*
 * Loads a simulated device from text files into a Platform and keeps the files in step afterwards.
 * load() fills the system settings, registry, store and scripted results in turn, stops at the
 * first error, and ties the platform's callbacks to this object only after all of them succeeded.
 * From then on a property change goes through writeBack() and placeLine() into the kept lines of
 * registry.txt, and each set-block call is appended to the upload log. registryLines_,
 * propertyLines_ and sectionEnds_ describe the same text by zero-based line index and must change
 * together.
 */
#include "platform/display/DeviceFolder.h"

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/device/DeviceSettings.h"
#include "platform/display/KeyValueFile.h"
#include "platform/display/UploadLog.h"

namespace display {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxTextFile = 1u << 20;
constexpr std::size_t kMaxItemFile = 64u << 20;

// A variable set to nothing counts as unset, so callers may look at front() of the result.
std::optional<std::string> environment(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

// The file's text; nothing when it is absent; `error` set when it cannot
// be read or is too large.
std::optional<std::string> readText(const std::string& path, std::size_t limit,
                                    std::optional<std::string>& error) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return std::nullopt;
  auto size = fs::file_size(path, ec);
  if (ec || size > limit) {
    error = path + (ec ? " cannot be read" : " is too large");
    return std::nullopt;
  }
  auto data = core::readFile(path);
  if (!data) {
    error = path + " cannot be read";
    return std::nullopt;
  }
  return std::string(data->begin(), data->end());
}

// Quotes keep a text a text: "42" stays a text while a bare 42 becomes a number. At least two
// characters are needed, or a lone quote would pass as both ends.
core::Value valueFromText(const std::string& text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    return core::Value(text.substr(1, text.size() - 2));
  return device::objectFromText(text);
}

// Writes a value in the form registry.txt uses: bytes 00 80 become <0080>, and a text gets quotes
// so that it is not read back as a number. A value of another kind becomes an empty text.
std::string textFromValue(const core::Value& value) {
  if (const auto* n = value.number()) {
    if (n->kind() == core::Number::Kind::Bool) return n->boolValue() ? "true" : "false";
    if (n->isFloating()) return core::format("%g", n->doubleValue());
    if (n->kind() == core::Number::Kind::UInt64) return std::to_string(n->unsignedLongLongValue());
    return std::to_string(n->longLongValue());
  }
  if (const auto* t = value.text()) return "\"" + *t + "\"";
  if (const auto* d = value.data()) {
    std::string hex = "<";
    for (std::uint8_t b : *d) hex += core::format("%02x", b);
    return hex + ">";
  }
  return "\"\"";
}

// Keeps item files inside ksr/: a slash or a dot name could lead to another folder.
bool plainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

// Has to be complete before the constructor and destructor below, which need it for the vector
// that the header declares with the incomplete type.
struct DeviceFolder::PropertyLine {
  RegistryEntry entry;
  std::string key;
  std::size_t line;  // index into registryLines_
};

std::optional<std::string> deviceFolderSetting(bool* isDefault) {
  if (isDefault) *isDefault = false;
  if (auto folder = environment("QVS_DISPLAY_DEVICE")) return folder;
  if (isDefault) *isDefault = true;
  std::string state;
  if (auto xdg = environment("XDG_STATE_HOME"); xdg && xdg->front() == '/') {
    state = *xdg;
  } else if (auto home = environment("HOME")) {
    state = *home + "/.local/state";
  } else {
    return std::nullopt;
  }
  return state + "/IOVMB_KSR_Loader/device";
}

std::optional<std::string> makeDeviceFolder(const std::string& folder, const std::string& sample) {
  std::error_code ec;
  if (fs::exists(folder, ec)) return std::nullopt;
  if (!fs::is_directory(sample, ec)) return "the sample device " + sample + " is missing";
  fs::path target(folder);
  fs::create_directories(target.parent_path(), ec);
  // The copy lies in the target's own parent folder so that the rename stays on one file system;
  // the process number keeps two runs from sharing it.
  fs::path temporary = target.parent_path() / (".device-" + std::to_string(::getpid()));
  fs::remove_all(temporary, ec);
  fs::copy(sample, temporary, fs::copy_options::recursive, ec);
  if (!ec) fs::rename(temporary, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove_all(temporary, ignored);
    if (fs::is_directory(target, ignored)) return std::nullopt;  // made by another run meanwhile
    return "cannot make the device folder " + folder + ": " + ec.message();
  }
  return std::nullopt;
}

DeviceFolder::DeviceFolder(std::string folder) : folder_(std::move(folder)) {}

// The callbacks capture this object, so they have to go while the platform still exists. platform_
// is set only when load() gets through, so after a failed load there is no callback to clear.
DeviceFolder::~DeviceFolder() {
  if (!platform_) return;
  platform_->registry.onPropertySet = nullptr;
  platform_->framebuffer.onSetBlock = nullptr;
}

std::string DeviceFolder::uploadLogPath() const {
  return folder_ + "/uploads.log";
}

std::optional<std::string> DeviceFolder::load(Platform& platform) {
  std::error_code ec;
  if (!fs::is_directory(folder_, ec)) return "the device folder " + folder_ + " does not exist";
  if (auto error = loadSystem(platform)) return error;
  if (auto error = loadRegistry(platform)) return error;
  if (auto error = loadStore(platform)) return error;
  if (auto error = loadResults(platform)) return error;
  std::string profile = folder_ + "/device.profile";
  if (fs::exists(profile, ec)) device::useProfile(profile);
  platform.files.setDeviceRoot(folder_);
  platform_ = &platform;
  platform.registry.onPropertySet = [this](RegistryEntry entry, const std::string& key) {
    return writeBack(platform_->registry, entry, key);
  };
  platform.framebuffer.onSetBlock = [this](const SetBlockCall& call) { appendUpload(call); };
  return std::nullopt;
}

// The folder's key-value file `name` and its text; nothing for an absent
// file; `error` set for one that cannot be read or parsed.
std::optional<std::pair<KeyValueFile, std::string>> readKeyValue(
    const std::string& folder, const std::string& name, std::optional<std::string>& error) {
  auto text = readText(folder + "/" + name, kMaxTextFile, error);
  if (!text) return std::nullopt;
  auto parsed = parseKeyValueFile(*text);
  if (!parsed.file) {
    error = name + ", " + parsed.error;
    return std::nullopt;
  }
  return std::pair{std::move(*parsed.file), std::move(*text)};
}

std::optional<std::string> DeviceFolder::loadSystem(Platform& platform) {
  std::optional<std::string> error;
  auto file = readKeyValue(folder_, "sysctl.txt", error);
  // Nothing comes back both for an absent file and for a failed one; error is set just for the
  // second, so returning it lets load() go on without the file.
  if (!file) return error;
  for (const auto& e : file->first.entries) platform.system.set(e.key, e.value);
  return std::nullopt;
}

std::optional<std::string> DeviceFolder::loadRegistry(Platform& platform) {
  std::optional<std::string> error;
  auto read = readKeyValue(folder_, "registry.txt", error);
  if (!read) return error;
  std::istringstream lines(read->second);
  // The raw lines are kept so that a write-back leaves comments, blank lines and order as they
  // were.
  for (std::string line; std::getline(lines, line);) registryLines_.push_back(line);

  const KeyValueFile& file = read->first;
  std::vector<std::pair<std::string, RegistryEntry>> made;
  auto entryNamed = [&](const std::string& name) {
    for (const auto& [n, e] : made)
      if (n == name) return e;
    return kNoEntry;
  };
  for (std::size_t s = 0; s < file.sections.size(); ++s) {
    const std::string& name = file.sections[s];
    std::string className, parentName;
    // The class and parent are needed before the entry can be made, wherever they stand in the
    // section, so the properties wait for a second loop.
    for (const auto& e : file.entries) {
      if (e.section != name) continue;
      if (e.key == "class") className = e.value;
      if (e.key == "parent") parentName = e.value;
    }
    if (className.empty() || entryNamed(name) != kNoEntry)
      return core::format("registry.txt, line %zu: entry \"%s\" without a class or named twice",
                          file.sectionLines[s], name);
    RegistryEntry parent = parentName.empty() ? kNoEntry : entryNamed(parentName);
    if (!parentName.empty() && parent == kNoEntry)
      return core::format("registry.txt: the parent \"%s\" of \"%s\" is not an entry above it",
                          parentName, name);
    RegistryEntry entry = platform.registry.addEntry(className, name, parent);
    made.emplace_back(name, entry);
    // File lines count from 1 and the kept ones from 0. The end starts at the heading and moves
    // with each key, class and parent included, so blank lines and comments after the last key
    // stay outside the entry.
    sectionEnds_.emplace_back(entry, file.sectionLines[s] - 1);
    for (const auto& e : file.entries) {
      if (e.section != name) continue;
      sectionEnds_.back().second = e.line - 1;
      if (e.key == "class" || e.key == "parent") continue;
      platform.registry.putProperty(entry, e.key, valueFromText(e.value));
      propertyLines_.push_back({entry, e.key, e.line - 1});
    }
  }
  for (const auto& e : file.entries)
    if (e.section.empty())
      return core::format("registry.txt, line %zu: a property outside an entry", e.line);
  platform.framebuffer.setService(platform.registry.serviceMatching(kFramebufferServiceClass));
  return std::nullopt;
}

std::optional<std::string> DeviceFolder::loadStore(Platform& platform) {
  std::optional<std::string> error;
  std::string ksr = folder_ + "/ksr";
  auto text = readText(ksr + "/items.txt", kMaxTextFile, error);
  if (error) return error;
  if (!text) return std::nullopt;
  std::istringstream lines(*text);
  std::size_t number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    std::istringstream fields(line);
    std::string dataClass, instance, file, extra;
    if (!(fields >> dataClass) || dataClass.front() == '#') continue;
    // The read of extra has to fail, so that a fourth word is an error.
    if (!(fields >> instance >> file) || (fields >> extra) || !plainFileName(file))
      return core::format("ksr/items.txt, line %zu: not \"<data class> <instance> <file>\"",
                          number);
    auto bytes = readText(ksr + "/" + file, kMaxItemFile, error);
    if (error) return error;
    // readText() leaves error empty for an absent file, so a listed item without its file is
    // caught here; an empty file gives an empty item instead.
    if (!bytes) return "ksr/items.txt names the missing file " + file;
    platform.store.putItem(dataClass, instance, core::Data(bytes->begin(), bytes->end()));
  }
  return std::nullopt;
}

std::optional<std::string> DeviceFolder::loadResults(Platform& platform) {
  std::optional<std::string> error;
  auto file = readKeyValue(folder_, "framebuffer.txt", error);
  if (!file) return error;
  for (const auto& e : file->first.entries) {
    std::istringstream words(e.value);
    std::string result, times = "1", extra;
    // A failed read at the end of the text leaves times at its 1, so the count may be left out.
    words >> result >> times;
    auto selector = device::objectFromText(e.key);
    auto code = device::objectFromText(result);
    auto count = device::objectFromText(times);
    const core::Number* numbers[] = {selector.number(), code.number(), count.number()};
    bool ok = !(words >> extra);
    // The range makes the conversions to 32 bits below exact; a negative or non-numeric word fails
    // here.
    for (const auto* n : numbers)
      ok = ok && n && n->isInteger() && n->longLongValue() >= 0 &&
           n->longLongValue() <= 0xFFFFFFFFll;
    if (!ok || count.number()->longLongValue() > 1000)
      return core::format("framebuffer.txt, line %zu: not \"<selector> = <result> [<times>]\"",
                          e.line);
    platform.framebuffer.scriptResult(selector.number()->unsignedIntValue(),
                                      code.number()->unsignedIntValue(),
                                      count.number()->unsignedIntValue());
  }
  return std::nullopt;
}

// Reads the new value from the registry, changes the lines in memory and replaces the whole file.
// The copies taken first undo placeLine() when the write fails, so memory and file still agree,
// and the false answer makes the set fail.
bool DeviceFolder::writeBack(const Registry& registry, RegistryEntry entry,
                             const std::string& key) {
  auto value = registry.copyProperty(entry, key);
  if (!value) return true;
  auto lines = registryLines_;
  auto properties = propertyLines_;
  auto ends = sectionEnds_;
  placeLine(entry, key, key + " = " + textFromValue(*value));
  std::string text;
  for (const auto& l : registryLines_) text += l + "\n";
  if (!core::writeFileAtomically(folder_ + "/registry.txt", core::Data(text.begin(), text.end())))
    return true;
  registryLines_ = std::move(lines);
  propertyLines_ = std::move(properties);
  sectionEnds_ = std::move(ends);
  return false;
}

// Replaces the line of a known property, or inserts one after the entry's last line and shifts
// each index at or past it. With one entry ending at 3 and the next at 9, a new line for the first
// goes in at 4; the second's end becomes 10, and its property at 8 moves to 9.
void DeviceFolder::placeLine(RegistryEntry entry, const std::string& key, const std::string& line) {
  for (const auto& p : propertyLines_) {
    if (p.entry == entry && p.key == key) {
      registryLines_[p.line] = line;
      return;
    }
  }
  for (auto& [e, end] : sectionEnds_) {
    if (e != entry) continue;
    std::size_t at = end + 1;
    registryLines_.insert(registryLines_.begin() + static_cast<std::ptrdiff_t>(at), line);
    for (auto& p : propertyLines_)
      if (p.line >= at) ++p.line;
    for (auto& [other, otherEnd] : sectionEnds_)
      if (otherEnd >= at) ++otherEnd;
    // The entry's own end lies before the new line, so the loop above left it alone. The new
    // property is recorded only after the shift, or its index would be moved too.
    end = at;
    propertyLines_.push_back({entry, key, at});
    return;
  }
}

// The log is opened and closed for each call, so an entry is written out by the time this returns.
void DeviceFolder::appendUpload(const SetBlockCall& call) {
  std::ofstream log(uploadLogPath(), std::ios::app | std::ios::binary);
  log << formatSetBlockCall(call);
}

}  // namespace display
