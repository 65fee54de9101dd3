#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>

#include "economy/AdManager.h"
#include "economy/GPGManager.h"
#include "economy/Internet.h"
#include "economy/LoginManager.h"
#include "economy/Purchaser.h"
#include "economy/Settings.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/DateTime.h"
#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/services/AdService.h"
#include "engine/services/GameServices.h"
#include "engine/services/LocalAdService.h"
#include "engine/services/LocalGameServices.h"
#include "engine/services/LocalPurchaseService.h"
#include "engine/services/LocalSecureStore.h"
#include "engine/services/SecureStore.h"
#include "services/GameManager.h"
#include "support/LogCapture.h"

namespace testing_support {

// A fresh world for the platform services and the game's side of them: a data folder of its
// own (with the cloud folder inside), local stand-ins installed for the given platform, no
// pending main-thread work. The rest of the process state is reset around every test by
// ProcessStateListener. Undone at the end.
class PlatformFixture : public ::testing::Test {
 protected:
  using Platform = engine::GameServices::Platform;

  PlatformFixture() {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::DataDirectory::Set(dir);
    UsePlatform(Platform::Desktop);
  }
  ~PlatformFixture() override {
    engine::DataDirectory::Clear();
    std::filesystem::remove_all(dir);
  }

  // New stand-ins for that platform (the earlier ones and their queued answers are dropped).
  void UsePlatform(Platform platform, int latencyFrames = 0) {
    engine::LocalGameServices::Options options;
    options.platform = platform;
    options.cloudDir = dir / "cloud";
    options.userName = "Desk User";
    options.latencyFrames = latencyFrames;
    auto services = std::make_unique<engine::LocalGameServices>(options);
    games = services.get();
    engine::GameServices::Install(std::move(services));
    auto store = std::make_unique<engine::LocalSecureStore>(dir / "keychain.json");
    keychain = store.get();
    engine::SecureStore::Install(std::move(store));
    auto ads = std::make_unique<engine::LocalAdService>();
    adService = ads.get();
    engine::AdService::Install(std::move(ads));
    UseStore();
  }

  // A new local store with its ledger in the data folder (what it owed stays in the file).
  void UseStore() {
    auto purchases = std::make_unique<engine::LocalPurchaseService>();
    purchaseStore = purchases.get();
    engine::PurchaseService::Install(std::move(purchases));
  }

  // Steps frames until `done` holds or `limit` frames ran; true when it held.
  template <class F>
  bool FramesUntil(F done, int limit = 600) {
    for (int i = 0; i < limit && !done(); ++i)
      rt.Step(1.0 / 60.0);
    return done();
  }
  void Frames(int count, double seconds = 1.0 / 60.0) {
    for (int i = 0; i < count; ++i)
      rt.Step(seconds);
  }

  static std::string SafeTestName() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) {
      if (!std::isalnum(static_cast<unsigned char>(c)))
        c = '_';
    }
    return name;
  }

  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("bocce-platform-" + std::to_string(::getpid()) + "-" + SafeTestName());
  LogCapture log;
  engine::Runtime rt;
  engine::LocalGameServices* games = nullptr;
  engine::LocalSecureStore* keychain = nullptr;
  engine::LocalAdService* adService = nullptr;
  engine::LocalPurchaseService* purchaseStore = nullptr;
};

}  // namespace testing_support
