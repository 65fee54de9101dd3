// The game's whole windowed match frame against a bare GL program, in one run, at each quality
// level. The game's frame is one step of the match while the local player aims (input, network,
// physics, cameras, the aim line and markers, the HUD, the inset view's camera, the shadow pass,
// multisampling at High) drawn by the GL renderer on SDL's offscreen driver (Mesa llvmpipe), then
// glFinish and the swap. The bare program (BareLitScene) draws the same meshes where they stand
// with one plain lit shader, the same shadow-map size and the same multisampling, from buffers
// prepared once, also finished and swapped. The two take turns frame by frame in one window, so a
// load that comes and goes on this shared machine weighs on both alike.
//
// Counters, for each: wall time and CPU time of all the process's threads (the renderer's
// drawing threads do most of the work) per frame, median and 99th percentile in ms; the ratios of
// the medians; triangles per frame; and the load average before and after.
//
// With BOCCE_BENCH_SHOTS=DIR each case also saves its first measured frame as
// DIR/match-<level>-<width>x<height>-<scale>.png: the seed and the frame are fixed, so captures
// from two builds can be compared pixel by pixel.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../tests/match/MatchSession.h"
#include "../tests/support/OffscreenWindow.h"
#include "BareLitScene.h"
#include "MachineLoad.h"
#include "economy/Settings.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "match/Ball.h"
#include "match/hud/HUD.h"
#include "services/UiScaleSetting.h"

namespace {

constexpr int kFrames = 240;

struct Screen {
  int width, height, uiScalePercent;
};
constexpr Screen kScreens[] = {{1280, 720, 100}, {2340, 1080, 150}};

bool LocalPlayerAims() {
  const bocce::Ball* ball = bocce::Ball::Last();
  return ball && ball->IsMyBall() && !ball->IsMoving() && bocce::HUD::Shown() == false;
}

// The camera that draws the whole screen first: the match's main camera.
engine::Camera* MainCamera(engine::Runtime& runtime) {
  engine::Camera* main = nullptr;
  for (engine::Camera* c : runtime.FindObjectsOfType<engine::Camera>()) {
    const engine::Rect& r = c->ViewportRect();
    if (c->Enabled() && !c->TargetTexture() && r.width >= 1.0f && r.height >= 1.0f &&
        (!main || c->Depth() < main->Depth()))
      main = c;
  }
  return main;
}

struct Samples {
  std::vector<double> wall, cpu;
  void Add(double wallSeconds, double cpuSeconds) {
    wall.push_back(wallSeconds * 1e3);
    cpu.push_back(cpuSeconds * 1e3);
  }
  void Report(benchmark::State& state, const std::string& who) const {
    state.counters[who + "_wall_median_ms"] = bench_support::Quantile(wall, 0.5);
    state.counters[who + "_wall_p99_ms"] = bench_support::Quantile(wall, 0.99);
    state.counters[who + "_cpu_median_ms"] = bench_support::Quantile(cpu, 0.5);
    state.counters[who + "_cpu_p99_ms"] = bench_support::Quantile(cpu, 0.99);
  }
};

// Runs `frame` once and adds its wall and all-thread CPU time.
template <typename F>
void Timed(Samples& samples, F&& frame) {
  const double cpu = bench_support::ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  frame();
  samples.Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
              bench_support::ProcessCpuSeconds() - cpu);
}

void BM_MatchFrameAgainstBare(benchmark::State& state) {
  const auto level = static_cast<engine::QualityLevel>(state.range(0));
  const Screen screen = kScreens[state.range(1)];
  const std::string caseName = std::string(engine::QualitySettings::Name(level)) + "-" +
                               std::to_string(screen.width) + "x" + std::to_string(screen.height) + "-" +
                               std::to_string(screen.uiScalePercent);
  state.SetLabel(caseName);
  engine::Log::SetLevel(engine::LogLevel::Error);
  const auto load = bench_support::LoadAverage::Now();
  std::string error;
  std::unique_ptr<engine::Window> window =
      testing_support::OpenOffscreenWindow("bocce match frame", error, screen.width, screen.height);
  if (!window) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  const char* shots = std::getenv("BOCCE_BENCH_SHOTS");
  Samples ours, bare;
  double ourTriangles = 0.0, bareTriangles = 0.0;
  int ourCameras = 0;
  {
    engine::GlRenderer renderer(*window);
    bocce::MatchSession::Options o;
    o.autoplay = false;
    o.seed = 5;
    o.beforeStart = [&](engine::Runtime& rt) {
      bocce::Settings::Data().Aim3DEnabled = true;
      bocce::UiScaleSetting::SetPercent(screen.uiScalePercent, rt);
      rt.AddSystem<engine::QualitySettings>().SetLevel(level);
      rt.AddHook(engine::FramePhase::Render, [&renderer, &rt] {
        renderer.RenderFrame(rt);
        glFinish();
      });
    };
    bocce::MatchSession match(o);
    match.RunUntil([] { return bocce::HUD::Instance() && bocce::HUD::Instance()->ButtonSkipIntro(); }, 2.0);
    bocce::HUD::Instance()->ButtonSkipIntro()->Click();
    // The little ball waits for the local player, the HUD in its play layout, the aim drawn.
    if (!match.RunUntil(LocalPlayerAims, 10.0)) {
      state.SkipWithError("the local player never got to aim");
      return;
    }
    match.Seconds(1.2);
    engine::Camera* camera = MainCamera(match.Runtime());
    if (!camera) {
      state.SkipWithError("the match has no main camera");
      return;
    }
    const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
    bench_support::BareLitScene loop(
        match.Runtime(), camera->ProjectionMatrix(aspect) * camera->ViewMatrix(), screen.width, screen.height,
        engine::QualitySettings::ShadowMapSizeOf(level), engine::QualitySettings::MultisampleCountOf(level));
    loop.Frame();
    for (auto _ : state) {
      for (int i = 0; i < kFrames && LocalPlayerAims(); ++i) {
        Timed(ours, [&] {
          match.Frames(1);
          window->Present();
        });
        if (i == 0 && shots) {
          // Match.Frames(1) drew the frame and Present swapped it: draw the same state once more
          // (no step) to read it back before a swap.
          renderer.RenderFrame(match.Runtime());
          renderer.SaveScreenshot(std::string(shots) + "/match-" + caseName + ".png");
          window->Present();
        }
        ourTriangles = static_cast<double>(renderer.LastFrameStats().triangles);
        ourCameras = renderer.LastFrameStats().cameras;
        Timed(bare, [&] {
          bareTriangles = loop.Frame();
          window->Present();
        });
      }
    }
  }
  ours.Report(state, "game");
  bare.Report(state, "bare");
  const auto ratio = [](const std::vector<double>& a, const std::vector<double>& b) {
    const double m = bench_support::Quantile(b, 0.5);
    return m > 0.0 ? bench_support::Quantile(a, 0.5) / m : 0.0;
  };
  state.counters["wall_ratio"] = ratio(ours.wall, bare.wall);
  state.counters["cpu_ratio"] = ratio(ours.cpu, bare.cpu);
  state.counters["frames"] = static_cast<double>(ours.wall.size());
  state.counters["game_triangles"] = ourTriangles;
  state.counters["bare_triangles"] = bareTriangles;
  state.counters["game_cameras"] = ourCameras;
  bench_support::LoadAverage::Report(state, load);
}
// Arguments: quality level (0 Low, 1 Medium, 2 High), screen (0: 1280x720 at 100 % UI scale,
// 1: 2340x1080 at 150 %).
BENCHMARK(BM_MatchFrameAgainstBare)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
