#include "engine/core/ResourcePackages.h"

namespace engine {

// Every asset is installed with the game.
void ResourcePackages::Missing(std::string_view) {}

}  // namespace engine
