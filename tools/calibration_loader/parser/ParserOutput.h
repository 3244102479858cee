#pragma once
// The parser's report lines on its output stream.

#include <cstdarg>
#include <string>

#include "tools/calibration_loader/parser/ParserContext.h"

namespace calibration_parser {

// The printf-style text, every byte of it (a %c of 0 included).
std::string parser_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string parser_vformat(const char* format, std::va_list args);

// Writes one line: the message, with a newline added when it has none.
void parser_say(parser_context& context, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// The refusal of a payload that a read would leave.
bool parser_not_well_formed(parser_context& context);

}  // namespace calibration_parser
