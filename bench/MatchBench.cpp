// The match court under load: one frame of one physics tick with nine balls at rest and nine
// rolling into them, and one whole toss from the throw to the end of its stopped check. Both run
// on the real court, balls and rules, headless, through Runtime::Step.
#include <benchmark/benchmark.h>

#include <vector>

#include "../tests/match/MatchHarness.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"

namespace {

using bocce::Ball;
using bocce::BallOwner;
using bocce::MatchHarness;

// Every 50 ticks (one second) the rolling balls start again, so that they keep moving and
// nothing falls asleep; the reset is part of the timing.
constexpr int kTicksPerRound = 50;

struct Start {
  glm::vec3 position;
  glm::vec3 velocity;
};

// Nine at rest in a 3 x 3 block around the little ball, nine rolling at them from 2.5 m away at
// 1.5 to 3.1 m/s.
std::vector<Start> Starts() {
  std::vector<Start> starts;
  for (int i = 0; i < 9; ++i) {
    starts.push_back({{0.25f * static_cast<float>(i % 3 - 1), Ball::kRegularRadius,
                       -9.0f + 0.25f * static_cast<float>(i / 3)},
                      {0.0f, 0.0f, 0.0f}});
  }
  for (int i = 0; i < 9; ++i) {
    const float x = 0.3f * static_cast<float>(i - 4);
    starts.push_back(
        {{x, Ball::kRegularRadius, -6.0f}, {-0.1f * x, 0.0f, -1.5f - 0.2f * static_cast<float>(i)}});
  }
  return starts;
}

void Place(const std::vector<Ball*>& balls, const std::vector<Start>& starts) {
  for (std::size_t i = 0; i < balls.size(); ++i) {
    engine::Rigidbody* body = balls[i]->Body();
    body->SetPosition(starts[i].position);
    body->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    body->SetVelocity(starts[i].velocity);
    body->SetAngularVelocity(
        {-starts[i].velocity.z / Ball::kRegularRadius, 0.0f, starts[i].velocity.x / Ball::kRegularRadius});
  }
}

void BM_MatchCourtTick(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Error);
  MatchHarness h;
  // The round's eight balls and ten more from the template, all free and with CCD on as thrown
  // balls are; the little ball waits aside.
  h.PlaceAt(Ball::LittleBall(), {1.5f, 0.0f, -12.0f});
  std::vector<Ball*> balls;
  for (Ball* ball : h.Spawned()) {
    if (!ball->IsLittleBall())
      balls.push_back(ball);
  }
  while (balls.size() < 18) {
    engine::SceneObject* object = h.Runtime().Instantiate(bocce::CourtTemplate::kBall);
    balls.push_back(object->GetComponent<Ball>());
  }
  h.Frames(1);
  for (Ball* ball : balls) {
    ball->Body()->SetKinematic(false);
    ball->Body()->SetContinuousCollisionDetection(true);
  }
  const std::vector<Start> starts = Starts();
  Place(balls, starts);
  int tick = 0;
  for (auto _ : state) {
    if (++tick % kTicksPerRound == 0)
      Place(balls, starts);
    h.Runtime().Step(MatchHarness::kFrameSeconds);
  }
  state.counters["balls"] = static_cast<double>(balls.size());
}
BENCHMARK(BM_MatchCourtTick)->Unit(benchmark::kMicrosecond);

// A toss of 15 m into two resting balls, from Throw to the stopped callback: the 2 s swing, the
// roll and the half-second checks, about 400 frames of 0.02 s. Building the court is not timed.
void BM_MatchWholeToss(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Error);
  double frames = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      MatchHarness h;
      h.Place(BallOwner::Server, {0.0f, 0.0f, -9.0f}, true);
      h.Place(BallOwner::Client, {0.05f, 0.0f, -8.2f});
      h.Place(BallOwner::Server, {-0.3f, 0.0f, -8.8f});
      Ball* ball = h.Take(false, BallOwner::Client);
      const std::uint64_t first = h.Runtime().Clock().FrameCount();
      state.ResumeTiming();
      bool done = false;
      ball->Throw({0.0f, 0.0f, -9.1f}, false, false, [&done] { done = true; });
      h.RunUntil([&done] { return done; }, 30.0);
      state.PauseTiming();
      frames += static_cast<double>(h.Runtime().Clock().FrameCount() - first);
      if (!done)
        state.SkipWithError("the toss did not come to rest");
    }
    state.ResumeTiming();
  }
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MatchWholeToss)->Unit(benchmark::kMillisecond);

}  // namespace
