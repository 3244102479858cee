// pbgen: writes the C++ message classes of the message schemas.
//
//   pbgen --root <schema root> --out <folder> [--classes <file>] <schema>...
//
// Schemas are named relative to the root, and so are their imports. The
// output folder gets "<Class>.h" and "<Class>.cpp" for every message, the
// shared enums, the registry and the test support; a file whose contents
// would not change is left untouched, and generated files of classes that no
// longer exist are removed. With --classes, the file lists the class names
// the build expects (one per line), and a schema that defines others is an
// error, so that the build's list never drifts from the schemas.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/pbgen/Emitter.h"
#include "tools/pbgen/Loader.h"

namespace fs = std::filesystem;

namespace {

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes through a temporary file renamed into place, and only when the
// contents change, so that unchanged classes are not rebuilt.
void writeIfChanged(const fs::path& path, const std::string& text) {
  if (readFile(path) == text) return;
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
  }
  fs::rename(temporary, path);
}

int usage() {
  std::cerr << "usage: pbgen --root <schema root> --out <folder> [--classes <file>] "
               "[--include-prefix <prefix>] <schema>...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path root;
  fs::path out;
  std::optional<fs::path> classesFile;
  pbgen::EmitOptions options;
  std::vector<std::string> schemas;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
      return argv[++i];
    };
    try {
      if (arg == "--root") {
        root = value();
      } else if (arg == "--out") {
        out = value();
      } else if (arg == "--classes") {
        classesFile = value();
      } else if (arg == "--include-prefix") {
        options.genInclude = value();
      } else if (!arg.empty() && arg[0] == '-') {
        return usage();
      } else {
        schemas.push_back(arg);
      }
    } catch (const std::invalid_argument& e) {
      std::cerr << "pbgen: " << e.what() << "\n";
      return usage();
    }
  }
  if (root.empty() || out.empty() || schemas.empty()) return usage();

  try {
    const pbgen::Schema schema =
        pbgen::loadSchema(schemas, [&](const std::string& path) { return readFile(root / path); });

    if (classesFile) {
      const std::optional<std::string> text = readFile(*classesFile);
      if (!text) throw std::runtime_error("cannot read " + classesFile->string());
      std::set<std::string> expected;
      std::istringstream lines(*text);
      for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) expected.insert(line);
      }
      const std::string difference = pbgen::classListDifference(schema, expected);
      if (!difference.empty()) {
        throw std::runtime_error("the build's list of message classes differs from the schemas:" +
                                 difference);
      }
    }

    fs::create_directories(out);
    std::set<std::string> written;
    for (const auto& file : pbgen::emitSchema(schema, options)) {
      writeIfChanged(out / file.name, file.text);
      written.insert(file.name);
    }
    for (const auto& entry : fs::directory_iterator(out)) {
      const fs::path p = entry.path();
      const bool generated = p.extension() == ".h" || p.extension() == ".cpp";
      if (entry.is_regular_file() && generated && written.count(p.filename().string()) == 0) {
        fs::remove(p);
      }
    }
  } catch (const pbgen::SchemaError& e) {
    const pbgen::Location& at = e.where();
    std::cerr << (root / at.file).string() << ":" << at.line << ":" << at.column
              << ": error: " << e.message() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "pbgen: error: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
