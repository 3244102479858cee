#pragma once
// For tests: reads what a program wrote to a pseudo-terminal and gives back
// the text of the last whole frame that the terminal presentation drew.

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace qvs::terminal::testing {

// Rows of screen text as Canvas::toString() and TerminalOutput::screen()
// join them (the latter with a "\n" after the last row too).
inline std::string screenOf(std::initializer_list<std::string> rows) {
  std::string out;
  bool first = true;
  for (const auto& row : rows) {
    if (!first) out += "\n";
    out += row;
    first = false;
  }
  return out;
}

class TerminalOutput {
 public:
  using Clock = std::chrono::steady_clock;

  TerminalOutput(int fd, int rows) : fd_(fd), rows_(rows) {}

  // Appends what is there within the timeout; false once the terminal is
  // closed.
  bool pump(int timeoutMs) {
    struct pollfd p = {fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return true;
    char buf[8192];
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n <= 0) return false;
    output_.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  // Reads until the last whole frame satisfies `done` or the deadline
  // passes (`between` runs after each read, e.g. a test's main loop).
  bool waitFor(const std::function<bool(const std::string&)>& done, Clock::duration deadline,
               const std::function<void()>& between = nullptr) {
    auto end = Clock::now() + deadline;
    while (Clock::now() < end) {
      if (done(screen())) return true;
      if (!pump(20)) break;
      if (between) between();
    }
    return done(screen());
  }

  // The rows of the last whole frame without their line-clearing codes and
  // trailing blanks, each followed by "\n".
  std::string screen() const {
    for (std::size_t at = output_.rfind("\x1b[H"); at != std::string::npos;
         at = at == 0 ? std::string::npos : output_.rfind("\x1b[H", at - 1)) {
      std::vector<std::string> rows;
      std::size_t from = at + 3;
      // A frame ends where the next one begins (after a resize, frames of
      // another height come before).
      std::size_t next = output_.find("\x1b[H", from);
      while (static_cast<int>(rows.size()) < rows_) {
        if (output_.compare(from, 3, "\x1b[K") != 0) break;
        from += 3;
        std::size_t end = rowEnd(output_, from);
        if (end > next) break;
        std::string row = plainText(output_.substr(from, end - from));
        row.erase(row.find_last_not_of(' ') + 1);
        rows.push_back(row);
        from = skipRowStart(output_, end);
      }
      if (static_cast<int>(rows.size()) < rows_) continue;
      std::string text;
      for (const auto& row : rows) text += row + "\n";
      return text;
    }
    return {};
  }

  // The row that the key map marks as picked, and the one after it.
  std::vector<std::string> pickedRows() const {
    std::istringstream lines(screen());
    std::vector<std::string> out;
    for (std::string line; std::getline(lines, line);) {
      if (!out.empty()) {
        out.push_back(line);
        break;
      }
      if (line.rfind("> ", 0) == 0) out.push_back(line);
    }
    return out;
  }
  std::string pickedRow() const {
    auto rows = pickedRows();
    return rows.empty() ? std::string() : rows.front();
  }

  const std::string& output() const { return output_; }
  void setRows(int rows) { rows_ = rows; }

  // Where a frame's row written from `from` ends: at the next row's cursor
  // position, the next frame, a mode change, or the end of the bytes.
  static std::size_t rowEnd(const std::string& bytes, std::size_t from) {
    for (std::size_t i = bytes.find("\x1b[", from); i != std::string::npos;
         i = bytes.find("\x1b[", i + 2)) {
      std::size_t j = i + 2;
      if (j < bytes.size() && (bytes[j] == '?' || bytes[j] == 'H')) return i;
      while (j < bytes.size() &&
             (std::isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';'))
        ++j;
      if (j < bytes.size() && bytes[j] == 'H') return i;
    }
    return bytes.size();
  }
  // Past a row's cursor position ("\x1b[<row>;1H") that stands at `at`.
  static std::size_t skipRowStart(const std::string& bytes, std::size_t at) {
    if (bytes.compare(at, 2, "\x1b[") != 0 || at + 2 >= bytes.size() ||
        !std::isdigit(static_cast<unsigned char>(bytes[at + 2]))) {
      return at;
    }
    std::size_t h = bytes.find('H', at);
    return h == std::string::npos ? at : h + 1;
  }

  // The text without cursor positions and colours.
  static std::string plainText(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
      if (bytes.compare(i, 2, "\x1b[") == 0) {
        std::size_t end = bytes.find_first_of("Hm", i + 2);
        if (end != std::string::npos) {
          i = end + 1;
          continue;
        }
      }
      out += bytes[i++];
    }
    return out;
  }

 private:
  int fd_;
  int rows_;
  std::string output_;
};

}  // namespace qvs::terminal::testing
