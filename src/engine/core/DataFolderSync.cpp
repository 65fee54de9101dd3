#include "engine/core/DataFolderSync.h"

namespace engine {

// FileStore::WriteAtomic has synced the file and its folder.
void DataFolderSync::AfterWrite(const std::filesystem::path&) {}

}  // namespace engine
