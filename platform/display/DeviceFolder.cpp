#include "platform/display/DeviceFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <sstream>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/Setting.h"
#include "platform/device/DeviceSettings.h"
#include "platform/display/KeyValueFile.h"
#include "platform/display/UploadLog.h"
#include "platform/log/LogFile.h"

namespace display {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxTextFile = 1u << 20;
constexpr std::size_t kMaxItemFile = 64u << 20;
constexpr const char* kUploadLogCapSetting = "QVS_UPLOAD_LOG_MAX_BYTES";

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

// An exclusive lock on the device folder for as long as it lives, so that
// loaders running at once take turns at the folder's files.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};

// One `[name]` entry of registry.txt.
struct RegistrySection {
  std::string_view name;
  std::size_t headerLine = 0;  // from 1
  std::size_t lastLine = 0;    // its last property's line, or the header's
  std::string_view className, parent;
  std::vector<const KeyValueLine*> properties;  // without class and parent
};

// The entries of the parsed registry file in file order, or an error text:
// a property outside an entry, or a key written twice in one entry.
std::optional<std::string> readSections(const KeyValueFile& file,
                                        std::vector<RegistrySection>& sections) {
  const auto& lines = file.entries;
  std::size_t at = 0;
  for (std::size_t s = 0; s < file.sections.size(); ++s) {
    std::size_t header = file.sectionLines[s];
    if (at < lines.size() && lines[at].line < header)
      return core::format("registry.txt, line %zu: a property outside an entry", lines[at].line);
    std::size_t next = s + 1 < file.sections.size() ? file.sectionLines[s + 1]
                                                    : std::numeric_limits<std::size_t>::max();
    RegistrySection section{file.sections[s], header, header, {}, {}, {}};
    std::unordered_set<std::string_view> keys;
    for (; at < lines.size() && lines[at].line < next; ++at) {
      const KeyValueLine& line = lines[at];
      if (!keys.insert(line.key).second)
        return core::format("registry.txt, line %zu: \"%s\" written twice in entry \"%s\"",
                            line.line, line.key, section.name);
      section.lastLine = line.line;
      if (line.key == "class") {
        section.className = line.value;
      } else if (line.key == "parent") {
        section.parent = line.value;
      } else {
        section.properties.push_back(&line);
      }
    }
    sections.push_back(std::move(section));
  }
  if (at < lines.size())
    return core::format("registry.txt, line %zu: a property outside an entry", lines[at].line);
  return std::nullopt;
}

// Where line `number` (from 1) of the text lies: its text is [begin, end),
// its line end [end, next).
struct LineSpan {
  std::size_t begin, end, next;
};
LineSpan lineSpan(std::string_view text, std::size_t number) {
  std::size_t begin = 0;
  for (std::size_t n = 1; n < number && begin < text.size(); ++n) {
    auto newline = text.find('\n', begin);
    begin = newline == std::string_view::npos ? text.size() : newline + 1;
  }
  auto newline = text.find('\n', begin);
  std::size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
  std::size_t end = newline == std::string_view::npos ? text.size() : newline;
  if (end > begin && text[end - 1] == '\r') --end;
  return {begin, end, next};
}

// The text with `line` in place of line `number`'s text (`replace`) or
// added after it, with the line ends the file uses.
std::string withLine(std::string text, std::size_t number, const std::string& line, bool replace) {
  LineSpan span = lineSpan(text, number);
  if (replace) return text.replace(span.begin, span.end - span.begin, line);
  std::string end = text.substr(span.end, span.next - span.end);
  if (!end.empty()) return text.insert(span.next, line + end);
  // The file's last line has no end: it gets the first line's.
  LineSpan first = lineSpan(text, 1);
  std::string usual =
      first.next > first.end ? text.substr(first.end, first.next - first.end) : "\n";
  return text.insert(span.next, usual + line);
}

}  // namespace

