// The UI pass of a match frame while the local player aims (1280x720, the software renderer,
// the default quality): every frame is drawn twice in turn, once with the HUD's draw list and once
// with an empty one, each timed to its glFinish, so the difference of the medians is what the UI
// pass costs on the GPU and in the driver. Counters: the frame's median with and without the UI
// (ms), the UI's share of the frame, its draw calls (the frame's calls with the UI less those
// without), and the pixels its quads cover against the screen's (overdraw).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "../tests/match/MatchSession.h"
#include "../tests/support/OffscreenWindow.h"
#include "engine/core/Log.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/UiDrawSource.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "match/Ball.h"
#include "match/hud/HUD.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 200;

class NoUi final : public engine::UiDrawSource {
 public:
  const engine::UiDrawList& CurrentUiDrawList() const override { return list_; }

 private:
  engine::UiDrawList list_;
};

double Median(std::vector<double> values) {
  if (values.empty())
    return 0.0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

bool LocalPlayerAims() {
  const bocce::Ball* ball = bocce::Ball::Last();
  return ball && ball->IsMyBall() && !ball->IsMoving() && bocce::HUD::Shown() == false;
}

void BM_UiPassWhileAiming(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Error);
  std::string error;
  std::unique_ptr<engine::Window> window =
      testing_support::OpenOffscreenWindow("bocce ui pass", error, kWidth, kHeight);
  if (!window) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  std::vector<double> with, without;
  std::vector<double> pixels;
  std::vector<int> draws;
  {
    engine::GlRenderer renderer(*window);
    NoUi none;
    bool measuring = false;
    int frame = 0;
    bocce::MatchSession::Options o;
    o.autoplay = false;
    o.seed = 5;
    o.beforeStart = [&](engine::Runtime& rt) {
      rt.AddSystem<engine::Screen>().Set(kWidth, kHeight);
      rt.AddHook(engine::FramePhase::Render, [&, rtp = &rt] {
        const engine::UiDrawSource* ui = rtp->GetSystem<engine::UiDrawSource>();
        // The same frame drawn without and then with the UI.
        renderer.SetUiSource(&none);
        auto start = std::chrono::steady_clock::now();
        renderer.RenderFrame(*rtp);
        glFinish();
        const double bare = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int bareCalls = renderer.LastFrameStats().drawCalls;
        renderer.SetUiSource(ui);
        start = std::chrono::steady_clock::now();
        renderer.RenderFrame(*rtp);
        glFinish();
        const double full = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!measuring || !ui)
          return;
        with.push_back(full);
        without.push_back(bare);
        draws.push_back(renderer.LastFrameStats().drawCalls - bareCalls);
        double covered = 0.0;
        for (const engine::UiDrawCommand& c : ui->CurrentUiDrawList().commands)
          covered += static_cast<double>(c.rect.width) * c.rect.height;
        pixels.push_back(covered);
        ++frame;
      });
    };
    bocce::MatchSession match(o);
    match.RunUntil([] { return bocce::HUD::Instance() && bocce::HUD::Instance()->ButtonSkipIntro(); }, 2.0);
    bocce::HUD::Instance()->ButtonSkipIntro()->Click();
    if (!match.RunUntil(LocalPlayerAims, 10.0)) {
      state.SkipWithError("the local player never got to aim");
      return;
    }
    match.Seconds(1.2);
    for (auto _ : state) {
      measuring = true;
      for (int i = 0; i < kFrames && LocalPlayerAims(); ++i) {
        match.Frames(1);
        window->Present();
      }
      measuring = false;
    }
  }
  const double full = Median(with), bare = Median(without);
  state.counters["frame_ms"] = full * 1e3;
  state.counters["frame_without_ui_ms"] = bare * 1e3;
  state.counters["ui_ms"] = (full - bare) * 1e3;
  state.counters["ui_share_pct"] = full > 0.0 ? (full - bare) / full * 100.0 : 0.0;
  state.counters["ui_draws"] = draws.empty() ? 0.0 : static_cast<double>(draws[draws.size() / 2]);
  state.counters["ui_pixels_k"] = Median(pixels) / 1e3;
  state.counters["overdraw"] = Median(pixels) / (static_cast<double>(kWidth) * kHeight);
  state.counters["frames"] = static_cast<double>(with.size());
}
BENCHMARK(BM_UiPassWhileAiming)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
