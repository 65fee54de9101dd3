#pragma once

#include <string>

namespace engine {

// A picture for the UI: the resource path of its texture ("Textures/Maps/court").
struct Sprite {
  std::string texturePath;

  bool IsValid() const { return !texturePath.empty(); }
  friend bool operator==(const Sprite&, const Sprite&) = default;
};

}  // namespace engine
