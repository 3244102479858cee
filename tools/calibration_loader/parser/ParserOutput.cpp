/*
 * Turns printf-style messages into strings and writes them as flushed lines to the context's
 * output, or nowhere when that is null.
 */
#include "tools/calibration_loader/parser/ParserOutput.h"

#include <cstdio>

namespace calibration_parser {

std::string parser_vformat(const char* format, std::va_list args) {
  // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
  // second pass.
  std::va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, again);
  va_end(again);
  if (length <= 0) return {};
  // vsnprintf also writes a terminating zero: the extra byte makes room for it and the resize cuts
  // it off.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

std::string parser_format(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string text = parser_vformat(format, args);
  va_end(args);
  return text;
}

void parser_say(parser_context& context, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string line = parser_vformat(format, args);
  va_end(args);
  if (line.empty() || line.back() != '\n') line += '\n';
  // Writing by length keeps zero bytes inside the message.
  if (context.output) context.output->write(line.data(), static_cast<std::streamsize>(line.size()));
  if (context.output) context.output->flush();
}

bool parser_not_well_formed(parser_context& context) {
  parser_say(context, "parser_error: incoming data not well formed");
  return false;
}

}  // namespace calibration_parser
