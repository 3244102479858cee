#pragma once
// The data sources: the factory data store, a file or standard input, and
// the calibration folder.

#include <cstdint>

namespace loader {

class Tool;

// Opens the input of the pass for the data key, or ends the run.
void open_input(Tool& t, std::uint32_t key);
// Expands the calibration folder's pattern; the first match becomes the path.
void find_folder_matches(Tool& t);

}  // namespace loader
