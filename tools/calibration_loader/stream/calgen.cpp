// Writes the sample device's calibration stream to the given files, or with
// --check compares each file with it and fails on a difference.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/calibration_loader/stream/SampleCalibration.h"

int main(int argc, char** argv) {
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
      std::ofstream out(argv[i], std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(sample.data()),
                static_cast<std::streamsize>(sample.size()));
      if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[i]);
        status = 1;
      }
    }
  }
  return status;
}
