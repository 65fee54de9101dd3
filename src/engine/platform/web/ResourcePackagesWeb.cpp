// The page knows which paths its later packages hold (page.js, bocceResourceMissing) and fetches
// the package once; its files appear in the virtual file system when it has arrived.

#include <emscripten.h>

#include <string>

#include "engine/core/ResourcePackages.h"

namespace engine {

void ResourcePackages::Missing(std::string_view resourcePath) {
  const std::string path(resourcePath);
  EM_ASM(
      {
        if (Module.bocceResourceMissing)
          Module.bocceResourceMissing(UTF8ToString($0));
      },
      path.c_str());
}

}  // namespace engine
