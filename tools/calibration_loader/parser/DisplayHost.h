#pragma once
// The parser's callbacks as the loader supplies them: set-block goes to the
// display driver, get-property reads a number of the display service.

#include <cstdint>
#include <string>

#include "tools/calibration_loader/parser/ParserContext.h"

namespace calibration_parser {

// What the loader implements over its display connection.
class DisplayHost {
 public:
  virtual ~DisplayHost() = default;
  // The driver's set-block call on the main display; 0 is success.
  virtual std::uint32_t setBlock(std::uint32_t selector, const void* data, std::uint32_t size,
                                 const std::uint32_t* scalars, std::uint32_t scalarCount) = 0;
  // The display service's number property key, fallback when it is absent.
  virtual std::uint32_t intProperty(const char* key, std::uint32_t fallback) = 0;
  // An info line for the loader's own printer; the message as formatted.
  virtual void info(const std::string& message) = 0;
};

// Callbacks that reach host, which must outlive the parser's use of them.
// A selector 45 request has its data copied into a buffer of whole
// 16384-byte units (zero past the data) that the request points at while the
// driver reads it.
parser_callbacks parser_display_callbacks(DisplayHost& host);

}  // namespace calibration_parser
