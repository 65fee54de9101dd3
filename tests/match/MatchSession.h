#pragma once

// A whole match in the match scene, headless: a one-player host with the game's scene, HUD,
// panels, cameras and computer opponent, and (unless switched off) the autoplayer on the local
// side. Frames are a fixed 1/60 s, stepped as fast as the CPU allows. The profile lives in a
// fresh folder of its own, removed afterwards.
//
// Free of any test framework, so that benchmarks and the soak run use it too.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ProcessState.h"
#include "economy/BallCharacteristics.h"
#include "economy/ScoreManager.h"
#include "economy/Settings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkManager.h"
#include "engine/services/Analytics.h"
#include "engine/services/MemoryAnalytics.h"
#include "match/Autoplay.h"
#include "match/Ball.h"
#include "match/MapTemplates.h"
#include "match/MatchNetwork.h"
#include "match/MatchRecorder.h"
#include "match/PlayGround.h"
#include "match/Player.h"
#include "match/Referee.h"
#include "match/hud/ButtonReward.h"
#include "match/hud/HUD.h"
#include "match/hud/ItemBallLookAndFeelSimple.h"
#include "match/hud/PlayerNames.h"
#include "scenes/match/MatchScene.h"
#include "services/AudioManagerMusic.h"
#include "services/GameManager.h"
#include "services/LocalPlayerRole.h"
#include "services/Localization.h"

namespace bocce {

class MatchSession {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;

  struct Options {
    std::string difficulty = "Hard";
    // Index into MapTemplates::kMaps.
    int map = 0;
    std::uint64_t seed = 7;
    bool autoplay = true;
    // Against the computer shown as an online opponent instead (difficulty then drawn).
    bool fakeOnline = false;
    // Run before the scene is ordered (profile settings, listeners, a renderer).
    std::function<void(engine::Runtime&)> beforeStart;
  };

  MatchSession() : MatchSession(Options{}) {}
  explicit MatchSession(const Options& options) {
    dataDir_ = std::filesystem::temp_directory_path() /
               ("bocce-match-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter()));
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
    engine::DataDirectory::Set(dataDir_);
    auto analytics = std::make_unique<engine::MemoryAnalytics>();
    analytics_ = analytics.get();
    previousAnalytics_ = engine::Analytics::Install(std::move(analytics));
    engine::Random::Seed(options.seed);

    runtime_.emplace();
    engine::AudioSystem::Install(*runtime_, engine::AudioOutput::Null);
    network_ = &engine::NetworkManager::Install(*runtime_);
    MatchNetwork::Register(*runtime_, *network_);
    MatchScene::Register(*runtime_);
    GameManager* gm = GameManager::Instance();
    if (options.fakeOnline) {
      gm->StartFakeMP();
    } else {
      gm->StartSP(options.difficulty);
    }
    gm->SetCurrentBocceMapTemplate(MapTemplates::kMaps[static_cast<std::size_t>(options.map)].templateName);
    Autoplay::SetEnabled(options.autoplay);
    rounds_ = engine::ScopedConnection<const Player::RoundReport&>(
        Player::Events().roundScored, [this](const Player::RoundReport& r) { reports_.push_back(r); });
    if (options.beforeStart)
      options.beforeStart(*runtime_);
    network_->StartSingleDeviceHost();
    network_->ChangeScene(MatchScene::kName);
    Frames(1);
  }

  ~MatchSession() {
    rounds_ = {};
    runtime_.reset();
    bocce::ResetProcessState();
    engine::Analytics::Install(std::move(previousAnalytics_));
    engine::DataDirectory::Clear();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  MatchSession(const MatchSession&) = delete;
  MatchSession& operator=(const MatchSession&) = delete;

  engine::Runtime& Runtime() { return *runtime_; }
  engine::NetworkManager& Network() { return *network_; }
  engine::MemoryAnalytics& AnalyticsEvents() { return *analytics_; }
  Player* Local() {
    runtime_->MakeCurrent();
    return Player::Local();
  }
  const std::vector<Player::RoundReport>& Rounds() const { return reports_; }
  double GameTime() const { return runtime_->Clock().GameTime(); }
  std::uint64_t FrameCount() const { return frames_; }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      runtime_->Step(kFrameSeconds);
      ++frames_;
    }
  }
  void Seconds(double gameSeconds) {
    const double end = GameTime() + gameSeconds;
    while (GameTime() < end)
      Frames(1);
  }
  // Steps until `done` holds or `maxGameSeconds` went by; returns done().
  bool RunUntil(const std::function<bool()>& done, double maxGameSeconds) {
    const double end = GameTime() + maxGameSeconds;
    while (!done() && GameTime() < end)
      Frames(1);
    return done();
  }
  bool Decided() const { return !reports_.empty() && reports_.back().winner != BallOwner::None; }
  // Plays on until a side has won; false when it took longer than `maxGameSeconds`.
  bool PlayToTheEnd(double maxGameSeconds = 3600.0) {
    return RunUntil([this] { return Decided(); }, maxGameSeconds);
  }

 private:
  static int& Counter() {
    static int counter = 0;
    return counter;
  }

  std::filesystem::path dataDir_;
  engine::MemoryAnalytics* analytics_ = nullptr;
  std::unique_ptr<engine::Analytics> previousAnalytics_;
  std::optional<engine::Runtime> runtime_;
  engine::NetworkManager* network_ = nullptr;
  std::vector<Player::RoundReport> reports_;
  engine::ScopedConnection<const Player::RoundReport&> rounds_;
  std::uint64_t frames_ = 0;
};

}  // namespace bocce
