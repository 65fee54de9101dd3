// A game process that signs in and merges its profile with the outside copy, and dies on the
// spot (_exit, nothing flushed or cleaned up) when the merge reaches the named step. The merge
// tests run it as a child to see what a crash at each step leaves behind.
//
//   bocce_merge_crash_child DATA_DIR PLATFORM STEP
// PLATFORM is android or ios; STEP a step name of CloudSyncJournal, or "none" to run to the end.
// Exits 3 when it died at the step, 0 when the merge ended, 1 on bad arguments or no answer.

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "economy/CloudSyncJournal.h"
#include "economy/LoginManager.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/GameServices.h"
#include "engine/services/LocalGameServices.h"
#include "engine/services/LocalSecureStore.h"
#include "engine/services/SecureStore.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: bocce_merge_crash_child DATA_DIR PLATFORM STEP\n", stderr);
    return 1;
  }
  const std::string dataDir = argv[1];
  const auto platform = engine::GameServices::ParsePlatform(argv[2]);
  const std::string step = argv[3];
  if (!platform)
    return 1;
  engine::Log::SetLevel(engine::LogLevel::Warning);
  engine::DataDirectory::Set(dataDir);
  engine::LocalGameServices::Options options;
  options.platform = *platform;
  options.cloudDir = std::filesystem::path(dataDir) / "cloud";
  options.userName = "Child";
  engine::GameServices::Install(std::make_unique<engine::LocalGameServices>(options));
  engine::SecureStore::Install(std::make_unique<engine::LocalSecureStore>());
  bocce::CloudSyncJournal::SetStepHook([step](std::string_view reached) {
    if (reached == step)
      ::_exit(3);
  });
  engine::Runtime runtime;
  bool finished = false;
  bocce::LoginManager::Login([&] { finished = true; });
  for (int frame = 0; frame < 600 && !finished; ++frame)
    runtime.Step(1.0 / 60.0);
  return finished ? 0 : 1;
}
