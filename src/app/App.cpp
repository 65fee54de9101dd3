#include "app/App.h"

#include <chrono>
#include <csignal>
#include <thread>

#include "engine/audio/NullAudio.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/NullRenderer.h"
#include "match/GameManager.h"

namespace bocce {
namespace {

// Headless frames are a fixed 1/60 s of game time and run back to back unless paced.
constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;

volatile std::sig_atomic_t gStopRequested = 0;

void OnStopSignal(int) { gStopRequested = 1; }

}  // namespace

int App::Run() {
  engine::Log::SetLevel(options_.logLevel);
  if (options_.dataDir) engine::DataDirectory::Set(*options_.dataDir);
  if (!engine::DataDirectory::Ensure()) return 1;
  engine::Log::OpenFile(engine::DataDirectory::Path() / "bocce.log");
  if (options_.seed) engine::Random::Seed(*options_.seed);

  if (!options_.headless) {
    engine::Log::Warning("This build has no window yet; running headless at real speed.");
    options_.realtime = true;
  }

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);

  engine::NullAudio audio;
  engine::NullRenderer renderer;
  int exitCode = 0;
  {
    engine::Runtime runtime;
    runtime.AddHook(engine::FramePhase::Render, [&] { renderer.RenderFrame(runtime); });
    engine::Log::Info("bocce starting: headless, audio " + audio.Name() + ", data in " +
                      engine::DataDirectory::Path().string() + ", seed " +
                      std::to_string(engine::Random::CurrentSeed()));
    GameManager::Instance();

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    std::uint64_t frame = 0;
    while (!gStopRequested && (!options_.frames || frame < *options_.frames)) {
      double seconds = kHeadlessFrameSeconds;
      if (options_.realtime) {
        const auto due = last + std::chrono::duration<double>(kHeadlessFrameSeconds);
        std::this_thread::sleep_until(due);
        const auto now = Clock::now();
        seconds = std::chrono::duration<double>(now - last).count();
        last = now;
      }
      runtime.Step(seconds);
      ++frame;
    }
    engine::Log::Info("bocce stopping after " + std::to_string(frame) + " frames (" +
                      std::to_string(runtime.Clock().GameTime()) + " s of game time)");
  }
  engine::Log::CloseFile();
  return exitCode;
}

}  // namespace bocce
