// Hot paths of the engine core: per-frame dispatch and routine resumption.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

class Counter : public engine::Component {
 public:
  void Update() override { ++updates; }
  std::uint64_t updates = 0;
};

class Idle : public engine::Component {};

engine::Routine CountFrames(std::uint64_t& frames) {
  for (;;) {
    ++frames;
    co_await engine::NextFrame();
  }
}

engine::Routine WaitLong() {
  for (;;)
    co_await engine::WaitSeconds(3600.0);
}

// One frame of a runtime with N objects, each with one component that counts its Update.
void BM_FrameUpdates(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Warning);
  engine::Runtime runtime;
  const auto n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i)
    runtime.CreateObject("o").AddComponent<Counter>();
  runtime.Step(1.0 / 60.0);
  for (auto _ : state)
    runtime.Step(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One frame in which N routines each resume once (they wait for the next frame).
void BM_FrameRoutinesResumed(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Warning);
  engine::Runtime runtime;
  const auto n = static_cast<int>(state.range(0));
  std::uint64_t frames = 0;
  auto& host = runtime.CreateObject("host").AddComponent<Idle>();
  for (int i = 0; i < n; ++i)
    host.StartRoutine(CountFrames(frames));
  runtime.Step(1.0 / 60.0);
  for (auto _ : state)
    runtime.Step(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameRoutinesResumed)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One frame in which N routines are checked but none is due (long game-time waits).
void BM_FrameRoutinesWaiting(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Warning);
  engine::Runtime runtime;
  const auto n = static_cast<int>(state.range(0));
  auto& host = runtime.CreateObject("host").AddComponent<Idle>();
  for (int i = 0; i < n; ++i)
    host.StartRoutine(WaitLong());
  for (auto _ : state)
    runtime.Step(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameRoutinesWaiting)->Arg(10000)->Unit(benchmark::kMicrosecond);

// An empty frame: the fixed cost of the loop itself.
void BM_EmptyFrame(benchmark::State& state) {
  engine::Runtime runtime;
  for (auto _ : state)
    runtime.Step(1.0 / 60.0);
}
BENCHMARK(BM_EmptyFrame);

}  // namespace
