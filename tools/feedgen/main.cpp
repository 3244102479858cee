// qvs_feedgen: writes the sample metric feed, or checks that a file holds
// exactly what it would write.
//
//   qvs_feedgen <path>          write the feed to path
//   qvs_feedgen --check <path>  exit 1 when path differs from the feed

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Files.h"
#include "tools/feedgen/SampleFeed.h"

namespace {

int usage() {
  std::fputs("usage: qvs_feedgen [--check] <path>\n", stderr);
  return 2;
}

int check(const std::string& path, const std::string& expected) {
  core::Error error;
  std::optional<core::Data> bytes = core::readFile(path, &error);
  if (!bytes) {
    std::fprintf(stderr, "qvs_feedgen: %s\n", error.localizedDescription().c_str());
    return 1;
  }
  if (std::string(bytes->begin(), bytes->end()) != expected) {
    std::fprintf(stderr,
                 "qvs_feedgen: %s is out of date with the message schemas; "
                 "rebuild the target update_sample_feed\n",
                 path.c_str());
    return 1;
  }
  return 0;
}

int write(const std::string& path, const std::string& text) {
  if (std::optional<core::Error> error =
          core::writeFileAtomically(path, core::Data(text.begin(), text.end()))) {
    std::fprintf(stderr, "qvs_feedgen: %s\n", error->localizedDescription().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string text = feedgen::sampleFeedText();
  if (argc == 3 && std::string_view(argv[1]) == "--check") return check(argv[2], text);
  if (argc == 2 && std::string_view(argv[1]).substr(0, 1) != "-") return write(argv[1], text);
  return usage();
}
