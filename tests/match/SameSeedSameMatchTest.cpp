// The frame's shortcuts change nothing in a match: the same seed plays the same match with them
// and without them.
//
// Each seed is played twice in the match scene, headless, with the autoplayer on the local side:
// once the way the game runs, and once on the reference path, where every virtual camera updates
// every frame whether or not anything shows it. The two runs must print the same round lines and
// winner, last the same number of frames, and have every ball in the same place, to the bit, after
// every frame. The matches are the command line's (`bocce --headless --autoplay --match sp --seed
// N`, which prints the same round lines). Both runs use the physics of the day, so a change to the physics
// changes both alike and this test keeps holding; nothing here is recorded.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/camera/CameraRig.h"
#include "match/MatchSession.h"

namespace bocce {
namespace {

struct MatchTrace {
  std::vector<std::string> lines;
  std::uint64_t frames = 0;
  // Every ball's position after every frame, folded into one number (FNV-1a over the bits).
  std::uint64_t positions = 1469598103934665603ull;
  std::uint64_t ballsSeen = 0;

  void Fold(const glm::vec3& p) {
    unsigned char bytes[sizeof(float) * 3];
    std::memcpy(bytes, &p.x, sizeof(float));
    std::memcpy(bytes + sizeof(float), &p.y, sizeof(float));
    std::memcpy(bytes + 2 * sizeof(float), &p.z, sizeof(float));
    for (unsigned char b : bytes) {
      positions ^= b;
      positions *= 1099511628211ull;
    }
    ++ballsSeen;
  }
};

// As the command line prints them (the single-player match's side names).
std::string Line(const Player::RoundReport& r) {
  return "round " + std::to_string(r.round) + ": player " + std::to_string(r.pointsServer) + ", computer " +
         std::to_string(r.pointsClient) + ", score " + std::to_string(r.totalServer) + ":" +
         std::to_string(r.totalClient);
}

MatchTrace Play(std::uint64_t seed, bool reference) {
  MatchSession::Options options;
  options.difficulty = "Medium";
  options.seed = seed;
  options.beforeStart = [reference](engine::Runtime& runtime) {
    engine::CameraRig::Install(runtime).SetStandbyUpdates(reference);
    // As the command line does: the music service draws its tracks from the game's random
    // generator, so without it the same seed would play another match than `bocce --match sp`.
    AudioManagerMusic::Instance();
  };
  MatchSession match(options);
  MatchTrace trace;
  constexpr double kMaxGameSeconds = 3600.0;
  while (!match.Decided() && match.GameTime() < kMaxGameSeconds) {
    match.Frames(1);
    for (const Ball* ball : match.Runtime().FindObjectsOfType<Ball>())
      trace.Fold(ball->Position());
  }
  for (const Player::RoundReport& r : match.Rounds())
    trace.lines.push_back(Line(r));
  if (match.Decided()) {
    const Player::RoundReport& last = match.Rounds().back();
    trace.lines.push_back(std::string("winner: ") +
                          (last.winner == BallOwner::Server ? "player" : "computer"));
  }
  trace.frames = match.FrameCount();
  return trace;
}

TEST(SameSeedSameMatchTest, TheFramesShortcutsPlayTheSameMatchAsTheReferencePath) {
  for (const std::uint64_t seed : {7u, 8u, 9u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const MatchTrace quick = Play(seed, false);
    const MatchTrace reference = Play(seed, true);
    ASSERT_FALSE(reference.lines.empty());
    EXPECT_EQ(reference.lines.back().rfind("winner: ", 0), 0u) << "the match has a winner";
    EXPECT_GT(reference.ballsSeen, 10000u);
    EXPECT_EQ(quick.lines, reference.lines);
    EXPECT_EQ(quick.frames, reference.frames);
    EXPECT_EQ(quick.ballsSeen, reference.ballsSeen);
    EXPECT_EQ(quick.positions, reference.positions) << "a ball was somewhere else in some frame";
  }
}

}  // namespace
}  // namespace bocce
