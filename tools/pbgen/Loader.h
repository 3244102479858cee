#pragma once
// Reads schema files with the files they import and checks them as a whole:
// names, numbers and options; types resolved (an enum nested in the message
// first, then the top-level messages and enums of the file and of the files
// it imports directly); no message that contains itself; and the C++ names
// that the generated classes will have (properties by the naming rule, no
// clash between the accessors of a class, no keyword).

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/pbgen/Schema.h"

namespace pbgen {

// Gives the contents of a schema file by its path below the schema root, or
// nothing when there is no such file.
using SourceReader = std::function<std::optional<std::string>(const std::string& path)>;

// Throws SchemaError for the first fault found.
Schema loadSchema(const std::vector<std::string>& paths, const SourceReader& read);

// The naming rule of properties: the key split at underscores, the first
// part's first letter in lower case, every later part's first letter in
// upper case, no other letter changed ("dl_earfcn" gives "dlEarfcn",
// "h_SID" gives "hSID", "MCC" gives "mCC").
std::string propertyName(const std::string& key);
// A repeated field's property: the property with "s" added unless it already
// ends in "s" ("scc_list" gives "sccLists", "rx_bins" gives "rxBins").
std::string repeatedPropertyName(const std::string& key);
std::string capitalized(const std::string& name);

// How the build's list of class names differs from the schema's messages, one
// line each ("\n  ..."), or empty when they are the same.
std::string classListDifference(const Schema& schema, const std::set<std::string>& expected);

}  // namespace pbgen
