// One device of a two-device match played through the menus, for tests/netns/lobby_match.sh.
// Every choice is a scripted tap on a control found by its name, as a person would make it:
//
//   bocce_lobby_device host DATA_DIR MAP_INDEX
//     main menu -> "Local network" -> "Host a game"; once the guest is in, picks the map at
//     MAP_INDEX of the list, waits two seconds for the guest to see it and presses start.
//   bocce_lobby_device guest DATA_DIR HOST_IP HOSTS [LOBBY_PNG MAPCHOICE_PNG]
//     main menu -> "Local network"; waits until HOSTS hosts are listed, taps the entry of
//     HOST_IP, and reports each text the map choice's label shows ("label: ..."). With the two
//     file names it draws in an offscreen window and saves the lobby and the map choice.
//
// The computer then plays each device's side of the match; each round and the winner are printed
// as the command-line match prints them. Frames are 1/60 s of game time, at most about 500 a
// second; the run gives up after three minutes.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/GameScenes.h"
#include "app/MatchRunner.h"
#include "economy/Settings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "engine/services/Analytics.h"
#include "engine/services/MemoryAnalytics.h"
#include "engine/ui/Text.h"
#include "match/Autoplay.h"
#include "match/MapTemplates.h"
#include "match/Player.h"
#include "scenes/lobby/LobbySceneUI.h"
#include "support/OffscreenWindow.h"

