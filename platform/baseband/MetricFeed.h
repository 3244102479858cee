#pragma once
// The metric feed: recorded metric events that the simulated service answers
// queries with. A text file, one record per line (format in README.md):
//
//   # LTE serving cell info
//   0x3C40C2 08e80710011802
//
// A feed is read whole before any of it is used: the first damaged line
// makes the whole feed an error, never a shorter feed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace tbm::sim {

struct FeedRecord {
  std::uint32_t metricID = 0;
  core::Data payload;

  friend bool operator==(const FeedRecord&, const FeedRecord&) = default;
};

struct FeedError {
  std::size_t line = 0;  // 1-based; 0 when the error concerns the whole file
  std::string reason;
};

struct FeedParse {
  std::vector<FeedRecord> records;  // empty when error is set
  std::optional<FeedError> error;
};

class MetricFeed {
 public:
  static constexpr std::size_t kMaxPayloadLength = 32 * 1024;  // bytes of one record
  // Room for the longest payload in hex, its ID, blanks and a comment;
  // counted without the line end.
  static constexpr std::size_t kMaxLineLength = 2 * kMaxPayloadLength + 1024;
  static constexpr std::size_t kMaxRecords = 4096;
  static constexpr std::size_t kMaxFileSize = 16 * 1024 * 1024;

  static FeedParse parse(std::string_view text);
  static FeedParse load(const std::string& path);

  // "metric feed <path> line <n>: <reason>" (no line part for line 0).
  static std::string errorMessage(const std::string& path, const FeedError& error);

  // The text of a feed holding the records, one line each, that parse()
  // reads back as the same records when they are within its limits (at most
  // kMaxRecords records of at most kMaxPayloadLength bytes), as every feed
  // that parsed is.
  static std::string format(const std::vector<FeedRecord>& records);
};

}  // namespace tbm::sim
