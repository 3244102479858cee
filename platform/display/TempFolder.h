#pragma once
// A fresh folder below the system's temporary folder for tests, removed
// with the object.

#include <filesystem>
#include <string>

#include "platform/core/Value.h"

namespace display::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes the file at `relative` below the folder (making its folders)
  // and answers its path.
  std::string write(const std::string& relative, const core::Data& bytes) const;
  std::string write(const std::string& relative, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

}  // namespace display::testing
