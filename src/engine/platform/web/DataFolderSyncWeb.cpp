// The page's part is in page/pre.js (bocceSyncDataFolder): one IndexedDB trip at a time, another
// after it when writes came in meanwhile.

#include <emscripten.h>

#include "engine/core/DataFolderSync.h"

namespace engine {

void DataFolderSync::AfterWrite(const std::filesystem::path&) {
  EM_ASM({
    if (Module.bocceSyncDataFolder)
      Module.bocceSyncDataFolder();
  });
}

}  // namespace engine
