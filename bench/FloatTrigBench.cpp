// The cost of the game's own float trigonometry against the C library's, per call, over angles and
// unit values of the sizes the match uses. The C library's functions are looked up past this
// program's own definitions (which replace them for every other caller).
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdint>
#include <vector>

#include "engine/core/FloatTrig.h"

namespace {

using Unary = float (*)(float);
using Binary = float (*)(float, float);

template <typename F>
F CLibrary(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Angles over a few turns and values in [-1, 1], fixed so that both sides see the same inputs.
std::vector<float> Inputs(float scale) {
  std::vector<float> xs;
  for (int i = -512; i < 512; ++i)
    xs.push_back(scale * static_cast<float>(i) / 512.0f);
  return xs;
}

void RunUnary(benchmark::State& state, Unary f, float scale) {
  if (f == nullptr) {
    state.SkipWithError("the C library's function is not reachable");
    return;
  }
  const std::vector<float> xs = Inputs(scale);
  for (auto _ : state)
    for (const float x : xs)
      benchmark::DoNotOptimize(f(x));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(xs.size()));
}

void RunBinary(benchmark::State& state, Binary f) {
  if (f == nullptr) {
    state.SkipWithError("the C library's function is not reachable");
    return;
  }
  const std::vector<float> xs = Inputs(20.0f);
  for (auto _ : state)
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
      benchmark::DoNotOptimize(f(xs[i], xs[xs.size() - 1 - i]));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(xs.size() - 1));
}

constexpr float kTurns = 20.0f;  // radians: about three turns either way

void BM_FloatTrigSin(benchmark::State& s) {
  RunUnary(s, engine::FloatTrig::Sin, kTurns);
}
void BM_CLibrarySin(benchmark::State& s) {
  RunUnary(s, CLibrary<Unary>("sinf"), kTurns);
}
void BM_FloatTrigCos(benchmark::State& s) {
  RunUnary(s, engine::FloatTrig::Cos, kTurns);
}
void BM_CLibraryCos(benchmark::State& s) {
  RunUnary(s, CLibrary<Unary>("cosf"), kTurns);
}
void BM_FloatTrigTan(benchmark::State& s) {
  RunUnary(s, engine::FloatTrig::Tan, kTurns);
}
void BM_CLibraryTan(benchmark::State& s) {
  RunUnary(s, CLibrary<Unary>("tanf"), kTurns);
}
void BM_FloatTrigAcos(benchmark::State& s) {
  RunUnary(s, engine::FloatTrig::Acos, 1.0f);
}
void BM_CLibraryAcos(benchmark::State& s) {
  RunUnary(s, CLibrary<Unary>("acosf"), 1.0f);
}
void BM_FloatTrigAsin(benchmark::State& s) {
  RunUnary(s, engine::FloatTrig::Asin, 1.0f);
}
void BM_CLibraryAsin(benchmark::State& s) {
  RunUnary(s, CLibrary<Unary>("asinf"), 1.0f);
}
void BM_FloatTrigAtan2(benchmark::State& s) {
  RunBinary(s, engine::FloatTrig::Atan2);
}
void BM_CLibraryAtan2(benchmark::State& s) {
  RunBinary(s, CLibrary<Binary>("atan2f"));
}

BENCHMARK(BM_FloatTrigSin);
BENCHMARK(BM_CLibrarySin);
BENCHMARK(BM_FloatTrigCos);
BENCHMARK(BM_CLibraryCos);
BENCHMARK(BM_FloatTrigTan);
BENCHMARK(BM_CLibraryTan);
BENCHMARK(BM_FloatTrigAcos);
BENCHMARK(BM_CLibraryAcos);
BENCHMARK(BM_FloatTrigAsin);
BENCHMARK(BM_CLibraryAsin);
BENCHMARK(BM_FloatTrigAtan2);
BENCHMARK(BM_CLibraryAtan2);

}  // namespace
