#pragma once

#include <filesystem>

namespace engine {

// Makes a file just replaced in the data folder last beyond the process. On the desktop the
// file store's own fsync did that already. In a browser the data folder is a copy in memory of
// what IndexedDB keeps: the copy goes back to IndexedDB after each write (several writes in a row
// share one trip), and the page logs once it is there; until then a closed tab loses the write.
class DataFolderSync {
 public:
  static void AfterWrite(const std::filesystem::path& path);

  DataFolderSync() = delete;
};

}  // namespace engine
