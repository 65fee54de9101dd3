#pragma once

// The game as a player starts it, headless or in a window: a fresh profile folder (or one with a
// profile written beforehand), the loading scene, the main menu and whatever the player taps
// next. Frames are a fixed 1/60 s; the profile folder is removed afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/GameScenes.h"
#include "app/ProcessState.h"
#include "economy/AdManager.h"
#include "economy/Internet.h"
#include "economy/LoginManager.h"
#include "economy/Purchaser.h"
#include "economy/Settings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/DateTime.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Screen.h"
#include "engine/services/Analytics.h"
#include "engine/services/MemoryAnalytics.h"
#include "engine/services/PurchaseService.h"
#include "match/MatchSession.h"
#include "scenes/mapchoice/ItemBocceMap.h"
#include "services/SceneVisitCounter.h"
#include "services/UiScaleSetting.h"

namespace bocce {

class GameSession {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;

  struct Options {
    std::uint64_t seed = 3;
    // Writes a profile before the game starts (a returning player); none for a first run.
    std::function<void(Settings::SaveData&)> profile;
    // Runs before the loading scene (a renderer, listeners).
    std::function<void(engine::Runtime&)> beforeStart;
  };

  // A player who has played before: named Ada, past the tutorial, today's bonus collected.
  static Options Returning() {
    Options options;
    options.profile = [](Settings::SaveData& profile) {
      profile.PlayerName = "Ada";
      profile.TutorialCompleted = true;
      profile.DailyLoginRewardLastCollectedTime = engine::DateTime::Now();
    };
    return options;
  }

  explicit GameSession(const Options& options) {
    dataDir_ = std::filesystem::temp_directory_path() /
               ("bocce-game-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter()));
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
    engine::DataDirectory::Set(dataDir_);
    if (options.profile) {
      options.profile(Settings::Data());
      Settings::Save(false);
      Settings::ResetForTesting();
    }
    auto analytics = std::make_unique<engine::MemoryAnalytics>();
    analytics_ = analytics.get();
    previousAnalytics_ = engine::Analytics::Install(std::move(analytics));
    engine::Random::Seed(options.seed);
    runtime_.emplace();
    engine::AudioSystem::Install(*runtime_, engine::AudioOutput::Null);
    runtime_->AddSystem<engine::Screen>().Set(1280, 720);
    script_ = &runtime_->AddSystem<engine::ScriptedInput>(*runtime_);
    if (options.beforeStart)
      options.beforeStart(*runtime_);
    started_ = GameScenes::Start(*runtime_);
  }

  ~GameSession() {
    runtime_.reset();
    bocce::ResetProcessState();
    engine::Analytics::Install(std::move(previousAnalytics_));
    engine::DataDirectory::Clear();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  bool Started() const { return started_; }
  engine::Runtime& Runtime() { return *runtime_; }
  engine::ScriptedInput& Script() { return *script_; }
  engine::MemoryAnalytics& AnalyticsEvents() { return *analytics_; }
  const std::filesystem::path& DataDir() const { return dataDir_; }
  std::string Scene() const { return runtime_->Scenes().ActiveScene().name; }
  double GameTime() const { return runtime_->Clock().GameTime(); }

  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      runtime_->Step(kFrameSeconds);
  }
  void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrameSeconds + 0.5)); }
  bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
    const double end = GameTime() + maxSeconds;
    while (!done() && GameTime() < end)
      Frames(1);
    return done();
  }
  // Plays the script to its end; true when nothing in it went wrong.
  bool Play() {
    script_->RunUntilIdle(kFrameSeconds, 20000);
    const bool ok = script_->Failures().empty();
    for (const std::string& failure : script_->Failures())
      ADD_FAILURE() << failure;
    script_->ClearFailures();
    return ok;
  }

  // An active object of the running scenes by name (null when there is none).
  engine::SceneObject* Find(const std::string& name) const { return runtime_->Find(name); }
  // Shown: the object exists, is active and has not been shrunk to nothing by a hide.
  bool Shown(const std::string& name) const {
    const engine::SceneObject* object = ActiveNamed(name);
    return object && object->LocalScale().x > 0.01f;
  }

 private:
  const engine::SceneObject* ActiveNamed(const std::string& name) const { return runtime_->Find(name); }
  static int& Counter() {
    static int counter = 0;
    return counter;
  }

  std::filesystem::path dataDir_;
  engine::MemoryAnalytics* analytics_ = nullptr;
  std::unique_ptr<engine::Analytics> previousAnalytics_;
  std::optional<engine::Runtime> runtime_;
  engine::ScriptedInput* script_ = nullptr;
  bool started_ = false;
};

}  // namespace bocce
