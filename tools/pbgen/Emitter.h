#pragma once
// Writes the C++ of a schema: one header and one source per message class,
// the top-level enums, the registry of all classes and the test support
// (a filler that sets every field, and the declared fields of each class).

#include <string>
#include <vector>

#include "tools/pbgen/Schema.h"

namespace pbgen {

struct EmitOptions {
  // Include path prefix of the generated files ("app/messages/gen/").
  std::string genInclude = "app/messages/gen/";
  // Hand-written headers that the generated code includes.
  std::string supportHeader = "app/messages/MessageSupport.h";
  std::string registryHeader = "app/messages/MessageRegistry.h";
  std::string testSupportHeader = "app/messages/MessageTestSupport.h";
};

struct GeneratedFile {
  std::string name;  // file name in the output folder
  std::string text;
};

// The files of the message classes, the enums and the registry, and apart
// from them the test support source.
std::vector<GeneratedFile> emitSchema(const Schema& schema, const EmitOptions& options);

// File names of the fixed outputs (besides "<Class>.h" and "<Class>.cpp").
inline constexpr const char* kEnumsHeader = "MessageEnums.h";
inline constexpr const char* kEnumsSource = "MessageEnums.cpp";
inline constexpr const char* kRegistrySource = "MessageRegistry.cpp";
inline constexpr const char* kTestSupportSource = "MessageTestSupport.cpp";

}  // namespace pbgen
