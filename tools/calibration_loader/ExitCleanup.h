#pragma once

namespace loader {

class Tool;

// Runs once, on every way out of the run: puts normal mode back when the
// boot argument asks for it, releases the display, the folder matches and the parser.
void exit_cleanup(Tool& t);

}  // namespace loader
