#pragma once

namespace loader {

class Tool;

// The parser's validation; a failure is only a warning.
void validate_parser_tables(Tool& t);
// Sends what the parser's last validation approved.
void commit_parser_tables(Tool& t);

}  // namespace loader
