#include "platform/core/Text.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

#include "platform/core/Utf8.h"

namespace core {

namespace {

// One iterator per thread: making one loads the break rules, and an
// iterator may only be used by one thread at a time.
icu::BreakIterator* characterIterator() {
  thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) made.reset();
    return made;
  }();
  return iterator.get();
}

// The end of the run of valid UTF-8 that starts at `from`, looked for up to
// `limit` (a code point that begins before it is taken whole).
std::size_t validRunEnd(std::string_view text, std::size_t from, std::size_t limit) {
  std::size_t pos = from;
  while (pos < text.size() && pos < limit) {
    std::size_t length = utf8::decode(text, pos).length;
    if (length == 0) break;
    pos += length;
  }
  return pos;
}

// The first break after `from` in the valid run [from, runEnd).
std::size_t breakInRun(std::string_view text, std::size_t from, std::size_t runEnd) {
  std::size_t first = from + utf8::decode(text, from).length;
  icu::BreakIterator* iterator = characterIterator();
  if (iterator == nullptr || first == runEnd) return first;
  UErrorCode status = U_ZERO_ERROR;
  UText run = UTEXT_INITIALIZER;
  utext_openUTF8(&run, text.data() + from, static_cast<int64_t>(runEnd - from), &status);
  if (U_FAILURE(status)) return first;
  iterator->setText(&run, status);
  std::int32_t next = U_SUCCESS(status) ? iterator->following(0) : icu::BreakIterator::DONE;
  utext_close(&run);
  if (next == icu::BreakIterator::DONE || next <= 0) return first;
  return from + static_cast<std::size_t>(next);
}

}  // namespace

// The break after a character depends on the code points before it and on
// the one after it only, so a window of the text that reaches past that
// break gives the same break as the whole text; a character that fills the
// window is looked at again in a larger one.
std::size_t characterEnd(std::string_view text, std::size_t from) {
  if (from >= text.size()) return from;
  for (std::size_t window = 64;; window *= 2) {
    std::size_t limit = window >= text.size() - from ? text.size() : from + window;
    std::size_t runEnd = validRunEnd(text, from, limit);
    if (runEnd == from) return from + 1;  // a bad byte stands alone
    std::size_t end = breakInRun(text, from, runEnd);
    if (end < runEnd || runEnd < limit || limit == text.size()) return end;
  }
}

std::vector<std::string_view> characters(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = characterEnd(text, pos);
    out.push_back(text.substr(pos, end - pos));
    pos = end;
  }
  return out;
}

std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); pos = characterEnd(text, pos)) ++count;
  return count;
}

std::optional<std::string> characterAt(std::string_view text, std::int64_t offset) {
  if (offset < 0) return std::nullopt;
  std::size_t pos = 0;
  for (std::int64_t i = 0; i < offset && pos < text.size(); ++i) pos = characterEnd(text, pos);
  if (pos >= text.size()) return std::nullopt;
  return std::string(text.substr(pos, characterEnd(text, pos) - pos));
}

}  // namespace core
