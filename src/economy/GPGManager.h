#pragma once

#include <functional>
#include <string>

namespace bocce {

// The merge with the saved game "Settings" of the game-services platform (Android). The saved
// game holds "points;coins;id;id..." as UTF-8; the saved game "SettingsMerges" beside it holds
// the merge marks. Static only.
//
// Merges run one at a time: one asked for while another runs starts when it ends, and each
// caller's handler is called once, when its own merge is over. A merge that committed the saved
// game survives the process dying before the profile was saved: see CloudSyncJournal.
class GPGManager {
 public:
  static constexpr const char* kSavedGameName = "Settings";
  // Beside it: the ids of the merges that wrote it (see CloudMerge), so that a merge that died
  // after writing it is known to have written it even once another device has changed it.
  static constexpr const char* kMarksSavedGameName = "SettingsMerges";

  static void SyncSettings(std::function<void()> finished);
  // Whether a merge is running or waiting.
  static bool Busy();

  static void ResetForTesting();

  GPGManager() = delete;
};

}  // namespace bocce
