#pragma once
// Images. The stand-in draws no pixels: a system image is its symbol name,
// which the terminal presentation turns into a glyph.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Geometry.h"

namespace ui {

class Image {
 public:
  // The system symbol of that name ("house", "list.dash", "xmark").
  static std::shared_ptr<Image> systemImageNamed(std::string name);

  const std::optional<std::string>& systemName() const { return systemName_; }
  Size size() const { return {22, 22}; }

  struct Passkey {
   private:
    friend class Image;
    Passkey() = default;
  };
  Image(Passkey, std::optional<std::string> systemName) : systemName_(std::move(systemName)) {}

 private:
  std::optional<std::string> systemName_;
};

inline std::shared_ptr<Image> Image::systemImageNamed(std::string name) {
  return std::make_shared<Image>(Passkey{}, std::move(name));
}

}  // namespace ui
