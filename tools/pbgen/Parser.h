#pragma once
// Reads one schema file of the proto2 subset: syntax, imports, top-level
// messages and enums; optional and repeated fields with the packed, default
// and deprecated options; enums nested in messages; allow_alias; reserved
// numbers and names; // and /* */ comments. Anything else is a SchemaError
// at its place in the file.

#include <memory>
#include <string>
#include <string_view>

#include "tools/pbgen/Schema.h"

namespace pbgen {

// The declarations of the file as written; types are not yet resolved.
// `path` is the file's name in error texts, `text` its contents.
std::unique_ptr<File> parseFile(const std::string& path, std::string_view text);

}  // namespace pbgen
