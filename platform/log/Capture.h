#pragma once
// For tests: records every line of every stream, in order, while it lives
// (instead of writing it out), and answers questions about them. Lines may
// be logged from any thread. Captures nest: the destructor puts back the
// sink that was installed before.
//
//   oslog::Capture capture;
//   ...
//   EXPECT_THAT(capture.texts("dashboard"), ElementsAre("updated dashboard metrics"));

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Entry.h"
#include "platform/log/Sink.h"

namespace oslog {

class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::vector<Entry> entries() const;
  // Texts of one stream, in order.
  std::vector<std::string> texts(Stream stream) const;
  // Texts logged on one category of the unified log, any subsystem and level.
  std::vector<std::string> texts(std::string_view category) const;
  // Texts of the default log.
  std::vector<std::string> defaultLogTexts() const;
  // Whether any line of any stream has exactly this text.
  bool contains(std::string_view text) const;
  // The first line with exactly this text.
  std::optional<Entry> find(std::string_view text) const;
  void clear();

 private:
  class Recorder;
  std::shared_ptr<Recorder> recorder_;
  std::shared_ptr<Sink> previous_;
};

}  // namespace oslog
