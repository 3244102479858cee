/*
 * Turns the text of a metric feed into records and back. load reads a file and hands its bytes to
 * parse, which checks the limits on file size, line length and record count and leaves the content
 * of each line to parseLine. The first error ends the parse: the records gathered so far are
 * dropped, and the error carries its line number, or 0 when it concerns the whole file.
 */
#include "platform/baseband/MetricFeed.h"

#include <cstdio>

#include "platform/core/Files.h"
#include "platform/core/LineReader.h"

namespace tbm::sim {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::optional<std::uint32_t> parseMetricID(std::string_view token) {
  // Three to ten characters leave 1 to 8 digits after the 0x, so the shifts below push no set bit
  // out of the 32-bit ID.
  if (token.size() < 3 || token.size() > 10 || token[0] != '0' ||
      (token[1] != 'x' && token[1] != 'X'))
    return std::nullopt;
  std::uint32_t id = 0;
  for (char c : token.substr(2)) {
    int d = hexDigit(c);
    if (d < 0) return std::nullopt;
    id = id << 4 | static_cast<std::uint32_t>(d);
  }
  return id;
}

// One line without its line end; nothing for a blank or comment line.
std::optional<FeedRecord> parseLine(std::string_view line, std::optional<std::string>& reason) {
  // Cutting at the '#' keeps the start of the line, so the columns reported below still count from
  // its first character.
  if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  std::size_t i = 0;
  while (i < line.size() && isBlank(line[i])) ++i;
  // Nothing returned with reason unset makes parse skip the line; with reason set, parse fails.
  if (i == line.size()) return std::nullopt;
  std::size_t idEnd = i;
  while (idEnd < line.size() && !isBlank(line[idEnd])) ++idEnd;
  auto id = parseMetricID(line.substr(i, idEnd - i));
  if (!id) {
    reason = "metric ID is not 0x followed by 1 to 8 hex digits";
    return std::nullopt;
  }
  FeedRecord record{*id, {}};
  // The first digit of a byte waits here for its second; -1 means none is waiting. Blanks leave it
  // alone, so they may even split a byte: "e 8" gives 14 << 4 | 8 = 0xe8.
  int high = -1;
  for (std::size_t j = idEnd; j < line.size(); ++j) {
    char c = line[j];
    if (isBlank(c)) continue;
    int d = hexDigit(c);
    if (d < 0) {
      reason = "payload holds a character that is not a hex digit (column " +
               std::to_string(j + 1) + ")";
      return std::nullopt;
    }
    if (high < 0) {
      // Checked as a new byte begins, so a payload of exactly 32768 bytes passes and one more
      // digit is refused.
      if (record.payload.size() == MetricFeed::kMaxPayloadLength) {
        reason = "payload longer than " + std::to_string(MetricFeed::kMaxPayloadLength) + " bytes";
        return std::nullopt;
      }
      high = d;
    } else {
      record.payload.push_back(static_cast<std::uint8_t>(high << 4 | d));
      high = -1;
    }
  }
  if (high >= 0) {
    reason = "payload has an odd number of hex digits";
    return std::nullopt;
  }
  return record;
}

}  // namespace

FeedParse MetricFeed::parse(std::string_view text) {
  FeedParse result;
  if (text.size() > kMaxFileSize) {
    result.error = FeedError{0, "feed is larger than 16 MiB"};
    return result;
  }
  core::LineReader lines(text);
  while (std::optional<std::string_view> next = lines.next()) {
    const std::string_view line = *next;
    const std::size_t lineNumber = lines.lineNumber();
    if (line.size() > kMaxLineLength) {
      result.records.clear();
      result.error =
          FeedError{lineNumber, "line longer than " + std::to_string(kMaxLineLength) + " bytes"};
      return result;
    }
    std::optional<std::string> reason;
    auto record = parseLine(line, reason);
    if (reason) {
      result.records.clear();
      result.error = FeedError{lineNumber, std::move(*reason)};
      return result;
    }
    if (!record) continue;
    // Blank and comment lines were skipped above and don't count; the 4097th record is the one
    // refused.
    if (result.records.size() == kMaxRecords) {
      result.records.clear();
      result.error = FeedError{lineNumber, "more than 4096 records"};
      return result;
    }
    result.records.push_back(std::move(*record));
  }
  return result;
}

FeedParse MetricFeed::load(const std::string& path) {
  core::Error error;
  std::optional<core::Data> bytes = core::readFile(path, &error, kMaxFileSize);
  if (!bytes) {
    FeedParse result;
    result.error = FeedError{0, core::readFailureReason(error, kMaxFileSize)};
    return result;
  }
  // The view points into bytes, which stays alive until parse has returned; the records hold
  // copies.
  return parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::string MetricFeed::errorMessage(const std::string& path, const FeedError& error) {
  std::string message = "metric feed " + path;
  if (error.line != 0) message += " line " + std::to_string(error.line);
  return message + ": " + error.reason;
}

std::string MetricFeed::format(const std::vector<FeedRecord>& records) {
  static const char* const kDigits = "0123456789abcdef";
  std::string out;
  for (const auto& record : records) {
    char id[16];
    // Pads to six digits: 1 becomes 0x000001, while 0xFFFFFFFF takes eight, which still fits id
    // with its NUL.
    std::snprintf(id, sizeof id, "0x%06X", record.metricID);
    out += id;
    if (!record.payload.empty()) out += ' ';
    for (std::uint8_t b : record.payload) {
      out += kDigits[b >> 4];
      out += kDigits[b & 0xf];
    }
    out += '\n';
  }
  return out;
}

}  // namespace tbm::sim
