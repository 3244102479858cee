#pragma once
// The calibration parser as the loader runs it: one context for the whole
// run, whose callbacks reach the display driver and the display service of
// this tool, and whose report lines go to the tool's standard output.

#include <cstdint>
#include <string>

#include "tools/calibration_loader/parser/DisplayHost.h"
#include "tools/calibration_loader/parser/ParserContext.h"

namespace loader {

class Tool;

class ParserHost : public calibration_parser::DisplayHost {
 public:
  explicit ParserHost(Tool& t);
  // Frees the parser's tables.
  ~ParserHost() override;
  ParserHost(const ParserHost&) = delete;
  ParserHost& operator=(const ParserHost&) = delete;

  std::uint32_t setBlock(std::uint32_t selector, const void* data, std::uint32_t size,
                         const std::uint32_t* scalars, std::uint32_t scalarCount) override;
  std::uint32_t intProperty(const char* key, std::uint32_t fallback) override;
  void info(const std::string& message) override;

  calibration_parser::parser_context context;

 private:
  Tool& t_;
};

// Creates the run's parser context, once the display is connected.
void start_parser(Tool& t);
// Frees the parser's tables and the context, when there is one.
void free_parser(Tool& t);

}  // namespace loader
