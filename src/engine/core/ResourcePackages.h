#pragma once

#include <string_view>

namespace engine {

// Resources that come later than the rest. On the desktop every asset is on disk from the start.
// In a browser the first download holds only what the first screen needs; a package of its own
// (a kind of map's music) is fetched the first time the game asks for a resource inside it and
// found from then on: Resources tells of every path it did not find.
class ResourcePackages {
 public:
  static void Missing(std::string_view resourcePath);

  ResourcePackages() = delete;
};

}  // namespace engine
