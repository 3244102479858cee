// The parser's steps of a pass: its validation after the tool's own, its
// commit at the end of the uploads. Its tables last for the whole run, so
// each pass validates and commits what every input so far has added.

#include "tools/calibration_loader/ParserSteps.h"

#include "tools/calibration_loader/Tool.h"
#include "tools/calibration_loader/parser/Parser.h"

namespace loader {

void validate_parser_tables(Tool& t) {
  if (!calibration_parser::parser_validate(t.run.parser->context))
    t.print_warning("Parser data validation failed");
}

void commit_parser_tables(Tool& t) {
  // What the driver refused is already reported; the run goes on.
  calibration_parser::parser_commit(t.run.parser->context);
}

}  // namespace loader
