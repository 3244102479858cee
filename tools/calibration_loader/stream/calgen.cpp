// Writes the sample device's calibration stream to the given files, or with
// --check compares each file with it and fails on a difference. With
// --fuzz-seeds <folder> it writes the fuzz target's seeds there.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/calibration_loader/stream/FuzzSeeds.h"
#include "tools/calibration_loader/stream/SampleCalibration.h"

namespace {

bool writeFile(const std::string& path, const core::Data& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--fuzz-seeds") {
    int status = 0;
    for (const auto& [name, bytes] : calstream::fuzzSeeds())
      if (!writeFile(std::string(argv[2]) + "/" + name, bytes)) status = 1;
    return status;
  }
  bool check = argc > 1 && std::string(argv[1]) == "--check";
  core::Data sample = calstream::sampleCalibration();
  int status = 0;
  for (int i = check ? 2 : 1; i < argc; ++i) {
    if (check) {
      std::ifstream in(argv[i], std::ios::binary);
      core::Data file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!in.eof() && !in.good()) file.clear();
      if (file != sample) {
        std::fprintf(stderr,
                     "%s differs from the sample calibration; run the target "
                     "update_sample_calibration\n",
                     argv[i]);
        status = 1;
      }
    } else {
      if (!writeFile(argv[i], sample)) status = 1;
    }
  }
  return status;
}