std::optional<std::string> deviceFolderSetting(bool* isDefault) {
  if (isDefault) *isDefault = false;
  if (auto folder = core::setting("QVS_DISPLAY_DEVICE")) return folder;
  if (isDefault) *isDefault = true;
  std::string state;
  if (auto xdg = core::setting("XDG_STATE_HOME"); xdg && xdg->front() == '/') {
    state = *xdg;
  } else if (auto home = core::setting("HOME")) {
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

DeviceFolder::~DeviceFolder() {
  if (!platform_) return;
  platform_->registry.onPropertySet = nullptr;
  platform_->framebuffer.record = nullptr;
}

std::string DeviceFolder::uploadLogPath() const {
  return folder_ + "/uploads.log";
}

std::optional<std::string> DeviceFolder::load(Platform& platform) {
  std::error_code ec;
  if (!fs::is_directory(folder_, ec)) return "the device folder " + folder_ + " does not exist";
  {
    // What a killed run left; under the lock, as a running loader's
    // temporary file is only there while it holds it.
    FolderLock lock(folder_);
    if (lock.held()) core::removeStaleTemporaryFiles(folder_ + "/registry.txt");
  }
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
  // The upload log keeps the calls; memory keeps none.
  std::string capProblem;
  maxUploadBytes_ = oslog::LogFile::maxBytesSetting(kUploadLogCapSetting, &capProblem);
  if (!capProblem.empty()) return std::string(kUploadLogCapSetting) + ": " + capProblem;
  platform.framebuffer.keepsCalls = false;
  platform.framebuffer.record = [this](const SetBlockCall& call) {
    return appendUpload(formatSetBlockCall(call));
  };
  return std::nullopt;
}

void DeviceFolder::beginRun(std::span<const std::string> args) {
  if (!platform_) return;
  char type[128] = "";
  std::size_t length = sizeof type;
  if (platform_->system.sysctlbyname("hw.targettype", type, &length) != 0) type[0] = 0;
  appendUpload(formatRunStart(std::time(nullptr), args, folder_, *type ? type : "no device type"));
}

void DeviceFolder::endRun(int exitStatus) {
  if (platform_) appendUpload(formatRunEnd(exitStatus));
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
  std::vector<RegistrySection> sections;
  if (auto damaged = readSections(read->first, sections)) return damaged;
  std::unordered_map<std::string_view, RegistryEntry> made;
  for (auto& section : sections) {
    if (section.className.empty() || made.contains(section.name))
      return core::format("registry.txt, line %zu: entry \"%s\" without a class or named twice",
                          section.headerLine, section.name);
    RegistryEntry parent = kNoEntry;
    if (!section.parent.empty()) {
      auto it = made.find(section.parent);
      if (it == made.end())
        return core::format("registry.txt: the parent \"%s\" of \"%s\" is not an entry above it",
                            section.parent, section.name);
      parent = it->second;
    }
    RegistryEntry entry = platform.registry.addEntry(std::string(section.className),
                                                     std::string(section.name), parent);
    made.emplace(section.name, entry);
    // In key order, so that each property is added at the end of the entry's.
    std::sort(section.properties.begin(), section.properties.end(),
              [](const KeyValueLine* a, const KeyValueLine* b) { return a->key < b->key; });
    for (const KeyValueLine* p : section.properties)
      platform.registry.putProperty(entry, p->key, valueFromText(p->value));
  }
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

bool DeviceFolder::writeBack(const Registry& registry, RegistryEntry entry,
                             const std::string& key) {
  auto value = registry.copyProperty(entry, key);
  if (!value) return true;
  // The file as it is now, so that what others wrote meanwhile stays.
  FolderLock lock(folder_);
  if (!lock.held()) return false;
  std::string path = folder_ + "/registry.txt";
  auto data = core::readFile(path, nullptr, kMaxTextFile);
  if (!data) return false;
  std::string text(data->begin(), data->end());
  auto parsed = parseKeyValueFile(text);
  std::vector<RegistrySection> sections;
  if (!parsed.file || readSections(*parsed.file, sections)) return false;
  auto section = std::find_if(sections.begin(), sections.end(), [&](const RegistrySection& s) {
    return s.name == registry.entryName(entry);
  });
  if (section == sections.end()) return false;
  std::string line = key + " = " + textFromValue(*value);
  auto old = std::find_if(section->properties.begin(), section->properties.end(),
                          [&](const KeyValueLine* p) { return p->key == key; });
  text = old != section->properties.end()
             ? withLine(std::move(text), (*old)->line, line, true)
             : withLine(std::move(text), section->lastLine, line, false);
  return !core::writeFileAtomically(path, core::Data(text.begin(), text.end()));
}

bool DeviceFolder::appendUpload(const std::string& text) {
  FolderLock lock(folder_);
  if (!lock.held()) return false;
  std::string error;
  auto log = oslog::LogFile::open(uploadLogPath(), maxUploadBytes_, error, true);
  return log && log->appendWhole(text);
}

}  // namespace display
