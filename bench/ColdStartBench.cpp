// Cold start to the first interactive frame of the main menu, in a 1280x720 window on SDL's
// offscreen driver (Mesa llvmpipe), against a bare SDL window that only clears and swaps once.
//
// One start of the game is what `bocce` does without flags on a fresh profile: SDL video, the
// window and its GL 3.3 context, the renderer (its shaders), the sound device (none here: SDL
// tries, fails and the game goes on silent), the profile, the texts and the scenes, then frames
// until "MainMenuScene" is the active scene; the frame it first runs in is drawn and finished
// (glFinish), since from that frame on its buttons take taps. Everything is torn down again
// (SDL's video too), so every iteration starts from no window. The profile folder is new for
// each start. Frames step as fast as they can, as a window run's first frames do.
//
// The bare start runs in turns with the game's (this machine is shared; a passing load weighs on
// both). The benchmark's time is the game's start; the counters are medians in ms of both, the
// first (coldest) start of each, their ratio, and the game's parts: window and context, renderer,
// sound, profile/texts/scenes, and the frames to the menu (with how many there were).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../tests/match/MatchSession.h"
#include "app/GameScenes.h"
#include "app/ProcessState.h"
#include "bare/BareWindow.h"
#include "economy/AdManager.h"
#include "economy/Internet.h"
#include "economy/LoginManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "services/SceneVisitCounter.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
  if (v.empty())
    return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct GameStart {
  double window = 0, renderer = 0, audio = 0, scenes = 0, frames = 0, total = 0;
  int frameCount = 0;
  bool ok = false;
};

GameStart StartGame(const std::filesystem::path& dataDir) {
  GameStart s;
  bocce::ResetProcessState();
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  engine::DataDirectory::Set(dataDir);
  const auto begin = Clock::now();
  {
    auto t = Clock::now();
    engine::Window::Options options;
    options.vsync = false;
    options.targetFrameRate = 0.0;
    std::unique_ptr<engine::Window> window = engine::Window::Create(options);
    s.window = MsSince(t);
    if (!window)
      return s;
    t = Clock::now();
    auto renderer = std::make_unique<engine::GlRenderer>(*window);
    s.renderer = MsSince(t);
    {
      engine::Runtime runtime;
      runtime.AddHook(engine::FramePhase::Render, [&] { renderer->RenderFrame(runtime); });
      t = Clock::now();
      engine::AudioSystem::Install(runtime, engine::AudioOutput::Device);
      s.audio = MsSince(t);
      runtime.AddSystem<engine::Screen>().Set(1280, 720);
      t = Clock::now();
      const bool started = bocce::GameScenes::Start(runtime);
      s.scenes = MsSince(t);
      t = Clock::now();
      while (started && s.frameCount < 600 && runtime.Scenes().ActiveScene().name != "MainMenuScene") {
        runtime.Step(1.0 / 60.0);
        ++s.frameCount;
      }
      glFinish();
      window->Present();
      s.frames = MsSince(t);
      s.total = MsSince(begin);
      s.ok = started && runtime.Scenes().ActiveScene().name == "MainMenuScene";
    }
    renderer.reset();
  }
  bocce::ResetProcessState();
  engine::DataDirectory::Clear();
  return s;
}

void BM_ColdStartToMainMenu(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::Log::SetLevel(engine::LogLevel::Error);
  const std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() / ("bocce-coldstart-" + std::to_string(::getpid()));
  std::vector<double> game, bare, window, renderer, audio, scenes, frames, frameCounts;
  double firstGame = -1.0, firstBare = -1.0;
  for (auto _ : state) {
    auto t = Clock::now();
    if (!bench_support::ShowOneBareFrame()) {
      state.SkipWithError("no GL 3.3 context for the bare window");
      break;
    }
    bare.push_back(MsSince(t));
    const GameStart s = StartGame(dataDir);
    if (!s.ok) {
      state.SkipWithError("the game did not reach its main menu");
      break;
    }
    game.push_back(s.total);
    window.push_back(s.window);
    renderer.push_back(s.renderer);
    audio.push_back(s.audio);
    scenes.push_back(s.scenes);
    frames.push_back(s.frames);
    frameCounts.push_back(s.frameCount);
    if (firstGame < 0) {
      firstGame = s.total;
      firstBare = bare.back();
    }
    state.SetIterationTime(s.total / 1000.0);
  }
  std::filesystem::remove_all(dataDir);
  state.counters["game_ms"] = Median(game);
  state.counters["bare_ms"] = Median(bare);
  state.counters["first_game_ms"] = firstGame;
  state.counters["first_bare_ms"] = firstBare;
  state.counters["ratio"] = Median(bare) > 0 ? Median(game) / Median(bare) : 0.0;
  state.counters["window_ms"] = Median(window);
  state.counters["renderer_ms"] = Median(renderer);
  state.counters["audio_ms"] = Median(audio);
  state.counters["scenes_ms"] = Median(scenes);
  state.counters["frames_ms"] = Median(frames);
  state.counters["frames"] = Median(frameCounts);
}

// A start is a few hundred ms: a handful of iterations is enough and keeps `make bench` short.
BENCHMARK(BM_ColdStartToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

}  // namespace