namespace {

using namespace bocce;

std::string TextOf(engine::Runtime& rt, const std::string& name) {
  engine::SceneObject* object = rt.Find(name);
  engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
  return text ? text->GetText() : std::string();
}

bool Active(engine::Runtime& rt, const std::string& name) {
  engine::SceneObject* object = rt.Find(name);
  return object && object->ActiveInHierarchy();
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const bool host = !args.empty() && args[0] == "host";
  if (!((host && args.size() == 3) || (!host && args.size() >= 4 && args[0] == "guest"))) {
    std::fputs(
        "usage: bocce_lobby_device host DATA_DIR MAP_INDEX | guest DATA_DIR HOST_IP HOSTS [LOBBY_PNG "
        "MAPCHOICE_PNG]\n",
        stderr);
    return 2;
  }
  engine::Log::SetLevel(engine::LogLevel::Warning);
  engine::DataDirectory::Set(args[1]);
  engine::DataDirectory::Ensure();
  engine::Analytics::Install(std::make_unique<engine::MemoryAnalytics>());
  engine::Random::Seed(host ? 41 : 42);
  // A returning player, so that the menu asks no first-run question.
  Settings::Data().PlayerName = host ? "Ann" : "Bo";
  Settings::Data().TutorialCompleted = true;
  Settings::Save(false);
  Settings::ResetForTesting();

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::GlRenderer> renderer;
  const bool shots = !host && args.size() == 6;
  if (shots) {
    std::string error;
    window = testing_support::OpenOffscreenWindow(host ? "bocce host" : "bocce guest", error);
    if (window)
      renderer = std::make_unique<engine::GlRenderer>(*window);
    else
      std::fprintf(stderr, "no window for the screenshots: %s\n", error.c_str());
  }

  engine::Runtime rt;
  rt.MakeCurrent();
  engine::AudioSystem::Install(rt, engine::AudioOutput::Null);
  rt.AddSystem<engine::Screen>().Set(1280, 720);
  engine::ScriptedInput& script = rt.AddSystem<engine::ScriptedInput>(rt);
  // The menus are drawn; the match is not, so that it plays in seconds.
  if (renderer)
    rt.AddHook(engine::FramePhase::Render, [&] {
      if (rt.Scenes().ActiveScene().name != "BocceScene")
        renderer->RenderFrame(rt);
    });
  Autoplay::SetEnabled(true);
  bool decided = false;
  engine::ScopedConnection<const Player::RoundReport&> rounds(
      Player::Events().roundScored, [&](const Player::RoundReport& report) {
        MatchRunner::PrintRound(stdout, report, false);
        if (report.winner != BallOwner::None)
          decided = true;
      });
  if (!GameScenes::Start(rt))
    return 1;

  // At most about 500 frames a second (eight times real speed): an unpaced pair of devices sends
  // reliable traffic faster than the peer acknowledges it, which a lost-peer check can take for
  // silence. Waits below are counted in real seconds.
  const auto step = [&] {
    rt.Step(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  };
  using Clock = std::chrono::steady_clock;
  Clock::time_point mark;
  const auto after = [&](double seconds) {
    return [&mark, seconds] { return Clock::now() - mark > std::chrono::duration<double>(seconds); };
  };
  // Saved from the main loop (never from inside a frame), once a scene's fade from black is over.
  std::string pendingShot;
  int shotInFrames = 0;
  const auto save = [&](const std::string& file) {
    pendingShot = file;
    shotInFrames = 45;
  };
  constexpr int kPatience = 1 << 30;  // frames: the run's own three minutes bound every wait
  script
      .WaitUntil(
          [&] { return rt.Scenes().ActiveScene().name == "MainMenuScene" && Active(rt, "ButtonLocal"); },
          kPatience, "the main menu")
      .Wait(30)
      .TapElement("ButtonLocal")
      .WaitUntil([&] { return rt.Scenes().ActiveScene().name == "LobbyScene"; }, kPatience, "the lobby")
      .Wait(30);
  if (host) {
    const std::string map = MapTemplates::ListingOf(MapTemplates::kMaps[std::stoul(args[2])]).templateName;
    script.TapElement("ButtonStartHost")
        .WaitUntil([&] { return rt.Scenes().ActiveScene().name == "MapChoiceScene"; }, kPatience,
                   "the map choice")
        .Wait(30)
        .TapElement("Item" + map)
        // Two seconds for the choice to reach the guest, who reports what it sees.
        .Do([&] { mark = Clock::now(); })
        .WaitUntil(after(2.0), kPatience, "two seconds")
        .TapElement("ButtonStartGame");
  } else {
    const std::string hostIp = args[2];
    const int hosts = std::stoi(args[3]);
    // The script runs these steps in the frames after this block has ended: what they need of
    // its locals is copied into them, never referred to.
    script
        .WaitUntil(
            [&rt, hosts] {
              const LobbySceneUI* lobby = nullptr;
              if (engine::SceneObject* object = rt.Find("LobbySceneUI"))
                lobby = object->GetComponent<LobbySceneUI>();
              return lobby && lobby->ListedServers() >= hosts;
            },
            kPatience, "the hosts in the list")
        .Wait(10)
        .Do([&] {
          engine::SceneObject* object = rt.Find("LobbySceneUI");
          const LobbySceneUI* lobby = object ? object->GetComponent<LobbySceneUI>() : nullptr;
          std::printf("listed %d hosts\n", lobby ? lobby->ListedServers() : 0);
          if (shots)
            save(args[4]);
        })
        .WaitUntil([&] { return pendingShot.empty(); }, kPatience, "the lobby's picture")
        .TapElement("ItemServerInfo " + hostIp);
  }
  std::string label;
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  int lingering = 0;
  while (std::chrono::steady_clock::now() < end) {
    step();
    if (!pendingShot.empty() && renderer && --shotInFrames <= 0 &&
        rt.Scenes().ActiveScene().name != "BocceScene") {
      std::printf("%s %s\n", renderer->SaveScreenshot(pendingShot) ? "saved" : "could not save",
                  pendingShot.c_str());
      pendingShot.clear();
    }
    if (!host && rt.Scenes().ActiveScene().name == "MapChoiceScene") {
      const std::string now = TextOf(rt, "LabelScene");
      if (now != label) {
        label = now;
        std::printf("label: %s\n", label.c_str());
        std::printf("start button %s\n", Active(rt, "ButtonStartGame") ? "shown" : "hidden");
        std::fflush(stdout);
        // The last label before the match is the host's final choice.
        if (shots)
          save(args[5]);
      }
    }
    if (decided && ++lingering > 600)
      break;
  }
  for (const std::string& failure : script.Failures())
    std::fprintf(stderr, "script: %s\n", failure.c_str());
  engine::Analytics::Install(nullptr);
  return decided && script.Failures().empty() ? 0 : 1;
}
