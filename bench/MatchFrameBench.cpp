// One frame of the match while the local player aims, at 1280x720 on the software renderer
// (SDL's offscreen driver, Mesa llvmpipe): the whole runtime step (input, network, physics,
// cameras, the aim line and markers, the HUD and its window camera) and the drawing, with
// glFinish so that the time includes the GPU's work. Counters: the frame times' median and 99th
// percentile (ms) and the frames per second of the median. The aim is the 3D aim (argument 1) or
// the 2D aim (argument 0).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "../tests/match/MatchSession.h"
#include "../tests/support/OffscreenWindow.h"
#include "economy/Settings.h"
#include "engine/core/Log.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "match/Ball.h"
#include "match/hud/HUD.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 300;

double Quantile(std::vector<double> values, double q) {
  if (values.empty())
    return 0.0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1,
                         static_cast<std::size_t>(static_cast<double>(values.size()) * q))];
}

bool LocalPlayerAims() {
  const bocce::Ball* ball = bocce::Ball::Last();
  return ball && ball->IsMyBall() && !ball->IsMoving() && bocce::HUD::Shown() == false;
}

void BM_MatchFrameWhileAiming(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Error);
  std::string error;
  std::unique_ptr<engine::Window> window =
      testing_support::OpenOffscreenWindow("bocce match frame", error, kWidth, kHeight);
  if (!window) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  const bool aim3D = state.range(0) != 0;
  std::vector<double> frames;
  {
    engine::GlRenderer renderer(*window);
    bocce::MatchSession::Options o;
    o.autoplay = false;
    o.seed = 5;
    o.beforeStart = [&](engine::Runtime& rt) {
      bocce::Settings::Data().Aim3DEnabled = aim3D;
      rt.AddSystem<engine::Screen>().Set(kWidth, kHeight);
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
    for (auto _ : state) {
      for (int i = 0; i < kFrames && LocalPlayerAims(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        match.Frames(1);
        frames.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Outside the timing: the window paces its swaps to the frame rate the game asks for.
        window->Present();
      }
    }
  }
  const double median = Quantile(frames, 0.5);
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["median_ms"] = median * 1e3;
  state.counters["p99_ms"] = Quantile(frames, 0.99) * 1e3;
  state.counters["fps"] = median > 0.0 ? 1.0 / median : 0.0;
}
BENCHMARK(BM_MatchFrameWhileAiming)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
