#pragma once

namespace loader {

class Tool;

// Runs one pass per input and data key, then ends the run with "All done".
void run_passes(Tool& t);

}  // namespace loader
