/*
 * Ties the calibration parser to the tool: the constructor prepares the context and registers this
 * object for callbacks, which then go to the framebuffer, the service's properties and the tool's
 * messages. The run owns the host and ends the context by destroying it.
 */
#include "tools/calibration_loader/ParserHost.h"

#include <memory>

#include "tools/calibration_loader/Properties.h"
#include "tools/calibration_loader/Tool.h"
#include "tools/calibration_loader/parser/Parser.h"

namespace loader {

ParserHost::ParserHost(Tool& t) : t_(t) {
  // The context must be initialised before its output and callbacks are set.
  calibration_parser::parser_init(context);
  calibration_parser::parser_set_output(context, t.out);
  // No user data: the callbacks reach this host.
  calibration_parser::parser_set_callbacks(context,
                                           calibration_parser::parser_display_callbacks(*this));
}

ParserHost::~ParserHost() {
  calibration_parser::parser_free(context);
}

std::uint32_t ParserHost::setBlock(std::uint32_t selector, const void* data, std::uint32_t size,
                                   const std::uint32_t* scalars, std::uint32_t scalarCount) {
  return t_.platform.framebuffer.IOVelmarSetBlock(t_.run.display, selector, data, size, scalars,
                                                  scalarCount);
}

std::uint32_t ParserHost::intProperty(const char* key, std::uint32_t fallback) {
  return get_int_property(t_, t_.run.service, key, fallback);
}

void ParserHost::info(const std::string& message) {
  // The message is passed as an argument, so a percent sign in it is not taken as a format.
  t_.print_info("%s", message);
}

void start_parser(Tool& t) {
  // The callbacks refer to the host's address, so it lives on the heap and is never moved.
  t.run.parser = std::make_unique<ParserHost>(t);
}

void free_parser(Tool& t) {
  t.run.parser.reset();
}

}  // namespace loader
