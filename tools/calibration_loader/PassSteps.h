#pragma once
// The steps of a pass after the walk: validation of what the readers
// filled, and the uploads to the display driver in their fixed order.

namespace loader {

class Tool;

// Checks that every table family is complete and sets present_tables.
void validate_tables(Tool& t);
// Sends each family that holds data.
void upload_tables(Tool& t);

}  // namespace loader
