// Where thrown balls come to rest on the court: lobs onto empty sand, the Hard computer's lobs
// that hit their ball, and tosses. Each run throws the sample once and reports its spread as
// counters (metres; "out" as a fraction of the throws).
#include <benchmark/benchmark.h>

#include "../tests/match/LandingStudy.h"
#include "engine/core/Log.h"

namespace {

using bocce::LandingStudy;

void BM_LobOntoEmptySand(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Error);
  LandingStudy::SandLobs lobs;
  for (auto _ : state)
    lobs = LandingStudy::LobsOntoSand(static_cast<int>(state.range(0)), 101);
  state.counters["throws"] = lobs.throws;
  state.counters["rest_median_m"] = LandingStudy::Median(lobs.restFromTouchDown);
  state.counters["rest_p90_m"] = LandingStudy::Quantile(lobs.restFromTouchDown, 0.9f);
  state.counters["rest_max_m"] = LandingStudy::Max(lobs.restFromTouchDown);
  state.counters["out"] = lobs.throws ? static_cast<double>(lobs.leftCourt) / lobs.throws : 0.0;
}
BENCHMARK(BM_LobOntoEmptySand)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HardLobThatHits(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Error);
  LandingStudy::HitLobs lobs;
  for (auto _ : state)
    lobs = LandingStudy::HardLobsThatHit(static_cast<int>(state.range(0)), 2000, 202);
  const auto hits = static_cast<double>(lobs.throwerFromHitSpot.size());
  state.counters["throws"] = lobs.throws;
  state.counters["hits"] = hits;
  state.counters["thrower_median_m"] = LandingStudy::Median(lobs.throwerFromHitSpot);
  state.counters["thrower_p90_m"] = LandingStudy::Quantile(lobs.throwerFromHitSpot, 0.9f);
  state.counters["thrower_out"] = hits > 0 ? lobs.throwerLeftCourt / hits : 0.0;
  state.counters["hit_ball_median_m"] = LandingStudy::Median(lobs.hitBallTravel);
}
BENCHMARK(BM_HardLobThatHits)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TossOnEmptyCourt(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Error);
  LandingStudy::Tosses tosses;
  for (auto _ : state)
    tosses = LandingStudy::TossesOnEmptyCourt(static_cast<int>(state.range(0)), 303);
  state.counters["throws"] = tosses.throws;
  state.counters["rest_median_m"] = LandingStudy::Median(tosses.restFromAim);
  state.counters["rest_max_m"] = LandingStudy::Max(tosses.restFromAim);
}
BENCHMARK(BM_TossOnEmptyCourt)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
